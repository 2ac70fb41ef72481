// What zynesc does before any shared library starts: the library reads its
// settings and may stop while it loads, and may print while it loads, so
// zynesc's warnings and the tracking of standard output cannot wait for
// main() or for zynesc's own static objects (those start after the
// libraries'). An executable's pre-initialisation functions run first.
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <string>

#include "ZYNEscCommandLine.h"
#include "ZYNEscSettingsWarnings.h"
#include "ZYNEscStdout.h"

namespace {

char** s_ppEnvironment = nullptr;

// The setting's value in the environment zynesc was started with.
const char* ReadSetting(const char* iName) {
  const size_t nName = std::strlen(iName);
  for (char** pp = s_ppEnvironment; pp && *pp; ++pp)
    if (std::strncmp(*pp, iName, nName) == 0 && (*pp)[nName] == '=')
      return *pp + nName + 1;
  return nullptr;
}

void StartEarly(int iArgc, char** ipArgv, char** ipEnvironment) {
  s_ppEnvironment = ipEnvironment;
  // A write beyond the file-size limit (ulimit -f) then fails with EFBIG,
  // as on a full disk, and is said and counted as such, instead of the
  // signal ending zynesc without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  // Straight to the descriptor: standard error is unbuffered anyway, and
  // this keeps the lines ahead of anything the libraries print.
  for (const std::string& warning :
       ZYNEscSettingsWarnings(ReadSetting, ZYN_DEFAULT_SOFTWARE_LEVEL)) {
    std::string line = "zynesc: warning: " + warning + "\n";
    [[maybe_unused]] ssize_t ignored =
        ::write(STDERR_FILENO, line.data(), line.size());
  }
  ZYNEscTrackStdout(ZYNEscArgumentsAskJson(iArgc, ipArgv));
}

__attribute__((used, section(".preinit_array"))) void (*const s_pStartEarly)(
    int, char**, char**) = StartEarly;

}  // namespace
