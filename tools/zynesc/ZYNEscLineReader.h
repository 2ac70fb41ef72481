// Reading a script from a descriptor one line at a time, as it comes: a
// line is handed over as soon as its end is read, and only the line being
// read is held, so memory does not grow with the script.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class ZYNEscLineReader {
 public:
  // The longest line read, in bytes without its '\n': a script line is a
  // command, and no command needs more; the bound keeps input that is no
  // script (/dev/zero) from filling the memory.
  static constexpr size_t kMaxLineBytes = 1024 * 1024;
  // Reads descriptor iFd (left open). iBeforeWait runs before each read of
  // the descriptor, which may wait for input (zynesc writes out its results
  // there, so that whoever drives it line by line sees them).
  // A line longer than iMaxLine bytes (without its '\n') ends the reading:
  // kMaxLineBytes for a script, more for inputs of longer lines.
  ZYNEscLineReader(int iFd, std::function<void()> iBeforeWait,
                   size_t iMaxLine = kMaxLineBytes);

  // The next line, without its '\n' (a last line without one counts), valid
  // until the next call; false at the end of the input, when it cannot be
  // read (Error() then says why) or when the line is longer than
  // the bound (LineTooLong() then says so). One read per 64 KiB of input
  // at most.
  bool Next(std::string_view& oLine);

  // Whether reading stopped at a line longer than the bound.
  bool LineTooLong() const { return m_bTooLong; }

  // Why the input could not be read; empty when it could.
  const std::string& Error() const { return m_Error; }

 private:
  int m_iFd;
  std::function<void()> m_BeforeWait;
  std::string m_Buffer;
  size_t m_iStart = 0;  // the first byte not handed over
  size_t m_iEnd = 0;    // the end of the bytes read
  size_t m_iMaxLine;
  bool m_bEnded = false;
  bool m_bTooLong = false;
  std::string m_Error;
};
