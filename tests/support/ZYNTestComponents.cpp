/*
 * Defines the identifiers, meta objects and handle casts of the two test interfaces, and the
 * guards that pair each factory registration with its removal. Each handle's cast passes its own
 * interface identifier to the shared CastTo, so the identifier decides which interface is asked
 * for.
 */
#include "ZYNTestComponents.h"

#include <atomic>

#include "ZYNInterfaceMeta.h"

namespace zyntest {

const GUID IID_ZYNITestAlpha = {
    0x7E570001,
    0xA1FA,
    0x4000,
    {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
const GUID IID_ZYNITestBeta = {
    0x7E570002,
    0xBE7A,
    0x4000,
    {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}};

ZYNMetaClass* ZYNITestAlpha::MetaObject() {
  // One slot per interface, kept across calls, lets later calls find the meta object that the
  // first one made.
  static std::atomic<ZYNMetaClass*> s_pMeta{nullptr};
  return nvt::internal::fct_GetOrCreateMetaObjectItf(
      s_pMeta, IID_ZYNITestAlpha, "ZYNITestAlpha", "ZYNTestSupport");
}

ZYNMetaClass* ZYNITestBeta::MetaObject() {
  static std::atomic<ZYNMetaClass*> s_pMeta{nullptr};
  return nvt::internal::fct_GetOrCreateMetaObjectItf(
      s_pMeta, IID_ZYNITestBeta, "ZYNITestBeta", "ZYNTestSupport");
}

void ZYNITestAlpha_var::__CastTo(IUnknown* ipObject) {
  CastTo(ipObject, IID_ZYNITestAlpha);
}

void ZYNITestBeta_var::__CastTo(IUnknown* ipObject) {
  CastTo(ipObject, IID_ZYNITestBeta);
}

ScopedComponentFactory::ScopedComponentFactory(const char* iName,
                                               ZYNComponentFactory iFactory)
    : m_Name(iName) {
  ZYNRegisterComponentFactory(iName, std::move(iFactory));
}

ScopedComponentFactory::~ScopedComponentFactory() {
  // Uses the guard's own copy of the name, since the caller's character pointer may no longer be
  // valid here.
  ZYNUnregisterComponentFactory(m_Name.c_str());
}

ScopedFileComponentFactory::ScopedFileComponentFactory(
    const char* iExtension, const char* iPathSetting,
    ZYNFileComponentFactory iFactory)
    : m_Extension(iExtension) {
  ZYNRegisterFileComponentFactory(iExtension, iPathSetting,
                                  std::move(iFactory));
}

ScopedFileComponentFactory::~ScopedFileComponentFactory() {
  ZYNUnregisterFileComponentFactory(m_Extension.c_str());
}

}  // namespace zyntest
