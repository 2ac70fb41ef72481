/// @file
/// The levels of one record file as a replay reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ZYNPlatformExport.h"

/// A record file's text, kept whole, and its entries sorted by name, each
/// with the value that counts (see the format in ZYNRecord.h). Made once,
/// then only looked up: about 16 bytes per entry beside the text.
class ZYN_PLATFORM_API ZYNRecordIndex {
 public:
  /// Parses iText, the whole text of a record file of either form, and holds
  /// its levels. Returns true, or false with oErrorLine (1-based; 0 when the
  /// fault is not on one line) and oError (what is wrong, one line) set, the
  /// index then unchanged. One pass over the text, then a sort of the
  /// entries only when they are not in name order already (a capture's end
  /// writes them in order).
  bool Parse(std::string iText, int& oErrorLine, std::string& oError);
  /// Reads the file iPath as a replay does (never through a link, a regular
  /// file only), then parses it. Results as Parse.
  bool Read(const std::string& iPath, int& oErrorLine, std::string& oError);

  /// The value stored under iName, or null. Costs a binary search.
  const std::int32_t* Find(std::string_view iName) const;
  /// The number of entries. O(1).
  std::size_t Size() const { return m_Entries.size(); }
  /// The name of the entry at i (0 to Size() - 1, in name order), without a
  /// copy: valid as long as the index. O(1).
  std::string_view NameAt(std::size_t i) const;
  /// The value of the entry at i (0 to Size() - 1, in name order). O(1).
  std::int32_t ValueAt(std::size_t i) const { return m_Entries[i]._iValue; }

 private:
  struct Entry {
    std::size_t _iOffset;  // of the name in m_Text
    std::uint32_t _iLength;
    std::int32_t _iValue;
  };
  std::string m_Text;
  std::vector<Entry> m_Entries;
};
