/// @file
/// Narrow text with value semantics.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ZYNPlatformExport.h"

/// Narrow text with value semantics. Copies cost one allocation past the
/// short-text size; comparisons and concatenations are linear in the lengths.
class ZYN_PLATFORM_API ZYNString {
 public:
  /// The empty text.
  ZYNString() = default;
  /// A null pointer gives the empty text.
  ZYNString(const char* iText);
  /// A copy of the bytes, NUL bytes included.
  ZYNString(std::string_view iText) : m_Text(iText) {}
  ///@{
  /// Copies allocate past the short-text size; moves take the text over.
  ZYNString(const ZYNString&) = default;
  ZYNString(ZYNString&&) noexcept = default;
  ~ZYNString() = default;
  ZYNString& operator=(const ZYNString&) = default;
  ZYNString& operator=(ZYNString&&) noexcept = default;
  ///@}

  ///@{
  /// True for equal texts; a null pointer equals no text.
  bool operator==(const char* iText) const;
  bool operator==(const ZYNString& iOther) const {
    return m_Text == iOther.m_Text;
  }
  bool operator!=(const char* iText) const { return !(*this == iText); }
  bool operator!=(const ZYNString& iOther) const { return !(*this == iOther); }
  ///@}
  /// 0 only for equal texts, negative or positive otherwise (byte order);
  /// a null pointer is never equal.
  int Compare(const char* iText) const;

  /// A new text: this one followed by iOther.
  ZYNString operator+(const ZYNString& iOther) const;
  ///@{
  /// Appends; a null pointer appends nothing.
  ZYNString& operator+=(const char* iText);
  ZYNString& operator+=(const ZYNString& iOther);
  ///@}

  ///@{
  /// The text, valid until the string changes or dies.
  operator const char*() const { return m_Text.c_str(); }
  const char* ConvertToChar() const { return m_Text.c_str(); }
  ///@}
  /// The same text as a char*, for calls that do not change it.
  char* CastToCharPtr() const { return const_cast<char*>(m_Text.c_str()); }

  /// Length in bytes. O(1).
  int GetLengthInChar() const { return static_cast<int>(m_Text.size()); }
  /// Whether the length is 0. O(1).
  bool IsEmpty() const { return m_Text.empty(); }
  /// The bytes without a copy, valid as long as the text. O(1).
  std::string_view View() const { return m_Text; }

 private:
  std::string m_Text;
};

namespace std {
/// Hashes a ZYNString as its bytes (as std::string_view), so that it keys
/// the standard unordered containers. O(length).
template <>
struct hash<ZYNString> {
  /// The hash of the text's bytes.
  std::size_t operator()(const ZYNString& iText) const noexcept {
    return std::hash<std::string_view>{}(iText.View());
  }
};
}  // namespace std
