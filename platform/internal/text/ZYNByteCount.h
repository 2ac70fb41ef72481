// Byte counts read from settings: decimal digits only, every value from 0 to
// 2^64-1. Header-only and free of the platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zyn::text {

// The count that iText is, or nullopt when it is empty, holds anything but
// the digits 0-9, or is above 2^64-1. One pass over the digits.
inline std::optional<std::uint64_t> ParseByteCount(std::string_view iText) {
  if (iText.empty()) return std::nullopt;
  std::uint64_t iCount = 0;
  for (char c : iText) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto iDigit = static_cast<std::uint64_t>(c - '0');
    if (iCount > (UINT64_MAX - iDigit) / 10) return std::nullopt;
    iCount = iCount * 10 + iDigit;
  }
  return iCount;
}

}  // namespace zyn::text
