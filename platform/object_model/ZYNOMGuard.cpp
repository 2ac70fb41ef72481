// The object model's lock.
#include "ZYNOMGuard.h"

#include <mutex>

namespace {

// Immortal: static destructors of other libraries may still take it.
std::recursive_mutex& ObjectModelLock() {
  static auto* s_pLock = new std::recursive_mutex;
  return *s_pLock;
}

}  // namespace

namespace nvt::internal {

om_guard::om_guard() { ObjectModelLock().lock(); }

om_guard::~om_guard() { ObjectModelLock().unlock(); }

}  // namespace nvt::internal
