/// @file
/// Which names a record file can store. Header-only and free of the
/// platform's libraries, so that readers of names that do not link the
/// platform (such as the JSON dictionaries) refuse beforehand what a capture
/// would refuse, by the same rule.
#pragma once

#include <string_view>

/// True when iName can be stored: non-empty, printable ASCII, no blank.
/// Costs one pass over the name.
inline bool ZYNRecordIsValidName(std::string_view iName) {
  if (iName.empty()) return false;
  for (unsigned char c : iName)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}
