/// @file
/// Set of untyped pointers under a caller's hash and comparison. The table
/// never owns its elements. Open addressing: the slot count is a power of two
/// kept at least twice the number of slots in use, so it grows as elements
/// arrive; removed elements leave a marker that later inserts reuse.
#pragma once

#include "ZYNPlatformExport.h"

/// The table (see the file's description for its layout and growth).
/// Expected O(1) per operation.
class ZYN_PLATFORM_API ZYNHashTable {
 public:
  /// The caller's hash of an element; equal elements hash alike.
  typedef unsigned (*HashFunction)(const void*);
  /// The caller's comparison: 0 for equal elements.
  typedef int (*CompareFunction)(const void*, const void*);

  /// iSizeHint is the expected number of elements (0 or less: a small
  /// table); that many fit without growing.
  ZYNHashTable(HashFunction iHash, CompareFunction iCompare, int iSizeHint);
  ~ZYNHashTable();
  ZYNHashTable(const ZYNHashTable&) = delete;
  ZYNHashTable& operator=(const ZYNHashTable&) = delete;

  /// Non-zero when added, 0 when an equal element is already there (or the
  /// element is null). Expected O(1).
  int Insert(void* ipElem);
  /// The stored element equal to ipElem, or null.
  void* Locate(const void* ipElem) const;
  /// Removes the element equal to ipElem; non-zero when one was removed.
  int Remove(const void* ipElem);
  /// Number of elements held.
  int Size() const;
  /// Forgets every element; the slots are kept.
  void RemoveAll();
  /// Number of slots (for tests and diagnostics).
  int Capacity() const { return m_iCapacity; }

 private:
  // Makes room for one more slot in use: doubles the slots when they are
  // more than half full of elements, else clears the removal markers.
  void Grow();
  // Re-enters every element in iNewCapacity fresh slots.
  void Rehash(int iNewCapacity);
  // Slot where the probe sequence of iHash starts.
  int StartSlot(unsigned iHash) const;
  HashFunction m_Hash;
  CompareFunction m_Compare;
  void** m_pSlots;
  unsigned char* m_pState;
  int m_iCapacity;
  int m_iSize;
  int m_iUsed;
};
