// The observer list's sorts: an introspective sort of its own, and the
// runtime's qsort that the sort check compares it with. Both move slots as
// raw bits, so no reference is taken or given back.
#pragma once

#include "ZYNObserverSlots.h"

namespace zyn::observers {

// Sorts iCount slots in place, a before b when iCompare(&a, &b) < 0:
// unstable, O(n log n) comparisons in the worst case. Quicksort
// partitioning without branches on the comparison's answers, insertion sort
// on short ranges, heap sort when the partitions grow too deep. Whatever
// the comparison answers or raises, the slots hold each element exactly
// once and nothing outside them is touched.
void IntroSortSlots(Slot* ioSlots, int iCount, SlotCompare iCompare);

// Sorts iCount slots with the runtime's qsort under the same ordering.
void QsortSlots(Slot* ioSlots, int iCount, SlotCompare iCompare);

}  // namespace zyn::observers
