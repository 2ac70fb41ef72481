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

const int ZYNListValZYNIEscObserver_var::_SBSize;

namespace {

typedef ZYNIEscObserver_var Slot;
typedef int (*SlotCompare)(Slot*, Slot*);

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

// Raw bit moves: no reference is taken or given back.
inline void MoveBits(Slot* opTo, const Slot* ipFrom, int iCount) {
  if (iCount > 0)
    std::memmove(static_cast<void*>(opTo), static_cast<const void*>(ipFrom),
                 static_cast<std::size_t>(iCount) * sizeof(Slot));
}
inline void CopyBits(Slot* opTo, const Slot* ipFrom, int iCount) {
  if (iCount > 0)
    std::memcpy(static_cast<void*>(opTo), static_cast<const void*>(ipFrom),
                static_cast<std::size_t>(iCount) * sizeof(Slot));
}
inline void ZeroBits(Slot* opSlots, int iCount) {
  if (iCount > 0)
    std::memset(static_cast<void*>(opSlots), 0,
                static_cast<std::size_t>(iCount) * sizeof(Slot));
}
inline void SwapBits(Slot* ioA, Slot* ioB) {
  unsigned char tmp[sizeof(Slot)];
  std::memcpy(tmp, static_cast<void*>(ioA), sizeof(Slot));
  std::memcpy(static_cast<void*>(ioA), static_cast<void*>(ioB), sizeof(Slot));
  std::memcpy(static_cast<void*>(ioB), tmp, sizeof(Slot));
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

unsigned HashKey(const void* ipKey) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(ipKey));
}
int CompareKeys(const void* ipA, const void* ipB) { return ipA == ipB ? 0 : 1; }

// Open-addressing set of implementation pointers, for the intersection.
class PointerSet {
 public:
  PointerSet(IUnknown* const* ipKeys, int iCount) {
    std::size_t iCapacity = 16;
    while (iCapacity < 2 * static_cast<std::size_t>(iCount)) iCapacity *= 2;
    m_pSlots = static_cast<IUnknown**>(std::calloc(iCapacity, sizeof(void*)));
    if (!m_pSlots) Stop(kAllocCheck);
    m_iMask = iCapacity - 1;
    for (int i = 0; i < iCount; ++i) Insert(ipKeys[i]);
  }
  ~PointerSet() { std::free(m_pSlots); }
  PointerSet(const PointerSet&) = delete;
  PointerSet& operator=(const PointerSet&) = delete;

  bool Contains(IUnknown* ipKey) const {
    if (!ipKey) return m_bHasNull;
    for (std::size_t i = Hash(ipKey);; i = (i + 1) & m_iMask) {
      if (m_pSlots[i] == ipKey) return true;
      if (!m_pSlots[i]) return false;
    }
  }

 private:
  void Insert(IUnknown* ipKey) {
    if (!ipKey) {
      m_bHasNull = true;
      return;
    }
    std::size_t i = Hash(ipKey);
    while (m_pSlots[i] && m_pSlots[i] != ipKey) i = (i + 1) & m_iMask;
    m_pSlots[i] = ipKey;
  }
  std::size_t Hash(IUnknown* ipKey) const {
    std::uint64_t x = reinterpret_cast<std::uintptr_t>(ipKey);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return static_cast<std::size_t>(x) & m_iMask;
  }

  IUnknown** m_pSlots = nullptr;
  std::size_t m_iMask = 0;
  bool m_bHasNull = false;
};

// ---- Introspective sort over slots, moving bits only ----

inline bool Less(SlotCompare iCompare, Slot* ipA, Slot* ipB) {
  return iCompare(ipA, ipB) < 0;
}

// One element lifted out of the array; whatever happens (a comparison may
// raise an error), its bits go back into the slot the hole has reached, so
// the array always holds each element exactly once. The held bits are a
// handle that owns nothing, like the slots of the sort check's copy.
class Hole {
 public:
  explicit Hole(Slot* ipAt) : m_pAt(ipAt) {
    std::memcpy(m_Bits, static_cast<void*>(ipAt), sizeof(Slot));
  }
  ~Hole() { std::memcpy(static_cast<void*>(m_pAt), m_Bits, sizeof(Slot)); }
  Hole(const Hole&) = delete;
  Hole& operator=(const Hole&) = delete;
  Slot* Held() { return reinterpret_cast<Slot*>(m_Bits); }
  // Moves the element at ipFrom into the hole; the hole moves to ipFrom.
  void Fill(Slot* ipFrom) {
    CopyBits(m_pAt, ipFrom, 1);
    m_pAt = ipFrom;
  }

 private:
  alignas(Slot) unsigned char m_Bits[sizeof(Slot)];
  Slot* m_pAt;
};

void InsertionSort(Slot* ipFirst, Slot* ipLast, SlotCompare iCompare) {
  for (Slot* p = ipFirst + 1; p < ipLast; ++p) {
    if (!Less(iCompare, p, p - 1)) continue;
    Hole hole(p);
    Slot* q = p;
    do {
      hole.Fill(q - 1);
      --q;
    } while (q > ipFirst && Less(iCompare, hole.Held(), q - 1));
  }
}

void SiftDown(Slot* ipHeap, std::ptrdiff_t iAt, std::ptrdiff_t iLen,
              SlotCompare iCompare) {
  Hole hole(ipHeap + iAt);
  for (;;) {
    std::ptrdiff_t child = 2 * iAt + 1;
    if (child >= iLen) break;
    if (child + 1 < iLen && Less(iCompare, ipHeap + child, ipHeap + child + 1))
      ++child;
    if (!Less(iCompare, hole.Held(), ipHeap + child)) break;
    hole.Fill(ipHeap + child);
    iAt = child;
  }
}

void HeapSort(Slot* ipFirst, Slot* ipLast, SlotCompare iCompare) {
  std::ptrdiff_t len = ipLast - ipFirst;
  for (std::ptrdiff_t i = len / 2 - 1; i >= 0; --i)
    SiftDown(ipFirst, i, len, iCompare);
  for (std::ptrdiff_t end = len - 1; end > 0; --end) {
    SwapBits(ipFirst, ipFirst + end);
    SiftDown(ipFirst, 0, end, iCompare);
  }
}

// Puts the median of *ipA, *ipB, *ipC into *ioResult.
void MedianToFirst(Slot* ioResult, Slot* ipA, Slot* ipB, Slot* ipC,
                   SlotCompare iCompare) {
  if (Less(iCompare, ipA, ipB)) {
    if (Less(iCompare, ipB, ipC))
      SwapBits(ioResult, ipB);
    else if (Less(iCompare, ipA, ipC))
      SwapBits(ioResult, ipC);
    else
      SwapBits(ioResult, ipA);
  } else if (Less(iCompare, ipA, ipC)) {
    SwapBits(ioResult, ipA);
  } else if (Less(iCompare, ipB, ipC)) {
    SwapBits(ioResult, ipC);
  } else {
    SwapBits(ioResult, ipB);
  }
}

// Hoare partition of [ipFirst, ipLast) around *ipPivot (just before
// ipFirst). Bounded on both sides, so that a comparison that is not a
// strict ordering cannot run it out of the range.
Slot* Partition(Slot* ipFirst, Slot* ipLast, Slot* ipPivot,
                SlotCompare iCompare) {
  for (;;) {
    while (ipFirst < ipLast && Less(iCompare, ipFirst, ipPivot)) ++ipFirst;
    --ipLast;
    while (ipLast > ipPivot && Less(iCompare, ipPivot, ipLast)) --ipLast;
    if (!(ipFirst < ipLast)) return ipFirst;
    SwapBits(ipFirst, ipLast);
    ++ipFirst;
  }
}

const std::ptrdiff_t kInsertionThreshold = 16;

void IntroLoop(Slot* ipFirst, Slot* ipLast, int iDepth, SlotCompare iCompare) {
  while (ipLast - ipFirst > kInsertionThreshold) {
    if (iDepth == 0) {
      HeapSort(ipFirst, ipLast, iCompare);
      return;
    }
    --iDepth;
    Slot* pMid = ipFirst + (ipLast - ipFirst) / 2;
    MedianToFirst(ipFirst, ipFirst + 1, pMid, ipLast - 1, iCompare);
    Slot* pCut = Partition(ipFirst + 1, ipLast, ipFirst, iCompare);
    IntroLoop(pCut, ipLast, iDepth, iCompare);
    ipLast = pCut;
  }
}

void IntroSort(Slot* ipSlots, int iCount, SlotCompare iCompare) {
  if (iCount < 2) return;
  int iDepth = 0;
  for (int n = iCount; n > 1; n >>= 1) iDepth += 2;
  IntroLoop(ipSlots, ipSlots + iCount, iDepth, iCompare);
  InsertionSort(ipSlots, ipSlots + iCount, iCompare);
}

// qsort takes no context: the caller's comparison rides in a thread-local.
thread_local SlotCompare tl_QsortCompare = nullptr;

int QsortCompare(const void* ipA, const void* ipB) {
  return tl_QsortCompare(static_cast<Slot*>(const_cast<void*>(ipA)),
                         static_cast<Slot*>(const_cast<void*>(ipB)));
}

void SortWithQsort(Slot* ioSlots, int iCount, SlotCompare iCompare) {
  SlotCompare pSaved = tl_QsortCompare;
  tl_QsortCompare = iCompare;
  struct Restore {
    SlotCompare _pSaved;
    ~Restore() { tl_QsortCompare = _pSaved; }
  } restore{pSaved};
  std::qsort(static_cast<void*>(ioSlots), static_cast<std::size_t>(iCount),
             sizeof(Slot), QsortCompare);
}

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
    if (!ZYNBaseUnknown_var::equal_to(_Storage[i].GetPointer(),
                                      iOther._Storage[i].GetPointer()))
      return 1;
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
    PointerSet inSecond(pSecondImpl, iSecond._Size);
    // ioResult may be iFirst itself: appending leaves positions 1 to
    // iFirstSize where they are.
    for (int i = iFirstSize - 1; i >= 0; --i)
      if (inSecond.Contains(pFirstImpl[i])) ioResult.Append(iFirst._Storage[i]);
  }
  delete[] pFirstImpl;
  delete[] pSecondImpl;
}

// ---- Sorting ----

void ZYNListValZYNIEscObserver_var::QuickSort(
    int (*iCompare)(ZYNIEscObserver_var*, ZYNIEscObserver_var*)) {
  if (!nvt::internal::ZYNCollecSortCheck(nullptr)) {
    IntroSort(_Storage, _Size, iCompare);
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
    SortWithQsort(_Storage, _Size, iCompare);
    IntroSort(pCopy, _Size, iCompare);
    bAgreed = std::memcmp(static_cast<const void*>(pCopy),
                          static_cast<const void*>(_Storage),
                          static_cast<std::size_t>(_Size) * sizeof(Slot)) == 0;
  }
  nvt::internal::ZYNCollecSortCheck(&bAgreed);
  std::free(static_cast<void*>(pCopy));
}
