// Internal helpers the lists with positions from 1 share.
#pragma once

#include <cstddef>
#include <vector>

#include "ZYNCollec.h"
#include "ZYNProcess.h"

namespace zyn::platform {

// Index of position iPos in a list of iSize elements; stops the process when
// the position is out of range, reporting the check under iUnitPath. Every
// position check of a unit reports the same line.
inline std::size_t CheckedIndex(int iPos, int iSize, const char* iUnitPath) {
  if (iPos <= 0 || iPos > iSize)
    ZYNFatalErrorSimple("iPos > 0 && iPos <= Size()", iUnitPath, 20);
  return static_cast<std::size_t>(iPos - 1);
}

// Position of the first element equal to iValue at or after iFrom, or 0.
template <typename T>
int LocateIn(const std::vector<T>& iItems, const T& iValue, int iFrom) {
  int iSize = static_cast<int>(iItems.size());
  for (int iPos = iFrom < 1 ? 1 : iFrom; iPos <= iSize; ++iPos)
    if (iItems[static_cast<std::size_t>(iPos - 1)] == iValue) return iPos;
  return 0;
}

// Empties ioItems; ReleaseAllocatedMemory also gives the storage back.
template <typename T>
void EmptyList(std::vector<T>& ioItems, ZYNCollec::MemoryHandling iHandling) {
  if (iHandling == ZYNCollec::ReleaseAllocatedMemory)
    std::vector<T>().swap(ioItems);
  else
    ioItems.clear();
}

}  // namespace zyn::platform
