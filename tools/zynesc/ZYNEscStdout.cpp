#include "ZYNEscStdout.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ZYNProcess.h"

namespace {

constexpr size_t kWriteOutAt = 64 * 1024;

// One buffer for the process. A mutex, since the library's exit code or a
// module's thread may print while zynesc writes.
struct Output {
  std::mutex _Mutex;
  int _iFd = STDOUT_FILENO;
  bool _bJson = false;
  bool _bLineBuffered = false;
  bool _bLineOpen = false;  // the last byte held or written is not '\n'
  std::string _Held;        // bytes not written out yet
  // The bytes of _Held up to zynesc's last line: what the library printed
  // after it belongs to the command still running, and waits for its
  // result line before what goes to standard error, as stdio's buffer made
  // it wait.
  size_t _nCommitted = 0;
  std::string _OpenLine;  // JSON: the library's line not ended yet
  // JSON: the library's lines since zynesc's last line, for the next
  // command's line to take.
  std::vector<std::string> _Pending;
  int _nFailures = 0;
  int _iLastErrno = 0;
  // The failures that the program has seen and reported; -1 until it asks.
  int _nFailuresSeen = -1;
};

Output& TheOutput() {
  // Immortal: used from exit handlers, after static destructors may run.
  static Output* s_pOutput = new Output;
  return *s_pOutput;
}

// Writes out the first inSize bytes of _Held. A failure is counted and the
// bytes dropped, so that they are not written again later.
void WriteHeld(Output& ioOut, size_t inSize) {
  const std::string& held = ioOut._Held;
  for (size_t done = 0; done < inSize;) {
    ssize_t written = ::write(ioOut._iFd, held.data() + done, inSize - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      ++ioOut._nFailures;
      ioOut._iLastErrno = written == 0 ? EIO : errno;
      break;
    }
    done += static_cast<size_t>(written);
  }
  ioOut._Held.erase(0, inSize);
  ioOut._nCommitted =
      inSize <= ioOut._nCommitted ? ioOut._nCommitted - inSize : 0;
}

void WriteHeld(Output& ioOut) { WriteHeld(ioOut, ioOut._Held.size()); }

void Hold(Output& ioOut, std::string_view isBytes) {
  if (isBytes.empty()) return;
  ioOut._Held.append(isBytes);
  ioOut._bLineOpen = isBytes.back() != '\n';
  if (ioOut._Held.size() >= kWriteOutAt ||
      (ioOut._bLineBuffered && isBytes.find('\n') != std::string_view::npos))
    WriteHeld(ioOut);
}

void HoldJsonLine(Output& ioOut, const nlohmann::ordered_json& iObject) {
  // Names and the library's texts are bytes, not always UTF-8: a byte that
  // is not is shown as U+FFFD rather than refused.
  std::string line = iObject.dump(
      -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  line += '\n';
  Hold(ioOut, line);
}

void HoldLibraryLine(Output& ioOut, std::string_view isLine) {
  HoldJsonLine(ioOut, {{"output", isLine}});
}

// JSON: the library's open line ended, among the pending ones.
void EndOpenLibraryLine(Output& ioOut) {
  if (ioOut._OpenLine.empty()) return;
  ioOut._Pending.push_back(std::move(ioOut._OpenLine));
  ioOut._OpenLine.clear();
}

// JSON: the library's lines that no command took, each an object of its
// own.
void HoldPendingLines(Output& ioOut) {
  EndOpenLibraryLine(ioOut);
  for (const std::string& line : ioOut._Pending) HoldLibraryLine(ioOut, line);
  ioOut._Pending.clear();
}

void Flush(Output& ioOut) {
  HoldPendingLines(ioOut);
  if (!ioOut._Held.empty()) WriteHeld(ioOut);
}

// The platform's, before its reports and its fatal stops.
void FlushForReport(bool ibAll) {
  if (ibAll) {
    ZYNEscFlushOutput();
    return;
  }
  ZYNEscFlushOutputUpToLastLine();
}

// The streams' functions.
ssize_t WriteStdout(void*, const char* ipBytes, size_t iSize) {
  ZYNEscWriteLibraryBytes({ipBytes, iSize});
  return static_cast<ssize_t>(iSize);
}

ssize_t WriteStderr(void*, const char* ipBytes, size_t iSize) {
  ZYNEscFlushOutputUpToLastLine();
  for (size_t done = 0; done < iSize;) {
    ssize_t written = ::write(STDERR_FILENO, ipBytes + done, iSize - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return done ? static_cast<ssize_t>(done) : -1;
    done += static_cast<size_t>(written);
  }
  return static_cast<ssize_t>(iSize);
}

FILE* OpenStream(ssize_t (*ipWrite)(void*, const char*, size_t)) {
  cookie_io_functions_t functions{};
  functions.write = ipWrite;
  FILE* pStream = fopencookie(nullptr, "w", functions);
  // Every printf reaches the buffer at once: the buffer alone decides when
  // bytes are written out.
  if (pStream) std::setvbuf(pStream, nullptr, _IONBF, 0);
  return pStream;
}

// Last of the exit handlers: the output written after the program's own
// report (the end-of-run dump, the library's exit table) must not be lost
// silently either.
void CheckOutputAtExit() {
  Output& out = TheOutput();
  std::lock_guard<std::mutex> lock(out._Mutex);
  Flush(out);
  if (out._nFailuresSeen < 0) return;  // the program ended before its report
  if (out._nFailures == out._nFailuresSeen) return;
  static const char kLine[] =
      "zynesc: status 1: standard output could not be written at the end of "
      "the run\n";
  [[maybe_unused]] ssize_t ignored =
      ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(1);
}

}  // namespace

void ZYNEscOpenOutput(int iFd, bool ibJson, bool ibLineBuffered) {
  Output& out = TheOutput();
  std::lock_guard<std::mutex> lock(out._Mutex);
  Flush(out);
  out._iFd = iFd;
  out._bJson = ibJson;
  out._bLineBuffered = ibLineBuffered;
  out._bLineOpen = false;
}

void ZYNEscTrackStdout(bool ibJson) {
  ZYNEscOpenOutput(STDOUT_FILENO, ibJson, isatty(STDOUT_FILENO));
  FILE* pOut = OpenStream(WriteStdout);
  FILE* pErr = OpenStream(WriteStderr);
  if (!pOut || !pErr) return;  // the streams stay as they are, untracked
  stdout = pOut;
  stderr = pErr;
  ZYNSetOutputFlush(FlushForReport);
  std::atexit(CheckOutputAtExit);
}

void ZYNEscWriteOwnLine(std::string_view isLine) {
  Output& out = TheOutput();
  std::lock_guard<std::mutex> lock(out._Mutex);
  if (out._bJson) {
    HoldPendingLines(out);
  } else if (out._bLineOpen) {
    out._Held += '\n';
  }
  out._Held.append(isLine);
  out._nCommitted = out._Held.size() + 1;
  Hold(out, "\n");
}

void ZYNEscWriteLibraryBytes(std::string_view isBytes) {
  Output& out = TheOutput();
  std::lock_guard<std::mutex> lock(out._Mutex);
  if (!out._bJson) {
    Hold(out, isBytes);
    return;
  }
  for (size_t eol; (eol = isBytes.find('\n')) != std::string_view::npos;) {
    out._OpenLine.append(isBytes.substr(0, eol));
    out._Pending.push_back(std::move(out._OpenLine));
    out._OpenLine.clear();
    isBytes.remove_prefix(eol + 1);
  }
  out._OpenLine.append(isBytes);
}

std::vector<std::string> ZYNEscTakeLibraryLines() {
  Output& out = TheOutput();
  std::lock_guard<std::mutex> lock(out._Mutex);
  EndOpenLibraryLine(out);
  std::vector<std::string> lines;
  lines.swap(out._Pending);
  return lines;
}

void ZYNEscFlushOutputUpToLastLine() {
  Output& out = TheOutput();
  std::lock_guard<std::mutex> lock(out._Mutex);
  if (out._nCommitted) WriteHeld(out, out._nCommitted);
}

void ZYNEscFlushOutput() {
  Output& out = TheOutput();
  std::lock_guard<std::mutex> lock(out._Mutex);
  Flush(out);
}

bool ZYNEscStdoutFailed() {
  Output& out = TheOutput();
  std::lock_guard<std::mutex> lock(out._Mutex);
  Flush(out);
  out._nFailuresSeen = out._nFailures;
  if (out._nFailures > 0) errno = out._iLastErrno;
  return out._nFailures > 0;
}
