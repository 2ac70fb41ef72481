// Decimal 32-bit integers read from text, for settings, record files and
// command words, and the software level's "L.S" form made of them.
// Header-only and free of the platform.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zyn::text {

// Whether a '+' may lead a number ('-' always may).
enum class PlusSign { Refused, Allowed };

// Reads the decimal 32-bit integer that starts iText: a sign ('-', or '+'
// when iPlus allows it), then at least one digit; no blank. Returns how many
// characters it read, or 0 (oValue unchanged) when iText does not start with
// such a number or the number is out of range. Costs one pass over the
// digits.
inline std::size_t ParseInt32Prefix(std::string_view iText,
                                    std::int32_t& oValue, PlusSign iPlus) {
  const char* pBegin = iText.data();
  const char* pEnd = pBegin + iText.size();
  const char* pDigits = pBegin;
  // from_chars takes a '-' but never a '+'.
  if (iPlus == PlusSign::Allowed && pDigits != pEnd && *pDigits == '+') {
    ++pDigits;
    if (pDigits == pEnd || *pDigits < '0' || *pDigits > '9') return 0;
  }
  std::int32_t iValue = 0;
  auto [pStop, ec] = std::from_chars(pDigits, pEnd, iValue);
  if (ec != std::errc()) return 0;
  oValue = iValue;
  return static_cast<std::size_t>(pStop - pBegin);
}

// True when the whole of iText is one such number, then in oValue (left
// unchanged otherwise).
inline bool ParseInt32(std::string_view iText, std::int32_t& oValue,
                       PlusSign iPlus) {
  std::int32_t iValue = 0;
  if (iText.empty() || ParseInt32Prefix(iText, iValue, iPlus) != iText.size())
    return false;
  oValue = iValue;
  return true;
}

// True when iText is a software level, "L" or "L.S" (each such a number,
// '+' allowed), then in oLevel and oSubLevel (0 when S is left out); false
// for any other text, both then unchanged.
inline bool ParseLevelText(std::string_view iText, std::int32_t& oLevel,
                           std::int32_t& oSubLevel) {
  std::int32_t iLevel = 0;
  std::int32_t iSubLevel = 0;
  std::size_t nRead = ParseInt32Prefix(iText, iLevel, PlusSign::Allowed);
  if (nRead == 0) return false;
  iText.remove_prefix(nRead);
  if (!iText.empty() &&
      (iText[0] != '.' ||
       !ParseInt32(iText.substr(1), iSubLevel, PlusSign::Allowed)))
    return false;
  oLevel = iLevel;
  oSubLevel = iSubLevel;
  return true;
}

}  // namespace zyn::text
