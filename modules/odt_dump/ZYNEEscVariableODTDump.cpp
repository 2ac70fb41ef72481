// The dump component "ZYNEscVariableODTDump": when created, it writes the
// report of the dictionary whose dump is pending to the file named by
// ZYN_ESC_DUMP_FILE, or to standard output when the setting is absent or
// empty.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ZYNBaseUnknown.h"
#include "ZYNComponentRegistry.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNODTDumpReport.h"
#include "ZYNProcess.h"

namespace {

void WriteReport() {
  ZYNListValZYNString names, globalNames;
  ZYNRawCollint status(0), globalStatus(0);
  ZYNEscVariablesManager::GetData().GetDumpInfo(names, status, globalNames,
                                                globalStatus);
  std::string text =
      ZYNFormatODTDumpReport(ZYNGetEnv("ESC_DUMP_VAR_REPORT_AT_END"), names,
                             status, globalNames, globalStatus);
  const char* pPath = ZYNGetEnv("ZYN_ESC_DUMP_FILE");
  if (!pPath || !*pPath) {
    // The library prints with printf: share its buffer to keep the order.
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return;
  }
  std::FILE* pFile = std::fopen(pPath, "w");
  if (!pFile) {
    std::fprintf(stderr, "ZYNEscVariableODTDump: cannot write %s: %s\n", pPath,
                 std::strerror(errno));
    return;
  }
  bool bOk = std::fputs(text.c_str(), pFile) >= 0;
  if (std::fclose(pFile) != 0) bOk = false;
  if (!bOk)
    std::fprintf(stderr, "ZYNEscVariableODTDump: cannot write %s\n", pPath);
}

// Does its work while it is created; the caller only releases it.
class ZYNEEscVariableODTDump : public ZYNBaseUnknown {
 public:
  ZYNEEscVariableODTDump() { WriteReport(); }
};

const ZYNComponentRegistration s_Registration(
    "ZYNEscVariableODTDump", [](const GUID& iIID, void** oppv) -> HRESULT {
      if (!oppv) return E_POINTER;
      *oppv = nullptr;
      auto* pDump = new ZYNEEscVariableODTDump;
      HRESULT hr = pDump->QueryInterface(iIID, oppv);
      pDump->Release();
      return hr;
    });

}  // namespace
