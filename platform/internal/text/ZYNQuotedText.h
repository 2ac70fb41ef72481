// A text of the user's shown on one line of a message: bytes escaped as
// \xHH, and quoted between double quotes. Header-only and free of the
// platform.
#pragma once

#include <string>
#include <string_view>

namespace zyn::text {

// True for a control byte: below 0x20, and DEL (0x7F).
constexpr bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Appends c as \xHH (two upper-case hexadecimal digits).
inline void AppendHexEscape(std::string& ioText, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  ioText += "\\x";
  ioText += kHex[c >> 4];
  ioText += kHex[c & 15];
}

// iText with each byte that ibEscaped(byte) picks written as \xHH, every
// other byte as it is. Costs one pass and one string of about the text's
// length.
template <typename Predicate>
std::string HexEscaped(std::string_view iText, Predicate ibEscaped) {
  std::string result;
  result.reserve(iText.size());
  for (unsigned char c : iText) {
    if (ibEscaped(c))
      AppendHexEscape(result, c);
    else
      result += static_cast<char>(c);
  }
  return result;
}

// A file, folder or module name as every line of the project shows it:
// control bytes, blanks and backslashes written \xHH, so that no name can
// break a line, pass for two words or fake an escape. One pass.
inline std::string OneLineName(std::string_view iName) {
  return HexEscaped(iName, [](unsigned char c) {
    return IsControlByte(c) || c == ' ' || c == '\\';
  });
}

// A message that may hold names (a reason naming a file), as one line:
// its control bytes written \xHH. One pass.
inline std::string OneLineText(std::string_view iText) {
  return HexEscaped(iText, IsControlByte);
}

// What, beyond the control bytes, Quoted escapes.
struct QuoteRule {
  // How a '"' or a '\' inside the text appears.
  enum class Marks { Kept, Backslashed, Hex };
  Marks _eMarks = Marks::Kept;
  // True: bytes 0x80 and above as \xHH; false: kept as they are.
  bool _bHexNonAscii = false;
};

// iText between double quotes, on one line: control bytes always, and what
// iRule names, written \xHH. Costs one pass and one string of about the
// text's length.
inline std::string Quoted(std::string_view iText, QuoteRule iRule = {}) {
  std::string result = "\"";
  result.reserve(iText.size() + 2);
  for (unsigned char c : iText) {
    bool bMark = c == '"' || c == '\\';
    if (bMark && iRule._eMarks == QuoteRule::Marks::Kept) {
      result += static_cast<char>(c);
    } else if (bMark && iRule._eMarks == QuoteRule::Marks::Backslashed) {
      result += '\\';
      result += static_cast<char>(c);
    } else if (bMark || IsControlByte(c) ||
               (c >= 0x80 && iRule._bHexNonAscii)) {
      AppendHexEscape(result, c);
    } else {
      result += static_cast<char>(c);
    }
  }
  return result + "\"";
}

}  // namespace zyn::text
