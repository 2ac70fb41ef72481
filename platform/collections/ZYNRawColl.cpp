// Raw lists of ints and of untyped pointers, positions from 1.
#include "ZYNRawColl.h"

#include "ZYNPositionList.h"

using zyn::platform::CheckedIndex;
using zyn::platform::EmptyList;
using zyn::platform::LocateIn;

namespace {

// The path under which this unit reports its fatal stops.
const char kUnitPath[] = "platform/collections/ZYNRawColl";

}  // namespace

// ---- ZYNRawCollint

ZYNRawCollint::ZYNRawCollint(int iInitialSize) {
  // A zero or negative hint reserves nothing; cast to size_t, a negative one would become a huge
  // request and make reserve throw.
  if (iInitialSize > 0) m_Items.reserve(static_cast<std::size_t>(iInitialSize));
}

ZYNRawCollint::~ZYNRawCollint() = default;

int ZYNRawCollint::Append(int iValue) {
  m_Items.push_back(iValue);
  return Size();
}

int& ZYNRawCollint::operator[](int iPos) {
  // Position 1 is m_Items[0]. The reference lasts only until an Append that reallocates or a
  // removal at or before it.
  return m_Items[CheckedIndex(iPos, Size(), kUnitPath)];
}

int ZYNRawCollint::operator[](int iPos) const {
  return m_Items[CheckedIndex(iPos, Size(), kUnitPath)];
}

int ZYNRawCollint::Locate(int iValue, int iFrom) const {
  return LocateIn(m_Items, iValue, iFrom);
}

void ZYNRawCollint::RemovePosition(int iPos) {
  // Removing position 2 of 3 moves the third element to position 2, so a forward loop must not
  // advance after a removal.
  m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(
                                      CheckedIndex(iPos, Size(), kUnitPath)));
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
  return m_Items[CheckedIndex(iPos, Size(), kUnitPath)];
}

void* ZYNRawCollPV::operator[](int iPos) const {
  return m_Items[CheckedIndex(iPos, Size(), kUnitPath)];
}

int ZYNRawCollPV::Locate(void* ipValue, int iFrom) const {
  return LocateIn(m_Items, ipValue, iFrom);
}

void ZYNRawCollPV::RemovePosition(int iPos) {
  m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(
                                      CheckedIndex(iPos, Size(), kUnitPath)));
}

void ZYNRawCollPV::RemoveAll(ZYNCollec::MemoryHandling iHandling) {
  // Only the pointers are dropped; whoever owns the objects must still be able to reach them
  // another way.
  EmptyList(m_Items, iHandling);
}

// ---- ZYNRawCollPVIterator

ZYNRawCollPVIterator::ZYNRawCollPVIterator(const ZYNRawCollPV& iList,
                                           bool iAtStart)
    : m_pList(&iList), m_iPos(iAtStart ? 1 : iList.Size() + 1) {}

bool ZYNRawCollPVIterator::MoveNext() {
  // The position stops at Size() + 1: with two elements, calls from 1 give 2 (true), then 3
  // (false), and stay at 3.
  if (m_iPos <= m_pList->Size()) ++m_iPos;
  return IsValid();
}

bool ZYNRawCollPVIterator::IsValid() const {
  // The size is read afresh, so an iterator at the end becomes valid again after an Append. The
  // list must outlive the iterator.
  return m_iPos >= 1 && m_iPos <= m_pList->Size();
}

void* ZYNRawCollPVIterator::Current() const {
  // The test comes first because operator[] stops the process out of range. A stored null also
  // gives null, so only IsValid tells the end.
  return IsValid() ? (*m_pList)[m_iPos] : nullptr;
}
