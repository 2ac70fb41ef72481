#include "ZYNEscStdout.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Written from the stream's write function only.
bool s_bLineOpen = false;
bool s_bFailed = false;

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
      s_bFailed = true;
      return -1;
    }
    done += static_cast<size_t>(written);
  }
  return static_cast<ssize_t>(iSize);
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
}

void ZYNEscEndOpenLine() {
  std::fflush(stdout);
  if (s_bLineOpen) std::fputc('\n', stdout);
}

bool ZYNEscStdoutFailed() {
  if (std::fflush(stdout) != 0) s_bFailed = true;
  return s_bFailed || std::ferror(stdout);
}
