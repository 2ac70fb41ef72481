// The lines a reading of a JSON dictionary reports (its faults, or its
// warnings): each starts with the file's prefix, and past a limit only a
// count is kept, given as a last line "... and N more".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class ZYNJsonReportLines {
 public:
  // Lines go to oLines, each iPrefix then its text, up to iMax of them.
  ZYNJsonReportLines(const std::string& iPrefix,
                     std::vector<std::string>& oLines, std::size_t iMax)
      : m_Prefix(iPrefix), m_Lines(oLines), m_iMax(iMax) {}

  // True when iPending lines waiting to be added, then one more, would all
  // be listed. A caller makes a line's text only then, and otherwise only
  // counts it (AddUnlisted): past the limit a line costs nothing to make.
  bool HasRoom(std::size_t iPending = 0) const {
    return m_Lines.size() + iPending < m_iMax;
  }
  // Lists one more line, or only counts it past the limit.
  void Add(const std::string& iText) {
    if (m_Lines.size() < m_iMax)
      m_Lines.push_back(m_Prefix + iText);
    else
      ++m_iUnlisted;
  }
  // Counts iCount more lines that were not made, being past any limit.
  void AddUnlisted(std::size_t iCount) { m_iUnlisted += iCount; }
  // Adds the count of the lines not listed, if any.
  void Close() {
    if (m_iUnlisted > 0)
      m_Lines.push_back("... and " + std::to_string(m_iUnlisted) + " more");
    m_iUnlisted = 0;
  }

 private:
  const std::string& m_Prefix;
  std::vector<std::string>& m_Lines;
  std::size_t m_iMax;
  std::size_t m_iUnlisted = 0;
};
