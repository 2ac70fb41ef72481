// Text as the user sees it (held as UTF-8).
#include "ZYNUnicodeString.h"

ZYNUnicodeString::ZYNUnicodeString(const char* iText) {
  if (iText) m_Text = iText;
}

ZYNUnicodeString& ZYNUnicodeString::operator=(const char* iText) {
  // Null needs its own branch, since assigning a null pointer to std::string is undefined.
  if (iText)
    m_Text = iText;
  else
    m_Text.clear();
  return *this;
}

ZYNUnicodeString& ZYNUnicodeString::operator+=(const ZYNUnicodeString& iOther) {
  m_Text += iOther.m_Text;
  return *this;
}

int ZYNUnicodeString::Compare(const ZYNUnicodeString& iOther) const {
  // Opposite convention to ZYNString::Compare: here 1 means equal and 0 different, with no
  // ordering.
  return m_Text == iOther.m_Text ? 1 : 0;
}

bool ZYNUnicodeString::operator==(const char* iText) const {
  return iText && m_Text == iText;
}
