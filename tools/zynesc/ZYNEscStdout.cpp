#include "ZYNEscStdout.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Written from the stream's write function only.
bool s_bLineOpen = false;
int s_nFailures = 0;
// The failures that the program has seen and reported; -1 until it asks.
int s_nFailuresSeen = -1;

// The stream's write function: everything to descriptor 1. A failure is
// remembered and reported to the stream (errno kept), which sets its error
// flag and drops its buffer, so the bytes are not written again later.
ssize_t WriteOut(void*, const char* ipBytes, size_t iSize) {
  if (iSize == 0) return 0;
  s_bLineOpen = ipBytes[iSize - 1] != '\n';
  for (size_t done = 0; done < iSize;) {
    ssize_t written = ::write(STDOUT_FILENO, ipBytes + done, iSize - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      ++s_nFailures;
      return -1;
    }
    done += static_cast<size_t>(written);
  }
  return static_cast<ssize_t>(iSize);
}

// Last of the exit handlers: the output written after the program's own
// report (the end-of-run dump, the library's exit table) must not be lost
// silently either.
void CheckOutputAtExit() {
  if (s_nFailuresSeen < 0) return;  // the program ended before its report
  std::fflush(stdout);
  if (s_nFailures == s_nFailuresSeen) return;
  static const char kLine[] =
      "zynesc: status 1: standard output could not be written at the end of "
      "the run\n";
  [[maybe_unused]] ssize_t ignored =
      ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(1);
}

}  // namespace

void ZYNEscTrackStdout() {
  cookie_io_functions_t functions{};
  functions.write = WriteOut;
  FILE* pStream = fopencookie(nullptr, "w", functions);
  if (!pStream) return;  // stdout stays as it is, untracked
  std::setvbuf(pStream, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF,
               BUFSIZ);
  stdout = pStream;
  std::atexit(CheckOutputAtExit);
}

void ZYNEscEndOpenLine() {
  std::fflush(stdout);
  if (s_bLineOpen) std::fputc('\n', stdout);
}

bool ZYNEscStdoutFailed() {
  std::fflush(stdout);
  s_nFailuresSeen = s_nFailures;
  return s_nFailures > 0;
}
