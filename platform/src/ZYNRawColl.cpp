// Raw lists of ints and of untyped pointers, positions from 1.
#include "ZYNRawColl.h"

#include "ZYNProcess.h"

namespace {

// The path under which this unit reports its fatal stops.
const char kUnitPath[] = "platform/src/ZYNRawColl";
const char kPositionCheck[] = "iPos > 0 && iPos <= Size()";
// Every position check of this unit reports the same line.
const int kPositionCheckLine = 20;

// Index of position iPos in a list of iSize elements; stops the process
// when the position is out of range.
std::size_t CheckedIndex(int iPos, int iSize) {
  // Both bounds are tested while iPos is still signed, since 0 minus 1 would wrap to a huge
  // std::size_t. With 3 elements, positions 1 to 3 give indexes 0 to 2, while 0 and 4 stop the
  // process.
  if (iPos <= 0 || iPos > iSize)
    ZYNFatalErrorSimple(kPositionCheck, kUnitPath, kPositionCheckLine);
  return static_cast<std::size_t>(iPos - 1);
}

// Linear search from iFrom on. 0 can mean "not found" because positions start at 1: in {7, 9, 7},
// looking for 7 from 2 gives 3, and from 4 gives 0.
template <typename T>
int LocateIn(const std::vector<T>& iItems, T iValue, int iFrom) {
  int iSize = static_cast<int>(iItems.size());
  // A start below 1 is raised to 1 here, not treated as fatal as in CheckedIndex.
  for (int iPos = iFrom < 1 ? 1 : iFrom; iPos <= iSize; ++iPos)
    if (iItems[static_cast<std::size_t>(iPos - 1)] == iValue) return iPos;
  return 0;
}

template <typename T>
void EmptyList(std::vector<T>& ioItems, ZYNCollec::MemoryHandling iHandling) {
  // clear() keeps the capacity for refilling; swapping with an empty temporary hands it the
  // buffer, which is freed as the temporary dies.
  if (iHandling == ZYNCollec::ReleaseAllocatedMemory)
    std::vector<T>().swap(ioItems);
  else
    ioItems.clear();
}

}  // namespace

// ---- ZYNRawCollint

ZYNRawCollint::ZYNRawCollint(int iInitialSize) {
  // Only reserves room, so Size() stays 0. The test also keeps a negative size from turning into a
  // huge unsigned request.
  if (iInitialSize > 0) m_Items.reserve(static_cast<std::size_t>(iInitialSize));
}

ZYNRawCollint::~ZYNRawCollint() = default;

int ZYNRawCollint::Append(int iValue) {
  m_Items.push_back(iValue);
  // The new size is also the position of the value just appended.
  return Size();
}

// The reference lasts only until an Append reallocates the vector or a removal shifts the
// elements.
int& ZYNRawCollint::operator[](int iPos) {
  return m_Items[CheckedIndex(iPos, Size())];
}

int ZYNRawCollint::operator[](int iPos) const {
  return m_Items[CheckedIndex(iPos, Size())];
}

int ZYNRawCollint::Locate(int iValue, int iFrom) const {
  return LocateIn(m_Items, iValue, iFrom);
}

// Later elements move down one position, so a forward loop that removes must test the same
// position again.
void ZYNRawCollint::RemovePosition(int iPos) {
  m_Items.erase(m_Items.begin() +
                static_cast<std::ptrdiff_t>(CheckedIndex(iPos, Size())));
}

void ZYNRawCollint::RemoveAll(ZYNCollec::MemoryHandling iHandling) {
  EmptyList(m_Items, iHandling);
}

// ---- ZYNRawCollPV

ZYNRawCollPV::ZYNRawCollPV(int iInitialSize) {
  if (iInitialSize > 0) m_Items.reserve(static_cast<std::size_t>(iInitialSize));
}

ZYNRawCollPV::~ZYNRawCollPV() = default;

int ZYNRawCollPV::Append(void* ipValue) {
  m_Items.push_back(ipValue);
  return Size();
}

void*& ZYNRawCollPV::operator[](int iPos) {
  return m_Items[CheckedIndex(iPos, Size())];
}

void* ZYNRawCollPV::operator[](int iPos) const {
  return m_Items[CheckedIndex(iPos, Size())];
}

int ZYNRawCollPV::Locate(void* ipValue, int iFrom) const {
  return LocateIn(m_Items, ipValue, iFrom);
}

void ZYNRawCollPV::RemovePosition(int iPos) {
  m_Items.erase(m_Items.begin() +
                static_cast<std::ptrdiff_t>(CheckedIndex(iPos, Size())));
}

// Drops the pointers only; what they point to is not deleted.
void ZYNRawCollPV::RemoveAll(ZYNCollec::MemoryHandling iHandling) {
  EmptyList(m_Items, iHandling);
}

// ---- ZYNRawCollPVIterator

ZYNRawCollPVIterator::ZYNRawCollPVIterator(const ZYNRawCollPV& iList,
                                           bool iAtStart)
    : m_pList(&iList), m_iPos(iAtStart ? 1 : iList.Size() + 1) {}

// Stops at Size() + 1, however often it is called. The size is read afresh each time, so an
// iterator at the end becomes valid again once the list grows.
bool ZYNRawCollPVIterator::MoveNext() {
  if (m_iPos <= m_pList->Size()) ++m_iPos;
  return IsValid();
}

bool ZYNRawCollPVIterator::IsValid() const {
  return m_iPos >= 1 && m_iPos <= m_pList->Size();
}

// Null may also be a stored element; IsValid() tells the two apart.
void* ZYNRawCollPVIterator::Current() const {
  return IsValid() ? (*m_pList)[m_iPos] : nullptr;
}
