// Set of untyped pointers under a caller's hash and comparison. The table
// never owns its elements.
#pragma once

#include "ZYNPlatformExport.h"

class ZYN_PLATFORM_API ZYNHashTable {
 public:
  typedef unsigned (*HashFunction)(const void*);
  // 0 for equal elements.
  typedef int (*CompareFunction)(const void*, const void*);

  // iSizeHint is the expected number of elements.
  ZYNHashTable(HashFunction iHash, CompareFunction iCompare, int iSizeHint);
  ~ZYNHashTable();
  ZYNHashTable(const ZYNHashTable&) = delete;
  ZYNHashTable& operator=(const ZYNHashTable&) = delete;

  // Non-zero when added, 0 when an equal element is already there (or the
  // element is null). Expected O(1).
  int Insert(void* ipElem);
  // The stored element equal to ipElem, or null.
  void* Locate(const void* ipElem) const;
  // Removes the element equal to ipElem; non-zero when one was removed.
  int Remove(const void* ipElem);
  int Size() const;
  void RemoveAll();

 private:
  void Grow();
  HashFunction m_Hash;
  CompareFunction m_Compare;
  void** m_pSlots;
  unsigned char* m_pState;
  int m_iCapacity;
  int m_iSize;
  int m_iUsed;
};
