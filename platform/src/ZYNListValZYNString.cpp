// Ordered list of texts by value, positions from 1.
#include "ZYNListValZYNString.h"

#include <string_view>
#include <unordered_set>
#include <utility>

#include "ZYNProcess.h"

namespace {

// The path under which this unit reports its fatal stops.
const char kUnitPath[] = "platform/src/ZYNListValZYNString";
const char kPositionCheck[] = "iPos > 0 && iPos <= Size()";
// Every position check of this unit reports the same line.
const int kPositionCheckLine = 20;

}  // namespace

int ZYNListValZYNString::Append(const ZYNString& iValue) {
  m_Items.push_back(iValue);
  return Size();
}

ZYNString& ZYNListValZYNString::operator[](int iPos) {
  if (iPos <= 0 || iPos > Size())
    ZYNFatalErrorSimple(kPositionCheck, kUnitPath, kPositionCheckLine);
  return m_Items[static_cast<std::size_t>(iPos - 1)];
}

const ZYNString& ZYNListValZYNString::operator[](int iPos) const {
  if (iPos <= 0 || iPos > Size())
    ZYNFatalErrorSimple(kPositionCheck, kUnitPath, kPositionCheckLine);
  return m_Items[static_cast<std::size_t>(iPos - 1)];
}

int ZYNListValZYNString::Locate(const ZYNString& iValue, int iFrom) const {
  int iSize = Size();
  for (int iPos = iFrom < 1 ? 1 : iFrom; iPos <= iSize; ++iPos)
    if (m_Items[static_cast<std::size_t>(iPos - 1)] == iValue) return iPos;
  return 0;
}

void ZYNListValZYNString::RemovePosition(int iPos) {
  if (iPos <= 0 || iPos > Size())
    ZYNFatalErrorSimple(kPositionCheck, kUnitPath, kPositionCheckLine);
  m_Items.erase(m_Items.begin() + (iPos - 1));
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
  if (iHandling == ZYNCollec::ReleaseAllocatedMemory)
    std::vector<ZYNString>().swap(m_Items);
  else
    m_Items.clear();
}
