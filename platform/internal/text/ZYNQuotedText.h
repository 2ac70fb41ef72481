// A text of the user's shown between double quotes in a one-line message.
// Header-only and free of the platform.
#pragma once

#include <string>
#include <string_view>

namespace zyn::text {

// What, beyond the control bytes (below 0x20, and 0x7F), a message escapes.
struct QuoteRule {
  // How a '"' or a '\' inside the text appears.
  enum class Marks { Kept, Backslashed, Hex };
  Marks _eMarks = Marks::Kept;
  // True: bytes 0x80 and above as \xHH; false: kept as they are.
  bool _bHexNonAscii = false;
};

// iText between double quotes, on one line: control bytes always, and what
// iRule names, written \xHH (two upper-case hexadecimal digits). Costs one
// pass and one string of about the text's length.
inline std::string Quoted(std::string_view iText, QuoteRule iRule = {}) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result = "\"";
  result.reserve(iText.size() + 2);
  for (unsigned char c : iText) {
    bool bMark = c == '"' || c == '\\';
    if (bMark && iRule._eMarks == QuoteRule::Marks::Kept) {
      result += static_cast<char>(c);
    } else if (bMark && iRule._eMarks == QuoteRule::Marks::Backslashed) {
      result += '\\';
      result += static_cast<char>(c);
    } else if (bMark || c < 0x20 || c == 0x7F ||
               (c >= 0x80 && iRule._bHexNonAscii)) {
      result += "\\x";
      result += kHex[c >> 4];
      result += kHex[c & 15];
    } else {
      result += static_cast<char>(c);
    }
  }
  return result + "\"";
}

}  // namespace zyn::text
