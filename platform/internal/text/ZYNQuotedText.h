// A text of the user's shown on one line of a message: bytes escaped as
// \xHH, and quoted between double quotes. Header-only and free of the
// platform.
#pragma once

#include <string>
#include <string_view>

#include "ZYNUtf8Text.h"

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

// Appends iText to ioText, each byte that ibEscaped(byte) picks written as
// \xHH, and always so each byte that is not part of a well-formed UTF-8
// sequence and each byte of a code point that hides itself
// (IsHiddenCodePoint): no line shows bytes a terminal cannot show, nor a
// name that passes for another.
template <typename Predicate>
void AppendHexEscaped(std::string& ioText, std::string_view iText,
                      Predicate ibEscaped) {
  for (std::size_t i = 0; i < iText.size();) {
    const unsigned char c = static_cast<unsigned char>(iText[i]);
    std::size_t length = c < 0x80 ? 1 : Utf8SequenceLength(iText, i);
    const bool bAlways =
        length == 0 || (length > 1 && IsHiddenCodePoint(iText, i, length));
    if (length == 0) length = 1;
    for (std::size_t j = i; j < i + length; ++j) {
      const unsigned char b = static_cast<unsigned char>(iText[j]);
      if (bAlways || ibEscaped(b))
        AppendHexEscape(ioText, b);
      else
        ioText += static_cast<char>(b);
    }
    i += length;
  }
}

// iText with each byte that ibEscaped(byte) picks written as \xHH, and the
// bytes AppendHexEscaped always escapes, every other byte as it is. Costs
// one pass and one string of about the text's length.
template <typename Predicate>
std::string HexEscaped(std::string_view iText, Predicate ibEscaped) {
  std::string result;
  result.reserve(iText.size());
  AppendHexEscaped(result, iText, ibEscaped);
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
// iRule names, written \xHH (and the bytes AppendHexEscaped always escapes).
// Costs one pass and one string of about the text's length.
inline std::string Quoted(std::string_view iText, QuoteRule iRule = {}) {
  std::string result = "\"";
  result.reserve(iText.size() + 2);
  std::size_t from = 0;
  auto flush = [&](std::size_t iTo) {
    AppendHexEscaped(
        result, iText.substr(from, iTo - from), [&](unsigned char c) {
          return IsControlByte(c) || (c >= 0x80 && iRule._bHexNonAscii);
        });
  };
  for (std::size_t i = 0; i < iText.size(); ++i) {
    const char c = iText[i];
    if (c != '"' && c != '\\') continue;
    flush(i);
    from = i + 1;
    if (iRule._eMarks == QuoteRule::Marks::Kept) {
      result += c;
    } else if (iRule._eMarks == QuoteRule::Marks::Backslashed) {
      result += '\\';
      result += c;
    } else {
      AppendHexEscape(result, static_cast<unsigned char>(c));
    }
  }
  flush(iText.size());
  return result + "\"";
}

}  // namespace zyn::text
