// The list of observer handles: storage, element operations, searches,
// duplicate removal, intersection and sorting.
//
// Slots are handles moved as raw bits; a reference is taken when a handle is
// copied into a null slot and given back when an element leaves the list.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ZYNCollecSortCheck.h"
#include "ZYNHashTable.h"
#include "ZYNListValZYNIEscObserver_var.h"
#include "ZYNProcess.h"
#include "internal/ZYNObserverIntroSort.h"
#include "internal/ZYNObserverSlots.h"

const int ZYNListValZYNIEscObserver_var::_SBSize;

namespace {

using zyn::observers::CopyBits;
using zyn::observers::MoveBits;
using zyn::observers::Slot;
using zyn::observers::SwapBits;
using zyn::observers::ZeroBits;

const char kSourcePath[] =
    "ZYNEscSystemItf/ZYNEscSystemItf.m/src/ZYNListValZYNIEscObserver";
// Every stop of this unit reports the same line.
const int kCheckLine = 12;

const char kAccessCheck[] = "iPos > 0 && iPos <= _Size";
const char kInsertCheck[] = "iPos >= 1 && iPos <= _Size+1";
const char kSwapCheck[] =
    "iPos1 > 0 && iPos1 <= _Size && iPos2 > 0 && iPos2 <= _Size";
const char kAllocCheck[] = "pBlock != NULL";
const char kCountCheck[] = "iCount >= 0";

[[noreturn]] void Stop(const char* iText) {
  ZYNFatalErrorSimple(iText, kSourcePath, kCheckLine);
}

// Takes one reference: ioNullSlot must hold the null handle, which has
// nothing to give back, so the handle is copy-constructed over it.
inline void CopyInto(Slot& ioNullSlot, const Slot& iHandle) {
  ::new (static_cast<void*>(&ioNullSlot)) Slot(iHandle);
}

// Gives back the element's reference. The slot is nulled first, so that
// whatever the release sets off sees a consistent list.
inline void ReleaseSlot(Slot& ioSlot) {
  ZYNBaseUnknown* pItf = ioSlot.GetPointer();
  if (pItf) {
    ZeroBits(&ioSlot, 1);
    pItf->Release();
  }
}

// The implementation pointer: what the object answers for
// CLSID_ZYNBaseUnknown, used only as an identity.
IUnknown* ImplementationOf(const Slot& iHandle) {
  ZYNBaseUnknown* pItf = iHandle.GetPointer();
  if (!pItf) return nullptr;
  void* pImpl = nullptr;
  pItf->QueryInterface(CLSID_ZYNBaseUnknown, &pImpl);
  if (!pImpl) return nullptr;
  ZYNBaseUnknown* pBase = static_cast<ZYNBaseUnknown*>(pImpl);
  pBase->Release();
  return pBase;
}

// True when ipSlot is one of the iCount slots starting at ipFirst.
inline bool Within(const Slot* ipSlot, const Slot* ipFirst, int iCount) {
  std::uintptr_t p = reinterpret_cast<std::uintptr_t>(ipSlot);
  std::uintptr_t first = reinterpret_cast<std::uintptr_t>(ipFirst);
  return iCount > 0 && p >= first &&
         p < first + static_cast<std::uintptr_t>(iCount) * sizeof(Slot);
}

// Capacity after growth by one: doubles.
inline int Doubled(int iCapacity) {
  if (iCapacity >= 0x40000000) {
    if (iCapacity == 0x7fffffff) Stop(kAllocCheck);
    return 0x7fffffff;
  }
  return 2 * iCapacity;
}

// The hash table's functions for implementation pointers: the low 32 bits
// of the pointer, and 0 for the same pointer.
unsigned HashKey(const void* ipKey) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(ipKey));
}
int CompareKeys(const void* ipA, const void* ipB) { return ipA == ipB ? 0 : 1; }

}  // namespace

// ---- Raw storage ----

void ZYNListValZYNIEscObserver_var::GetStorage(int iCount,
                                               ZYNIEscObserver_var*& oStorage) {
  // A negative count becomes a huge request, which fails and stops.
  std::size_t iBytes = static_cast<std::size_t>(static_cast<unsigned>(iCount)) *
                       sizeof(ZYNIEscObserver_var);
  void* pBlock = iCount < 0 ? nullptr : std::malloc(iBytes);
  if (!pBlock && iCount != 0) Stop(kAllocCheck);
  oStorage = static_cast<ZYNIEscObserver_var*>(pBlock);
}

void ZYNListValZYNIEscObserver_var::FreeStorage(
    ZYNIEscObserver_var*& ioStorage) {
  if (ioStorage) {
    std::free(static_cast<void*>(ioStorage));
    ioStorage = nullptr;
  }
}

ZYNIEscObserver_var* ZYNListValZYNIEscObserver_var::Relocate(int iNewCapacity) {
  ZYNIEscObserver_var* pNew = nullptr;
  GetStorage(iNewCapacity, pNew);
  CopyBits(pNew, _Storage, _Size);
  ZeroBits(pNew + _Size, iNewCapacity - _Size);
  ZYNIEscObserver_var* pOld = _Storage;
  _Storage = pNew;
  _Capacity = iNewCapacity;
  return pOld;
}

void ZYNListValZYNIEscObserver_var::DropStorage(ZYNIEscObserver_var* ipOld) {
  if (!ipOld) return;
  if (ipOld == _SmallBuffer)
    ZeroBits(_SmallBuffer, _SBSize);  // its element now lives in the block
  else
    FreeStorage(ipOld);
}

// ---- Construction, copy, destruction ----

ZYNListValZYNIEscObserver_var::ZYNListValZYNIEscObserver_var()
    : _Size(0), _Capacity(_SBSize), _Storage(_SmallBuffer) {}

ZYNListValZYNIEscObserver_var::ZYNListValZYNIEscObserver_var(int iInitAlloc)
    : _Size(0), _Capacity(_SBSize), _Storage(_SmallBuffer) {
  if (iInitAlloc > _SBSize) {
    GetStorage(iInitAlloc, _Storage);
    ZeroBits(_Storage, iInitAlloc);
    _Capacity = iInitAlloc;
  }
}

ZYNListValZYNIEscObserver_var::ZYNListValZYNIEscObserver_var(int iInitAlloc,
                                                             int)
    : ZYNListValZYNIEscObserver_var(iInitAlloc) {}

// Storage of exactly the source's size, as the count constructor reserves.
ZYNListValZYNIEscObserver_var::ZYNListValZYNIEscObserver_var(
    const ZYNListValZYNIEscObserver_var& iCopy)
    : ZYNListValZYNIEscObserver_var(iCopy._Size) {
  for (int i = 0; i < iCopy._Size; ++i)
    CopyInto(_Storage[i], iCopy._Storage[i]);
  _Size = iCopy._Size;
}

ZYNListValZYNIEscObserver_var::~ZYNListValZYNIEscObserver_var() {
  for (int i = _Size - 1; i >= 0; --i) ReleaseSlot(_Storage[i]);
  _Size = 0;
  if (_Capacity > _SBSize) FreeStorage(_Storage);
  ZeroBits(_SmallBuffer, _SBSize);
}

ZYNListValZYNIEscObserver_var& ZYNListValZYNIEscObserver_var::operator=(
    const ZYNListValZYNIEscObserver_var& iCopy) {
  if (this == &iCopy) return *this;
  for (int i = _Size - 1; i >= 0; --i) ReleaseSlot(_Storage[i]);
  _Size = 0;
  int n = iCopy._Size;
  if (n > _Capacity) {
    if (_Capacity > _SBSize) FreeStorage(_Storage);
    GetStorage(n, _Storage);
    ZeroBits(_Storage, n);
    _Capacity = n;
  }
  for (int i = 0; i < n; ++i) CopyInto(_Storage[i], iCopy._Storage[i]);
  _Size = n;
  return *this;
}

// ---- Comparison and access ----

int ZYNListValZYNIEscObserver_var::operator!=(
    const ZYNListValZYNIEscObserver_var& iOther) const {
  if (this == &iOther) return 0;
  if (_Size != iOther._Size) return 1;
  for (int i = 0; i < _Size; ++i)
    if (!(_Storage[i] == iOther._Storage[i])) return 1;
  return 0;
}

int ZYNListValZYNIEscObserver_var::operator==(
    const ZYNListValZYNIEscObserver_var& iOther) const {
  return operator!=(iOther) ? 0 : 1;
}

ZYNIEscObserver_var& ZYNListValZYNIEscObserver_var::operator[](int iPos) {
  if (!(iPos > 0 && iPos <= _Size)) Stop(kAccessCheck);
  return _Storage[iPos - 1];
}

const ZYNIEscObserver_var& ZYNListValZYNIEscObserver_var::operator[](
    int iPos) const {
  if (!(iPos > 0 && iPos <= _Size)) Stop(kAccessCheck);
  return _Storage[iPos - 1];
}

// ---- Size ----

// Out of line, so that other modules reach them through the library's
// exports like every other operation.
int ZYNListValZYNIEscObserver_var::Size() const { return _Size; }

ZYNIEscObserver_var* ZYNListValZYNIEscObserver_var::Storage() const {
  return _Storage;
}

void ZYNListValZYNIEscObserver_var::Max(int iCount) {
  if (iCount > _Capacity) DropStorage(Relocate(iCount));
}

void ZYNListValZYNIEscObserver_var::Size(int iCount,
                                         const ZYNIEscObserver_var* ipFill) {
  if (iCount == _Size) return;
  if (iCount < 0) Stop(kCountCheck);
  if (iCount < _Size) {
    for (int i = iCount; i < _Size; ++i) ReleaseSlot(_Storage[i]);
    _Size = iCount;
    return;
  }
  // The former storage stays readable until the fill is done: ipFill may
  // designate one of its slots.
  ZYNIEscObserver_var* pOld = iCount > _Capacity ? Relocate(iCount) : nullptr;
  if (ipFill)
    for (int i = _Size; i < iCount; ++i) CopyInto(_Storage[i], *ipFill);
  _Size = iCount;
  DropStorage(pOld);
}

// ---- Adding ----

void ZYNListValZYNIEscObserver_var::Append(const ZYNIEscObserver_var& iHandle) {
  if (_Size < _Capacity) {
    CopyInto(_Storage[_Size], iHandle);
    ++_Size;
    return;
  }
  // iHandle may be a slot of the former storage: copy it before dropping.
  ZYNIEscObserver_var* pOld = Relocate(Doubled(_Capacity));
  CopyInto(_Storage[_Size], iHandle);
  ++_Size;
  DropStorage(pOld);
}

void ZYNListValZYNIEscObserver_var::Append(
    const ZYNListValZYNIEscObserver_var& iList) {
  int n = iList._Size;  // the list itself: its size at the start
  if (n == 0) return;
  if (n > 0x7fffffff - _Size) Stop(kAllocCheck);
  int iNeeded = _Size + n;
  ZYNIEscObserver_var* pOld = iNeeded > _Capacity ? Relocate(iNeeded) : nullptr;
  // Read after the relocation: when iList is this list, its elements are
  // the first n slots of the new storage.
  const ZYNIEscObserver_var* pFrom = iList._Storage;
  for (int i = 0; i < n; ++i) CopyInto(_Storage[_Size + i], pFrom[i]);
  _Size = iNeeded;
  DropStorage(pOld);
}

void ZYNListValZYNIEscObserver_var::InsertAt(
    int iPos, const ZYNIEscObserver_var& iHandle) {
  if (!(iPos >= 1 && iPos <= _Size + 1)) Stop(kInsertCheck);
  int iAt = iPos - 1;
  if (_Size == _Capacity) {
    int iNewCapacity = Doubled(_Capacity);
    ZYNIEscObserver_var* pNew = nullptr;
    GetStorage(iNewCapacity, pNew);
    CopyBits(pNew, _Storage, iAt);
    ZeroBits(pNew + iAt, 1);
    CopyInto(pNew[iAt], iHandle);  // the former storage is still intact
    CopyBits(pNew + iAt + 1, _Storage + iAt, _Size - iAt);
    ZeroBits(pNew + _Size + 1, iNewCapacity - _Size - 1);
    ZYNIEscObserver_var* pOld = _Storage;
    _Storage = pNew;
    _Capacity = iNewCapacity;
    ++_Size;
    DropStorage(pOld);
    return;
  }
  // An element at or after the insertion point moves up one slot with the
  // others: follow it.
  const ZYNIEscObserver_var* pFrom = &iHandle;
  if (Within(pFrom, _Storage + iAt, _Size - iAt)) ++pFrom;
  MoveBits(_Storage + iAt + 1, _Storage + iAt, _Size - iAt);
  ZeroBits(_Storage + iAt, 1);
  CopyInto(_Storage[iAt], *pFrom);
  ++_Size;
}

void ZYNListValZYNIEscObserver_var::InsertAfter(
    int iPos, const ZYNIEscObserver_var& iHandle) {
  InsertAt(iPos + 1, iHandle);
}

// ---- Changing ----

void ZYNListValZYNIEscObserver_var::Replace(
    int iPos, const ZYNIEscObserver_var& iHandle) {
  if (!(iPos > 0 && iPos <= _Size)) Stop(kAccessCheck);
  ZYNIEscObserver_var& slot = _Storage[iPos - 1];
  if (&slot == &iHandle) return;
  // Handle assignment references the new element before giving back the
  // old one, which may be what keeps iHandle alive.
  slot = iHandle;
}

void ZYNListValZYNIEscObserver_var::Swap(int iPos1, int iPos2) {
  if (!(iPos1 > 0 && iPos1 <= _Size && iPos2 > 0 && iPos2 <= _Size))
    Stop(kSwapCheck);
  if (iPos1 != iPos2) SwapBits(_Storage + iPos1 - 1, _Storage + iPos2 - 1);
}

// ---- Removing ----

void ZYNListValZYNIEscObserver_var::RemovePosition(int iPos) {
  if (!(iPos > 0 && iPos <= _Size)) Stop(kAccessCheck);
  ZYNBaseUnknown* pItf = _Storage[iPos - 1].GetPointer();
  MoveBits(_Storage + iPos - 1, _Storage + iPos, _Size - iPos);
  ZeroBits(_Storage + _Size - 1, 1);
  --_Size;
  if (pItf) pItf->Release();  // the list is consistent again
}

void ZYNListValZYNIEscObserver_var::RemoveAll(
    ZYNCollec::MemoryHandling iMemoryHandling) {
  for (int i = 0; i < _Size; ++i) ReleaseSlot(_Storage[i]);
  if (iMemoryHandling == ZYNCollec::ReleaseAllocatedMemory) {
    if (_Capacity > _SBSize) {
      FreeStorage(_Storage);
      _Storage = _SmallBuffer;
      _Capacity = _SBSize;
    }
    ZeroBits(_SmallBuffer, _SBSize);
  }
  _Size = 0;
}

// ---- Searching ----

void ZYNListValZYNIEscObserver_var::GetImplementationList(
    int iCount, IUnknown**& oList) const {
  oList = new (std::nothrow) IUnknown*[iCount > 0 ? iCount : 0];
  if (!oList) Stop(kAllocCheck);
  if (iCount <= 0 || iCount > _Size) return;
  for (int i = 0; i < iCount; ++i) oList[i] = ImplementationOf(_Storage[i]);
}

int ZYNListValZYNIEscObserver_var::Locate(const ZYNIEscObserver_var& iHandle,
                                          int iStart) const {
  if (iStart > _Size) return 0;
  if (iStart < 1) iStart = 1;
  IUnknown* pKey = ImplementationOf(iHandle);
  for (int i = iStart - 1; i < _Size; ++i)
    if (ImplementationOf(_Storage[i]) == pKey) return i + 1;
  return 0;
}

int ZYNListValZYNIEscObserver_var::NbOccur(const ZYNIEscObserver_var& iHandle) {
  IUnknown* pKey = ImplementationOf(iHandle);
  int iCount = 0;
  for (int i = 0; i < _Size; ++i)
    if (ImplementationOf(_Storage[i]) == pKey) ++iCount;
  return iCount;
}

int ZYNListValZYNIEscObserver_var::RemoveValue(
    const ZYNIEscObserver_var& iHandle) {
  int iPos = Locate(iHandle, 1);
  if (iPos) RemovePosition(iPos);
  return iPos;
}

int ZYNListValZYNIEscObserver_var::Remove(
    const ZYNListValZYNIEscObserver_var& iList) {
  if (&iList == this) {
    int iSize = _Size;
    RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
    return iSize;
  }
  int iRemoved = 0;
  for (int i = 0; i < iList._Size; ++i) {
    int iPos = Locate(iList._Storage[i], 1);
    if (iPos) {
      RemovePosition(iPos);
      ++iRemoved;
    }
  }
  return iRemoved;
}

int ZYNListValZYNIEscObserver_var::RemoveNulls() {
  ZYNIEscObserver_var hNull{ZYNBaseUnknown_var()};
  int iRemoved = 0;
  for (int iPos = 1;;) {
    iPos = Locate(hNull, iPos);
    if (!iPos) break;
    RemovePosition(iPos);
    ++iRemoved;
  }
  return iRemoved;
}

// ---- Duplicates ----

int ZYNListValZYNIEscObserver_var::RemoveDuplicatesInto(
    ZYNListValZYNIEscObserver_var* opRemoved) {
  if (_Size <= 1) return 0;
  ZYNHashTable seen(HashKey, CompareKeys, _Size);
  int iRemoved = 0;
  for (int i = 0; i < _Size; ++i) {
    IUnknown* pImpl = ImplementationOf(_Storage[i]);
    if (pImpl && seen.Insert(pImpl) == 0) {
      if (opRemoved) opRemoved->Append(_Storage[i]);
      ReleaseSlot(_Storage[i]);
      ++iRemoved;
    } else if (iRemoved) {
      CopyBits(_Storage + i - iRemoved, _Storage + i, 1);
    }
  }
  if (iRemoved) {
    _Size -= iRemoved;
    ZeroBits(_Storage + _Size, iRemoved);
  }
  return iRemoved;
}

int ZYNListValZYNIEscObserver_var::RemoveDuplicates() {
  return RemoveDuplicatesInto(nullptr);
}

void ZYNListValZYNIEscObserver_var::RemoveDuplicates(
    ZYNListValZYNIEscObserver_var& ioRemoved) {
  if (&ioRemoved != this) {
    RemoveDuplicatesInto(&ioRemoved);
    return;
  }
  // Into itself: the removed elements go behind the survivors.
  ZYNListValZYNIEscObserver_var removed;
  RemoveDuplicatesInto(&removed);
  Append(removed);
}

// ---- Intersection ----

void ZYNListValZYNIEscObserver_var::Intersection(
    const ZYNListValZYNIEscObserver_var& iFirst,
    const ZYNListValZYNIEscObserver_var& iSecond,
    ZYNListValZYNIEscObserver_var& ioResult) {
  if (&iFirst == &iSecond) {
    ioResult.Append(iFirst);
    return;
  }
  int iFirstSize = iFirst._Size;
  if (iFirstSize == 0 || iSecond._Size == 0) return;
  IUnknown** pFirstImpl = nullptr;
  IUnknown** pSecondImpl = nullptr;
  iFirst.GetImplementationList(iFirstSize, pFirstImpl);
  iSecond.GetImplementationList(iSecond._Size, pSecondImpl);
  {
    // The table holds no null pointer: a null one is noted apart.
    ZYNHashTable inSecond(HashKey, CompareKeys, iSecond._Size);
    bool bSecondHasNull = false;
    for (int i = 0; i < iSecond._Size; ++i) {
      if (pSecondImpl[i])
        inSecond.Insert(pSecondImpl[i]);
      else
        bSecondHasNull = true;
    }
    // ioResult may be iFirst itself: appending leaves positions 1 to
    // iFirstSize where they are.
    for (int i = iFirstSize - 1; i >= 0; --i) {
      IUnknown* pImpl = pFirstImpl[i];
      if (pImpl ? inSecond.Locate(pImpl) != nullptr : bSecondHasNull)
        ioResult.Append(iFirst._Storage[i]);
    }
  }
  delete[] pFirstImpl;
  delete[] pSecondImpl;
}

// ---- Sorting ----

void ZYNListValZYNIEscObserver_var::QuickSort(
    int (*iCompare)(ZYNIEscObserver_var*, ZYNIEscObserver_var*)) {
  if (!nvt::internal::ZYNCollecSortCheck(nullptr)) {
    zyn::observers::IntroSortSlots(_Storage, _Size, iCompare);
    return;
  }
  if (_Size <= 1) return;
  // Without memory for the copy nothing is sorted, and the check hears of
  // no agreement.
  bool bAgreed = false;
  ZYNIEscObserver_var* pCopy = static_cast<ZYNIEscObserver_var*>(std::malloc(
      static_cast<std::size_t>(_Size) * sizeof(ZYNIEscObserver_var)));
  if (pCopy) {
    // The copy's handles own no references: only bits move.
    CopyBits(pCopy, _Storage, _Size);
    zyn::observers::QsortSlots(_Storage, _Size, iCompare);
    zyn::observers::IntroSortSlots(pCopy, _Size, iCompare);
    bAgreed = std::memcmp(static_cast<const void*>(pCopy),
                          static_cast<const void*>(_Storage),
                          static_cast<std::size_t>(_Size) * sizeof(Slot)) == 0;
  }
  nvt::internal::ZYNCollecSortCheck(&bAgreed);
  std::free(static_cast<void*>(pCopy));
}
