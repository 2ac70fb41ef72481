// Process services: environment, fatal stops, failed checks and the call
// log.
#include "ZYNProcess.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "ZYNOutputFile.h"
#include "ZYNPlatformCallLog.h"

#include "ZYNPlatformReport.h"

namespace {

std::atomic<void (*)(bool)> s_pOutputFlush{nullptr};

void FlushHeldOutput(bool ibAll) {
  if (void (*pFlush)(bool) = s_pOutputFlush.load(std::memory_order_acquire))
    pFlush(ibAll);
}

}  // namespace

namespace zyn::platform {

void WriteErrorLine(const std::string& iLine) {
  FlushHeldOutput(false);
  std::string line = iLine + "\n";
  const char* p = line.data();
  std::size_t iLeft = line.size();
  while (iLeft > 0) {
    ssize_t iWritten = ::write(STDERR_FILENO, p, iLeft);
    if (iWritten < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += iWritten;
    iLeft -= static_cast<std::size_t>(iWritten);
  }
}

const char* OrNull(const char* iText) { return iText ? iText : "(null)"; }

}  // namespace zyn::platform

using zyn::platform::OrNull;
using zyn::platform::WriteErrorLine;

namespace {

std::atomic<int> s_iCheckFailureCount{0};

// "PREFIX: TEXT (FILE:LINE)", the form of the fatal and check reports.
std::string CheckReport(const char* iPrefix, const char* iText,
                        const char* iFile, int iLine) {
  return std::string(iPrefix) + OrNull(iText) + " (" + OrNull(iFile) + ":" +
         std::to_string(iLine) + ")";
}

}  // namespace

const char* ZYNGetEnv(const char* iName) {
  return iName ? std::getenv(iName) : nullptr;
}

void ZYNFatalErrorSimple(const char* iText, const char* iFile, int iLine) {
  // What the process printed so far must not be lost with it.
  std::cout.flush();
  std::fflush(stdout);
  FlushHeldOutput(true);
  WriteErrorLine(CheckReport("ZYN FATAL ERROR: ", iText, iFile, iLine));
  ::_exit(ZYN_FATAL_EXIT_STATUS);
}

void ZYNSysCheckFailureSimple(const char* iText, const char* iFile, int iLine) {
  s_iCheckFailureCount.fetch_add(1, std::memory_order_relaxed);
  WriteErrorLine(CheckReport("ZYN CHECK FAILURE: ", iText, iFile, iLine));
}

void ZYNReturnFreeMemory() { malloc_trim(0); }

void ZYNAdviseHugePages(void* ipStart, std::size_t iSize) {
  // A refusal (no huge pages here) leaves ordinary pages: nothing to report.
  (void)madvise(ipStart, iSize, MADV_HUGEPAGE);
}

void ZYNSetOutputFlush(void (*ipFlush)(bool)) {
  s_pOutputFlush.store(ipFlush, std::memory_order_release);
}

int ZYNCheckFailureCount() {
  return s_iCheckFailureCount.load(std::memory_order_relaxed);
}

void ZYNLogPlatformCall(const char* iEntryPoint) {
  const char* pLogPath = std::getenv("ZYN_PLATFORM_CALL_LOG");
  if (!pLogPath || !*pLogPath || !iEntryPoint) return;
  // Called from static initialisers: leave errno as it was.
  int iSavedErrno = errno;
  // Never through a link planted at the log's name.
  std::string ignoredReason;
  int fd = ZYNOpenOutputForAppend(pLogPath, ignoredReason);
  if (fd >= 0) {
    std::string entry = std::string(iEntryPoint) + "\n";
    ssize_t iWritten = ::write(fd, entry.data(), entry.size());
    (void)iWritten;
    ::close(fd);
  }
  errno = iSavedErrno;
}
