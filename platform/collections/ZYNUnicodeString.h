/// @file
/// Text as the user sees it (held as UTF-8).
#pragma once

#include <string>
#include <string_view>

#include "ZYNPlatformExport.h"

/// Text as the user sees it, held as UTF-8. Costs as ZYNString: copies allocate
/// past the short-text size, comparisons are linear.
class ZYN_PLATFORM_API ZYNUnicodeString {
 public:
  /// The empty text.
  ZYNUnicodeString() = default;
  /// A null pointer gives the empty text.
  ZYNUnicodeString(const char* iText);
  ///@{
  /// Copies allocate past the short-text size; moves take the text over.
  ZYNUnicodeString(const ZYNUnicodeString&) = default;
  ZYNUnicodeString(ZYNUnicodeString&&) noexcept = default;
  ~ZYNUnicodeString() = default;
  ZYNUnicodeString& operator=(const ZYNUnicodeString&) = default;
  ZYNUnicodeString& operator=(ZYNUnicodeString&&) noexcept = default;
  ///@}
  /// A null pointer gives the empty text.
  ZYNUnicodeString& operator=(const char* iText);

  /// Appends iOther.
  ZYNUnicodeString& operator+=(const ZYNUnicodeString& iOther);

  /// The UTF-8 text, valid until the string changes or dies.
  const char* ConvertToChar() const { return m_Text.c_str(); }
  /// True for the empty text. O(1).
  bool IsEmpty() const { return m_Text.empty(); }
  /// 1 when the texts are equal, 0 when they differ.
  int Compare(const ZYNUnicodeString& iOther) const;
  /// True for equal texts; a null pointer equals no text.
  bool operator==(const char* iText) const;
  /// The bytes without a copy.
  std::string_view View() const { return m_Text; }

 private:
  std::string m_Text;
};
