// Ordered list of texts by value, positions from 1.
#include "ZYNListValZYNString.h"

#include <string_view>
#include <unordered_set>
#include <utility>

#include "ZYNPositionList.h"

using zyn::platform::CheckedIndex;
using zyn::platform::EmptyList;
using zyn::platform::LocateIn;

namespace {

// The path under which this unit reports its fatal stops.
const char kUnitPath[] = "platform/collections/ZYNListValZYNString";

}  // namespace

int ZYNListValZYNString::Append(const ZYNString& iValue) {
  m_Items.push_back(iValue);
  return Size();
}

ZYNString& ZYNListValZYNString::operator[](int iPos) {
  return m_Items[CheckedIndex(iPos, Size(), kUnitPath)];
}

const ZYNString& ZYNListValZYNString::operator[](int iPos) const {
  return m_Items[CheckedIndex(iPos, Size(), kUnitPath)];
}

int ZYNListValZYNString::Locate(const ZYNString& iValue, int iFrom) const {
  return LocateIn(m_Items, iValue, iFrom);
}

void ZYNListValZYNString::RemovePosition(int iPos) {
  m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(
                                      CheckedIndex(iPos, Size(), kUnitPath)));
}

int ZYNListValZYNString::RemoveValue(const ZYNString& iValue) {
  int iPos = Locate(iValue, 1);
  if (iPos != 0) m_Items.erase(m_Items.begin() + (iPos - 1));
  return iPos;
}

int ZYNListValZYNString::RemoveDuplicates() {
  if (m_Items.size() <= 1) return 0;
  // The set views the survivors where they end up: a survivor is moved
  // first and entered after, so no view outlives the text it designates.
  std::unordered_set<std::string_view> seen;
  seen.reserve(m_Items.size());
  std::size_t iKept = 0;
  for (std::size_t i = 0; i < m_Items.size(); ++i) {
    if (seen.find(m_Items[i].View()) != seen.end()) continue;
    if (iKept != i) m_Items[iKept] = std::move(m_Items[i]);
    seen.insert(m_Items[iKept].View());
    ++iKept;
  }
  int iRemoved = static_cast<int>(m_Items.size() - iKept);
  m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(iKept),
                m_Items.end());
  return iRemoved;
}

void ZYNListValZYNString::RemoveAll(ZYNCollec::MemoryHandling iHandling) {
  EmptyList(m_Items, iHandling);
}
