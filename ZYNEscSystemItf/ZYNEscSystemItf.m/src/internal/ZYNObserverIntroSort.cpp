// The observer list's sorts.
//
// The comparison is the caller's function, called through a pointer, and
// usually reads the objects behind the handles: its answers are hard to
// predict and its reads miss the cache. The partition therefore never
// branches on an answer: every element is compared with the pivot and
// swapped unconditionally, which lets the processor overlap the reads of
// consecutive comparisons. Every loop is bounded by the range itself, so a
// comparison that is not a strict ordering, or that raises an error, cannot
// lead the sort outside the slots or lose an element.
#include "ZYNObserverIntroSort.h"

#include <cstdlib>

namespace zyn::observers {
namespace {

// Ranges up to this length are left to the insertion sort.
const std::ptrdiff_t kInsertionThreshold = 24;
// Ranges above this length take the median of three medians as pivot.
const std::ptrdiff_t kNintherThreshold = 128;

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

// Orders two and three slots in place.
void Sort2(Slot* ioA, Slot* ioB, SlotCompare iCompare) {
  if (Less(iCompare, ioB, ioA)) SwapBits(ioA, ioB);
}
void Sort3(Slot* ioA, Slot* ioB, Slot* ioC, SlotCompare iCompare) {
  Sort2(ioA, ioB, iCompare);
  Sort2(ioB, ioC, iCompare);
  Sort2(ioA, ioB, iCompare);
}

// Puts a median of the range at ipFirst: of three elements, or on long
// ranges the median of three such medians, which spreads the pivots better.
void PivotToFirst(Slot* ipFirst, Slot* ipLast, SlotCompare iCompare) {
  const std::ptrdiff_t len = ipLast - ipFirst;
  Slot* pMid = ipFirst + len / 2;
  if (len > kNintherThreshold) {
    Sort3(ipFirst, pMid, ipLast - 1, iCompare);
    Sort3(ipFirst + 1, pMid - 1, ipLast - 2, iCompare);
    Sort3(ipFirst + 2, pMid + 1, ipLast - 3, iCompare);
    Sort3(pMid - 1, pMid, pMid + 1, iCompare);
  } else {
    Sort3(ipFirst, pMid, ipLast - 1, iCompare);
  }
  SwapBits(ipFirst, pMid);
}

// Moves to the front of [ipFirst, ipLast) the elements that go before the
// pivot (held outside the range) and returns the end of them. Elements go
// before it when they are less than it, or with ibTakeEqual when the pivot
// is not less than them.
Slot* Partition(Slot* ipFirst, Slot* ipLast, Slot* ipPivot, bool ibTakeEqual,
                SlotCompare iCompare) {
  Slot* pCut = ipFirst;
  for (Slot* p = ipFirst; p < ipLast; ++p) {
    const bool bBefore =
        ibTakeEqual ? !Less(iCompare, ipPivot, p) : Less(iCompare, p, ipPivot);
    SwapBits(p, pCut);
    pCut += bBefore;
  }
  return pCut;
}

// ibLeftmost: no element before ipFirst. Otherwise the element before it
// is a former pivot, not greater than any element of the range.
void IntroLoop(Slot* ipFirst, Slot* ipLast, int iDepth, bool ibLeftmost,
               SlotCompare iCompare) {
  while (ipLast - ipFirst > kInsertionThreshold) {
    if (iDepth == 0) {
      HeapSort(ipFirst, ipLast, iCompare);
      return;
    }
    --iDepth;
    PivotToFirst(ipFirst, ipLast, iCompare);
    // A pivot equal to the former one: the elements equal to it are in
    // place once they are gathered in front, and the rest is sorted alone.
    if (!ibLeftmost && !Less(iCompare, ipFirst - 1, ipFirst)) {
      ipFirst = Partition(ipFirst + 1, ipLast, ipFirst, true, iCompare);
      continue;
    }
    Slot* pCut = Partition(ipFirst + 1, ipLast, ipFirst, false, iCompare);
    // The pivot goes between the two parts, where it stays.
    Slot* pPivot = pCut - 1;
    SwapBits(ipFirst, pPivot);
    // The shorter part first, the longer one in this loop: the recursion
    // stays shallow.
    if (pPivot - ipFirst < ipLast - pCut) {
      IntroLoop(ipFirst, pPivot, iDepth, ibLeftmost, iCompare);
      ipFirst = pCut;
      ibLeftmost = false;
    } else {
      IntroLoop(pCut, ipLast, iDepth, false, iCompare);
      ipLast = pPivot;
    }
  }
  InsertionSort(ipFirst, ipLast, iCompare);
}

// qsort takes no context: the caller's comparison rides in a thread-local.
thread_local SlotCompare tl_QsortCompare = nullptr;

int QsortCompare(const void* ipA, const void* ipB) {
  return tl_QsortCompare(static_cast<Slot*>(const_cast<void*>(ipA)),
                         static_cast<Slot*>(const_cast<void*>(ipB)));
}

}  // namespace

void IntroSortSlots(Slot* ioSlots, int iCount, SlotCompare iCompare) {
  if (iCount < 2) return;
  int iDepth = 0;
  for (int n = iCount; n > 1; n >>= 1) iDepth += 2;
  IntroLoop(ioSlots, ioSlots + iCount, iDepth, true, iCompare);
}

void QsortSlots(Slot* ioSlots, int iCount, SlotCompare iCompare) {
  SlotCompare pSaved = tl_QsortCompare;
  tl_QsortCompare = iCompare;
  struct Restore {
    SlotCompare _pSaved;
    ~Restore() { tl_QsortCompare = _pSaved; }
  } restore{pSaved};
  std::qsort(static_cast<void*>(ioSlots), static_cast<std::size_t>(iCount),
             sizeof(Slot), QsortCompare);
}

}  // namespace zyn::observers
