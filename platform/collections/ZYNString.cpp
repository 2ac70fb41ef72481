// Narrow text with value semantics.
#include "ZYNString.h"

ZYNString::ZYNString(const char* iText) {
  if (iText) m_Text = iText;
}

bool ZYNString::operator==(const char* iText) const {
  // Null is tested first, as std::string must not be compared with a null pointer.
  return iText && m_Text == iText;
}

int ZYNString::Compare(const char* iText) const {
  // Null ranks below every text, even the empty one.
  if (!iText) return 1;
  // Byte order: char_traits<char> compares as unsigned char.
  int iResult = std::string_view(m_Text).compare(iText);
  return iResult < 0 ? -1 : (iResult > 0 ? 1 : 0);
}

ZYNString ZYNString::operator+(const ZYNString& iOther) const {
  ZYNString result;
  // Reserving the total length first lets both appends run without a further allocation.
  result.m_Text.reserve(m_Text.size() + iOther.m_Text.size());
  result.m_Text.append(m_Text).append(iOther.m_Text);
  return result;
}

ZYNString& ZYNString::operator+=(const char* iText) {
  if (iText) m_Text += iText;
  return *this;
}

ZYNString& ZYNString::operator+=(const ZYNString& iOther) {
  m_Text += iOther.m_Text;
  return *this;
}
