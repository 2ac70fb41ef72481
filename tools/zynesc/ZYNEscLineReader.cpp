/*
 * Cuts lines out of one buffer, where the bytes from m_iStart to m_iEnd are read but not yet
 * handed over. Next searches these first and reads the descriptor only when they hold no line end.
 * End of input, a failed read and an overlong line are remembered, so later calls do not read
 * again.
 */
#include "ZYNEscLineReader.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr size_t kReadSize = 64 * 1024;

}  // namespace

ZYNEscLineReader::ZYNEscLineReader(int iFd, std::function<void()> iBeforeWait,
                                   size_t iMaxLine)
    : m_iFd(iFd), m_BeforeWait(std::move(iBeforeWait)), m_iMaxLine(iMaxLine) {}

bool ZYNEscLineReader::Next(std::string_view& oLine) {
  if (m_bTooLong) return false;
  size_t searchFrom = m_iStart;
  for (;;) {
    const char* pBegin = m_Buffer.data() + searchFrom;
    if (const void* pEol = std::memchr(pBegin, '\n', m_iEnd - searchFrom)) {
      const size_t eol = static_cast<const char*>(pEol) - m_Buffer.data();
      if (eol - m_iStart > m_iMaxLine) {
        m_bTooLong = true;
        return false;
      }
      oLine = std::string_view(m_Buffer.data() + m_iStart, eol - m_iStart);
      m_iStart = eol + 1;
      return true;
    }
    // Stops a line whose end has not come yet: with a bound of 10, 11 bytes held end the reading.
    if (m_iEnd - m_iStart > m_iMaxLine) {
      m_bTooLong = true;
      return false;
    }
    if (m_bEnded) {
      if (m_iStart == m_iEnd) return false;
      oLine = std::string_view(m_Buffer.data() + m_iStart, m_iEnd - m_iStart);
      m_iStart = m_iEnd;
      return true;
    }
    // Keep the line begun, then read after it.
    if (m_iStart > 0) {
      std::memmove(m_Buffer.data(), m_Buffer.data() + m_iStart,
                   m_iEnd - m_iStart);
      m_iEnd -= m_iStart;
      m_iStart = 0;
    }
    // The bytes kept hold no '\n', so the search resumes after them.
    searchFrom = m_iEnd;
    // The line is at most the bound here: the buffer stays bounded.
    if (m_Buffer.size() < m_iEnd + kReadSize)
      m_Buffer.resize(m_iEnd + kReadSize);
    if (m_BeforeWait) m_BeforeWait();
    ssize_t n;
    do {
      n = ::read(m_iFd, m_Buffer.data() + m_iEnd, m_Buffer.size() - m_iEnd);
    } while (n < 0 && errno == EINTR);
    // A failed read also ends the input, so a partial line already held is still returned once.
    if (n < 0) m_Error = std::strerror(errno);
    if (n <= 0)
      m_bEnded = true;
    else
      m_iEnd += static_cast<size_t>(n);
  }
}
