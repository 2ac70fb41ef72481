// UTF-8 as texts for JSON and HTML need it: names are bytes, and a byte
// that does not start a well-formed sequence is shown as U+FFFD.
// Header-only and free of the platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zyn::text {

// U+FFFD, the replacement character, in UTF-8.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The length (1 to 4) of the well-formed UTF-8 sequence starting at iPos of
// iText, or 0 when none does (a stray continuation byte, an overlong form, a
// surrogate, beyond U+10FFFF, cut short). O(1).
inline std::size_t Utf8SequenceLength(std::string_view iText,
                                      std::size_t iPos) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(iText[iPos + i]);
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (iPos + length > iText.size()) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// Whether the well-formed sequence of iLength bytes at iPos of iText is a
// code point that changes how the text around it looks without showing
// itself: a bidirectional control (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069) or U+FEFF. A name holding one can look like
// another. O(1).
inline bool IsHiddenCodePoint(std::string_view iText, std::size_t iPos,
                              std::size_t iLength) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(iText[iPos + i]);
  };
  if (iLength == 2) return byte(0) == 0xD8 && byte(1) == 0x9C;
  if (iLength != 3) return false;
  if (byte(0) == 0xEF) return byte(1) == 0xBB && byte(2) == 0xBF;
  if (byte(0) != 0xE2) return false;
  if (byte(1) == 0x80)
    return byte(2) == 0x8E || byte(2) == 0x8F ||
           (byte(2) >= 0xAA && byte(2) <= 0xAE);
  return byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9;
}

// Whether iText holds a code point IsHiddenCodePoint picks. One pass.
inline bool HoldsHiddenCodePoint(std::string_view iText) {
  for (std::size_t i = 0; i < iText.size();) {
    const std::size_t length = Utf8SequenceLength(iText, i);
    if (length > 1 && IsHiddenCodePoint(iText, i, length)) return true;
    i += length ? length : 1;
  }
  return false;
}

// Calls iAscii(c) for each ASCII byte of iText, and appends to ioOut each
// other well-formed sequence as it is and U+FFFD for each byte that starts
// none. One pass.
template <typename AsciiWriter>
void AppendAsUtf8(std::string& ioOut, std::string_view iText,
                  AsciiWriter&& iAscii) {
  for (std::size_t i = 0; i < iText.size();) {
    const unsigned char c = static_cast<unsigned char>(iText[i]);
    if (c < 0x80) {
      iAscii(c);
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(iText, i);
    if (length == 0) {
      ioOut += kReplacementCharacter;
      ++i;
    } else {
      ioOut.append(iText.substr(i, length));
      i += length;
    }
  }
}

}  // namespace zyn::text
