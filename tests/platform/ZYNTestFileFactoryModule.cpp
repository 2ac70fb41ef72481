// A module of a file-factory folder for the loading tests: registers the
// file factory of ".zynfile" files, searched in ZYN_TEST_FILE_PATH.
#include "ZYNComponent.h"
#include "ZYNComponentRegistry.h"

namespace {

// Offers nothing beyond the base.
class ZYNITestFileItf : public ZYNBaseUnknown {
 public:
  static const GUID& ClassId() { return CLSID_ZYNBaseUnknown; }
};

class ZYNETestFileComponent : public ZYNComponent<ZYNITestFileItf> {};

struct FileFactoryRegistration {
  FileFactoryRegistration() {
    ZYNRegisterFileComponentFactory(
        ".zynfile", "ZYN_TEST_FILE_PATH",
        [](const char*, const char*, const GUID& iIID, void** oppv) {
          return ZYNCreateComponent<ZYNETestFileComponent>(iIID, oppv);
        });
  }
  ~FileFactoryRegistration() { ZYNUnregisterFileComponentFactory(".zynfile"); }
};

const FileFactoryRegistration s_Registration;

}  // namespace
