// Text as the user sees it (held as UTF-8).
#pragma once

#include <string>
#include <string_view>

#include "ZYNPlatformExport.h"

class ZYN_PLATFORM_API ZYNUnicodeString {
 public:
  ZYNUnicodeString() = default;
  // A null pointer gives the empty text.
  ZYNUnicodeString(const char* iText);
  ZYNUnicodeString(const ZYNUnicodeString&) = default;
  ZYNUnicodeString(ZYNUnicodeString&&) noexcept = default;
  ~ZYNUnicodeString() = default;
  ZYNUnicodeString& operator=(const ZYNUnicodeString&) = default;
  ZYNUnicodeString& operator=(ZYNUnicodeString&&) noexcept = default;
  // A null pointer gives the empty text.
  ZYNUnicodeString& operator=(const char* iText);

  ZYNUnicodeString& operator+=(const ZYNUnicodeString& iOther);

  const char* ConvertToChar() const { return m_Text.c_str(); }
  bool IsEmpty() const { return m_Text.empty(); }
  // 1 when the texts are equal, 0 when they differ.
  int Compare(const ZYNUnicodeString& iOther) const;
  // True for equal texts; a null pointer equals no text.
  bool operator==(const char* iText) const;
  std::string_view View() const { return m_Text; }

 private:
  std::string m_Text;
};
