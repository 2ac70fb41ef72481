// The slots of the observer list: handles moved as raw bits, so that no
// reference is taken or given back while elements change places.
#pragma once

#include <cstddef>
#include <cstring>

#include "ZYNIEscObserver.h"

namespace zyn::observers {

typedef ZYNIEscObserver_var Slot;
typedef int (*SlotCompare)(Slot*, Slot*);

// Moves iCount slots to overlapping or distinct memory.
inline void MoveBits(Slot* opTo, const Slot* ipFrom, int iCount) {
  if (iCount > 0)
    std::memmove(static_cast<void*>(opTo), static_cast<const void*>(ipFrom),
                 static_cast<std::size_t>(iCount) * sizeof(Slot));
}
// Copies iCount slots to distinct memory.
inline void CopyBits(Slot* opTo, const Slot* ipFrom, int iCount) {
  if (iCount > 0)
    std::memcpy(static_cast<void*>(opTo), static_cast<const void*>(ipFrom),
                static_cast<std::size_t>(iCount) * sizeof(Slot));
}
// Makes iCount slots null handles.
inline void ZeroBits(Slot* opSlots, int iCount) {
  if (iCount > 0)
    std::memset(static_cast<void*>(opSlots), 0,
                static_cast<std::size_t>(iCount) * sizeof(Slot));
}
// Exchanges two slots (which may be the same one).
inline void SwapBits(Slot* ioA, Slot* ioB) {
  unsigned char tmp[sizeof(Slot)];
  std::memcpy(tmp, static_cast<void*>(ioA), sizeof(Slot));
  std::memmove(static_cast<void*>(ioA), static_cast<void*>(ioB), sizeof(Slot));
  std::memcpy(static_cast<void*>(ioB), tmp, sizeof(Slot));
}

}  // namespace zyn::observers
