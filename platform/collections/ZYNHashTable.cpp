// Open-addressing set of untyped pointers.
#include "ZYNHashTable.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

enum SlotState : unsigned char { kEmpty = 0, kFull = 1, kRemoved = 2 };

const int kMinCapacity = 8;
const int kMaxCapacity = 1 << 30;

// Smallest power of two holding iCount elements at most half full.
int CapacityFor(long long iCount) {
  long long iWanted = iCount * 2;
  int iCapacity = kMinCapacity;
  while (iCapacity < iWanted) {
    if (iCapacity >= kMaxCapacity) throw std::bad_alloc();
    iCapacity *= 2;
  }
  return iCapacity;
}

// Callers' hashes are often raw addresses, whose low bits are all zero:
// mix every bit into the ones the slot mask keeps.
unsigned Mix(unsigned iHash) {
  iHash ^= iHash >> 16;
  iHash *= 0x85ebca6bU;
  iHash ^= iHash >> 13;
  iHash *= 0xc2b2ae35U;
  iHash ^= iHash >> 16;
  return iHash;
}

}  // namespace

ZYNHashTable::ZYNHashTable(HashFunction iHash, CompareFunction iCompare,
                           int iSizeHint)
    : m_Hash(iHash),
      m_Compare(iCompare),
      m_pSlots(nullptr),
      m_pState(nullptr),
      m_iCapacity(CapacityFor(iSizeHint > 0 ? iSizeHint : 0)),
      m_iSize(0),
      m_iUsed(0) {
  m_pSlots = new void*[static_cast<std::size_t>(m_iCapacity)]();
  try {
    m_pState = new unsigned char[static_cast<std::size_t>(m_iCapacity)]();
  } catch (...) {
    delete[] m_pSlots;
    throw;
  }
}

ZYNHashTable::~ZYNHashTable() {
  delete[] m_pSlots;
  delete[] m_pState;
}

int ZYNHashTable::StartSlot(unsigned iHash) const {
  return static_cast<int>(Mix(iHash) & static_cast<unsigned>(m_iCapacity - 1));
}

int ZYNHashTable::Insert(void* ipElem) {
  if (!ipElem) return 0;
  int iMask = m_iCapacity - 1;
  int iFirstRemoved = -1;
  int i = StartSlot(m_Hash(ipElem));
  // The table is never more than half in use, so an empty slot ends the
  // probe.
  while (m_pState[i] != kEmpty) {
    if (m_pState[i] == kFull) {
      if (m_Compare(m_pSlots[i], ipElem) == 0) return 0;
    } else if (iFirstRemoved < 0) {
      iFirstRemoved = i;
    }
    i = (i + 1) & iMask;
  }
  if (iFirstRemoved >= 0) {
    m_pSlots[iFirstRemoved] = ipElem;
    m_pState[iFirstRemoved] = kFull;
    ++m_iSize;
    return 1;
  }
  if ((m_iUsed + 1) * 2 > m_iCapacity) {
    Grow();
    // The slots moved: find the new place (the element is known absent).
    iMask = m_iCapacity - 1;
    i = StartSlot(m_Hash(ipElem));
    while (m_pState[i] != kEmpty) i = (i + 1) & iMask;
  }
  m_pSlots[i] = ipElem;
  m_pState[i] = kFull;
  ++m_iSize;
  ++m_iUsed;
  return 1;
}

void* ZYNHashTable::Locate(const void* ipElem) const {
  if (!ipElem) return nullptr;
  int iMask = m_iCapacity - 1;
  for (int i = StartSlot(m_Hash(ipElem)); m_pState[i] != kEmpty;
       i = (i + 1) & iMask)
    if (m_pState[i] == kFull && m_Compare(m_pSlots[i], ipElem) == 0)
      return m_pSlots[i];
  return nullptr;
}

int ZYNHashTable::Remove(const void* ipElem) {
  if (!ipElem) return 0;
  int iMask = m_iCapacity - 1;
  for (int i = StartSlot(m_Hash(ipElem)); m_pState[i] != kEmpty;
       i = (i + 1) & iMask) {
    if (m_pState[i] == kFull && m_Compare(m_pSlots[i], ipElem) == 0) {
      m_pSlots[i] = nullptr;
      m_pState[i] = kRemoved;
      --m_iSize;
      return 1;
    }
  }
  return 0;
}

int ZYNHashTable::Size() const { return m_iSize; }

void ZYNHashTable::RemoveAll() {
  std::memset(m_pSlots, 0,
              sizeof(void*) * static_cast<std::size_t>(m_iCapacity));
  std::memset(m_pState, kEmpty, static_cast<std::size_t>(m_iCapacity));
  m_iSize = 0;
  m_iUsed = 0;
}

void ZYNHashTable::Grow() {
  // Mostly removal markers: clearing them at the same size is enough.
  // Otherwise double, so that the live elements fill at most a quarter.
  if ((m_iSize + 1) * 4 <= m_iCapacity) {
    Rehash(m_iCapacity);
    return;
  }
  if (m_iCapacity >= kMaxCapacity) throw std::bad_alloc();
  Rehash(m_iCapacity * 2);
}

void ZYNHashTable::Rehash(int iNewCapacity) {
  void** pNewSlots = new void*[static_cast<std::size_t>(iNewCapacity)]();
  unsigned char* pNewState;
  try {
    pNewState = new unsigned char[static_cast<std::size_t>(iNewCapacity)]();
  } catch (...) {
    delete[] pNewSlots;
    throw;
  }
  int iMask = iNewCapacity - 1;
  for (int j = 0; j < m_iCapacity; ++j) {
    if (m_pState[j] != kFull) continue;
    int i = static_cast<int>(Mix(m_Hash(m_pSlots[j])) &
                             static_cast<unsigned>(iMask));
    while (pNewState[i] != kEmpty) i = (i + 1) & iMask;
    pNewSlots[i] = m_pSlots[j];
    pNewState[i] = kFull;
  }
  delete[] m_pSlots;
  delete[] m_pState;
  m_pSlots = pNewSlots;
  m_pState = pNewState;
  m_iCapacity = iNewCapacity;
  m_iUsed = m_iSize;
}
