// Which names a record file can store, as a rule free of the platform's
// libraries, so that readers of names (such as the JSON dictionaries) can
// refuse beforehand what a capture would refuse.
#pragma once

#include <string_view>

// True when iName can be stored: non-empty, printable ASCII, no blank.
// Costs one pass over the name.
inline bool ZYNRecordNameIsStorable(std::string_view iName) {
  if (iName.empty()) return false;
  for (unsigned char c : iName)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}
