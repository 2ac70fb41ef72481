// The record file's text: reading either form into an index, writing the
// sorted form.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <new>

#include "ZYNInt32Text.h"
#include "ZYNQuotedText.h"
#include "ZYNRecord.h"
#include "ZYNRecordFiles.h"
#include "ZYNRecordIndex.h"

namespace {

// The form the current version writes: any line may store a name again.
constexpr std::string_view kHeader = "ZYNRecord capture.ver 2";
// The form of earlier versions: sorted, each name once.
constexpr std::string_view kSortedOnlyHeader = "ZYNRecord capture.ver 1";
constexpr const char* kFileName = "capture.ver";
// The most entries sized before the lines are read: 64 Ki lines, 1 MiB.
constexpr std::size_t kIndexReserveBound = 65536;

// A stored value: no '+', as the record writes none.
bool ParseInt32(std::string_view iText, int& oValue) {
  return zyn::text::ParseInt32(iText, oValue, zyn::text::PlusSign::Refused);
}

// A name, value or line of the file in a message: '"' and '\' behind a
// backslash, control and non-ASCII bytes as \xHH.
std::string Quoted(std::string_view iText) {
  return zyn::text::Quoted(iText,
                           {zyn::text::QuoteRule::Marks::Backslashed, true});
}

// The 1-based line of the byte at iOffset.
int LineAt(std::string_view iText, std::size_t iOffset) {
  return 1 + static_cast<int>(
                 std::count(iText.begin(), iText.begin() + iOffset, '\n'));
}

}  // namespace

std::string_view ZYNRecordIndex::NameAt(std::size_t i) const {
  return std::string_view(m_Text).substr(m_Entries[i]._iOffset,
                                         m_Entries[i]._iLength);
}

bool ZYNRecordIndex::Parse(std::string iText, int& oErrorLine,
                           std::string& oError) {
  oErrorLine = 0;
  const std::string_view text(iText);
  if (text.empty()) {
    oError = "the file is empty (no header line)";
    return false;
  }
  std::size_t eol = text.find('\n');
  if (eol == std::string_view::npos) {
    oErrorLine = 1;
    oError = "the last line has no line break (the file is cut short)";
    return false;
  }
  const std::string_view header = text.substr(0, eol);
  if (header != kHeader && header != kSortedOnlyHeader) {
    oErrorLine = 1;
    oError = "the header line must be \"" + std::string(kHeader) +
             "\" or, from earlier versions, \"" +
             std::string(kSortedOnlyHeader) + "\"";
    return false;
  }
  const bool bSortedOnly = header == kSortedOnlyHeader;
  auto nameOf = [&text](const Entry& iEntry) {
    return text.substr(iEntry._iOffset, iEntry._iLength);
  };
  // By name, then by place in the file: a name's last line comes last.
  auto before = [&nameOf](const Entry& iA, const Entry& iB) {
    const int iOrder = nameOf(iA).compare(nameOf(iB));
    return iOrder != 0 ? iOrder < 0 : iA._iOffset < iB._iOffset;
  };
  std::vector<Entry> entries;
  bool bInOrder = true;
  // Sorts the entries as `before` orders them, comparing first the names'
  // first 8 bytes held in one word, so that most comparisons read no text.
  auto sortEntries = [&]() {
    struct Key {
      std::uint64_t _iPrefix;
      std::uint32_t _iEntry;
    };
    std::vector<Key> keys(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::uint64_t iPrefix = 0;
      const std::string_view name = nameOf(entries[i]);
      for (std::size_t b = 0; b < 8; ++b)
        iPrefix = (iPrefix << 8) |
                  (b < name.size() ? static_cast<unsigned char>(name[b]) : 0u);
      keys[i] = {iPrefix, static_cast<std::uint32_t>(i)};
    }
    std::sort(keys.begin(), keys.end(), [&](const Key& iA, const Key& iB) {
      if (iA._iPrefix != iB._iPrefix) return iA._iPrefix < iB._iPrefix;
      return before(entries[iA._iEntry], entries[iB._iEntry]);
    });
    // The entries put in that order in place, one cycle of the permutation
    // at a time, each key marked once its place is filled.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i]._iEntry == i) continue;
      const Entry first = entries[i];
      std::size_t j = i;
      for (;;) {
        const std::size_t k = keys[j]._iEntry;
        keys[j]._iEntry = static_cast<std::uint32_t>(j);
        if (k == i) {
          entries[j] = first;
          break;
        }
        entries[j] = entries[k];
        j = k;
      }
    }
  };
  // The first line of the earlier form that stores a name again (0: none),
  // found once the entries are sorted.
  auto firstRepeat = [&]() -> std::size_t {
    if (!bInOrder) sortEntries();
    bInOrder = true;
    std::size_t iFirst = 0;
    for (std::size_t i = 1; i < entries.size(); ++i)
      if (nameOf(entries[i]) == nameOf(entries[i - 1]) &&
          (iFirst == 0 || entries[i]._iOffset < iFirst))
        iFirst = entries[i]._iOffset;
    return iFirst;
  };
  auto repeatError = [&](std::size_t iOffset) {
    oErrorLine = LineAt(text, iOffset);
    const std::size_t space = text.find(' ', iOffset);
    oError = "the name " + std::string(text.substr(iOffset, space - iOffset)) +
             " is stored twice";
    return false;
  };
  // A fault on a line of the earlier form gives way to a name stored twice
  // on an earlier line: its lines are read in order, one fault stops them.
  auto lineError = [&](std::size_t iOffset, std::string iError) {
    if (bSortedOnly)
      if (std::size_t iRepeat = firstRepeat()) return repeatError(iRepeat);
    oErrorLine = LineAt(text, iOffset);
    oError = std::move(iError);
    return false;
  };
  std::size_t pos = eol + 1;
  // One entry per line, the header checked: sized up front for the lines
  // there are, but never beyond a bound, so that lines that are no entries
  // (a file of blank lines) cannot size the index; past it the entries grow
  // as the lines are read.
  entries.reserve(std::min<std::size_t>(
      static_cast<std::size_t>(std::count(
          text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), '\n')),
      kIndexReserveBound));
  while (pos < text.size()) {
    eol = text.find('\n', pos);
    if (text.substr(pos, eol == std::string_view::npos ? eol : eol - pos)
            .find('\0') != std::string_view::npos)
      return lineError(pos, "the line holds a NUL byte");
    if (eol == std::string_view::npos) {
      // The current form appends a line per store in one write: a last line
      // without its line break is a store a crash cut short, never one that
      // returned, and it is not read.
      if (!bSortedOnly) break;
      return lineError(
          pos, "the last line has no line break (the file is cut short)");
    }
    const std::string_view line = text.substr(pos, eol - pos);
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
      return lineError(pos, "expected NAME VALUE, got " + Quoted(line));
    const std::string_view name = line.substr(0, space);
    const std::string_view value = line.substr(space + 1);
    if (!ZYNRecordIsValidName(name))
      return lineError(pos, "invalid name " + Quoted(name));
    int iValue = 0;
    if (!ParseInt32(value, iValue))
      return lineError(
          pos, "the value of " + std::string(name) +
                   " is not a 32-bit decimal integer: " + Quoted(value));
    if (bInOrder && !entries.empty() && !(nameOf(entries.back()) < name))
      bInOrder = false;
    entries.push_back({pos, static_cast<std::uint32_t>(name.size()), iValue});
    pos = eol + 1;
  }
  if (!bInOrder) {
    if (bSortedOnly) {
      if (std::size_t iRepeat = firstRepeat()) return repeatError(iRepeat);
    } else {
      sortEntries();
      // Of a name's lines, the last one counts.
      std::size_t nKept = 0;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + 1 < entries.size() &&
            nameOf(entries[i + 1]) == nameOf(entries[i]))
          continue;
        entries[nKept++] = entries[i];
      }
      entries.resize(nKept);
    }
  }
  m_Text = std::move(iText);
  m_Entries = std::move(entries);
  oError.clear();
  return true;
}

bool ZYNRecordIndex::Read(const std::string& iPath, int& oErrorLine,
                          std::string& oError) {
  std::string text;
  oErrorLine = 0;
  if (!zyn::record::ReadWholeFile(iPath, text, oError)) return false;
  try {
    return Parse(std::move(text), oErrorLine, oError);
  } catch (const std::bad_alloc&) {
    oErrorLine = 0;
    oError = zyn::record::NotEnoughMemory();
    return false;
  }
}

const std::int32_t* ZYNRecordIndex::Find(std::string_view iName) const {
  auto found =
      std::lower_bound(m_Entries.begin(), m_Entries.end(), iName,
                       [this](const Entry& iEntry, std::string_view iKey) {
                         return std::string_view(m_Text).substr(
                                    iEntry._iOffset, iEntry._iLength) < iKey;
                       });
  if (found == m_Entries.end() ||
      std::string_view(m_Text).substr(found->_iOffset, found->_iLength) !=
          iName)
    return nullptr;
  return &found->_iValue;
}

namespace {

// The levels of a parsed index, built in name order (each insertion at the
// end).
ZYNRecordLevels LevelsOf(const ZYNRecordIndex& iIndex) {
  ZYNRecordLevels levels;
  for (std::size_t i = 0; i < iIndex.Size(); ++i)
    levels.emplace_hint(levels.end(), iIndex.NameAt(i), iIndex.ValueAt(i));
  return levels;
}

}  // namespace

bool ZYNRecordParse(std::string_view iText, ZYNRecordLevels& oLevels,
                    int& oErrorLine, std::string& oError) {
  ZYNRecordIndex index;
  if (!index.Parse(std::string(iText), oErrorLine, oError)) return false;
  oLevels = LevelsOf(index);
  return true;
}

std::string ZYNRecordFileInFolder(const std::string& iFolder) {
  return iFolder + (iFolder.back() == '/' ? "" : "/") + kFileName;
}

bool ZYNRecordRead(const std::string& iPath, ZYNRecordLevels& oLevels,
                   int& oErrorLine, std::string& oError) {
  ZYNRecordIndex index;
  if (!index.Read(iPath, oErrorLine, oError)) return false;
  try {
    oLevels = LevelsOf(index);
  } catch (const std::bad_alloc&) {
    oError = zyn::record::NotEnoughMemory();
    return false;
  }
  return true;
}

void zyn::record::AppendLine(std::string& ioText, std::string_view iName,
                             int iValue) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, iValue).ptr;
  ioText.append(iName);
  ioText += ' ';
  ioText.append(digits, end);
  ioText += '\n';
}

std::string ZYNRecordFormat(const ZYNRecordLevels& iLevels) {
  std::string text(kHeader);
  text += '\n';
  for (const auto& [name, iValue] : iLevels)
    zyn::record::AppendLine(text, name, iValue);
  return text;
}
