#include "ZYNTestComponents.h"

#include <atomic>

#include "ZYNMetaClass.h"
#include "ZYNOMGuard.h"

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

namespace {

// The pattern interfaces use: publish once, created under the lock.
ZYNMetaClass* CreateOnce(std::atomic<ZYNMetaClass*>& ioSlot, const GUID& iIID,
                         const char* iClassName) {
  ZYNMetaClass* pMeta = ioSlot.load(std::memory_order_acquire);
  if (pMeta) return pMeta;
  nvt::internal::om_guard guard;
  pMeta = ioSlot.load(std::memory_order_relaxed);
  if (!pMeta) {
    pMeta = nvt::internal::fct_InitMetaObjectItf(
        iIID, ZYNBaseUnknown::MetaObject(), iClassName, "ZYNTestSupport");
    nvt::internal::fct_InitMetaObjectItfEpilog(*pMeta, "ZYNTestSupport", iIID);
    ioSlot.store(pMeta, std::memory_order_release);
  }
  return pMeta;
}

}  // namespace

ZYNMetaClass* ZYNITestAlpha::MetaObject() {
  static std::atomic<ZYNMetaClass*> s_pMeta{nullptr};
  return CreateOnce(s_pMeta, IID_ZYNITestAlpha, "ZYNITestAlpha");
}

ZYNMetaClass* ZYNITestBeta::MetaObject() {
  static std::atomic<ZYNMetaClass*> s_pMeta{nullptr};
  return CreateOnce(s_pMeta, IID_ZYNITestBeta, "ZYNITestBeta");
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
