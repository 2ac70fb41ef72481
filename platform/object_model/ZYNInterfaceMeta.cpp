// Double-checked creation of an interface's meta class.
#include "ZYNInterfaceMeta.h"

#include "ZYNBaseUnknown.h"
#include "ZYNOMGuard.h"

namespace nvt::internal {

ZYNMetaClass* fct_GetOrCreateMetaObjectItf(std::atomic<ZYNMetaClass*>& ioSlot,
                                           const GUID& iIID,
                                           const char* iClassName,
                                           const char* iFrameworkName) {
  // The acquire pairs with the release store below, so a thread that reads a non-null pointer also
  // sees the finished meta class behind it.
  ZYNMetaClass* pMeta = ioSlot.load(std::memory_order_acquire);
  if (pMeta) return pMeta;
  om_guard guard;
  // Read again under the lock: another thread may have filled the slot while this one waited, and
  // creating again would replace a pointer already handed out.
  pMeta = ioSlot.load(std::memory_order_acquire);
  if (!pMeta) {
    pMeta = fct_InitMetaObjectItf(iIID, ZYNBaseUnknown::MetaObject(),
                                  iClassName, iFrameworkName);
    fct_InitMetaObjectItfEpilog(*pMeta, iFrameworkName, iIID);
    // Published only once complete.
    ioSlot.store(pMeta, std::memory_order_release);
  }
  return pMeta;
}

}  // namespace nvt::internal
