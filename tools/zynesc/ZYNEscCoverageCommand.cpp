#include "ZYNEscCoverageCommand.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <set>
#include <thread>

#include "ZYNByteCount.h"
#include "ZYNComponentRegistry.h"
#include "ZYNEscCampaignLog.h"
#include "ZYNEscCommandLine.h"
#include "ZYNEscCommandTable.h"
#include "ZYNEscCounted.h"
#include "ZYNEscCoverage.h"
#include "ZYNEscCoverageBaseline.h"
#include "ZYNEscCoverageHtml.h"
#include "ZYNEscCoverageLines.h"
#include "ZYNEscDictionaryFolders.h"
#include "ZYNEscLineReader.h"
#include "ZYNEscMisses.h"
#include "ZYNEscResultWriter.h"
#include "ZYNEscStdout.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNOutputFile.h"
#include "ZYNQuotedText.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRead = 0;
constexpr int kMissing = 1;  // also: something lost, with --fail-on-regression
constexpr int kTrouble = 2;

// The longest line of a log read: a decision record is a few hundred bytes.
constexpr std::size_t kMaxLogLine = 16 * 1024 * 1024;
// How long a log's lock is waited for, a run appending to it holding it,
// unless ZYN_DECISION_LOG_LOCK_WAIT_MS says otherwise (as for the runs).
constexpr std::uint64_t kDefaultLockWaitMs = 2000;
constexpr const char kLockWaitSetting[] = "ZYN_DECISION_LOG_LOCK_WAIT_MS";

// The lock wait the setting gives; a value that is no number of
// milliseconds is said on standard error and the default is used.
std::uint64_t LockWaitMs() {
  const char* pValue = std::getenv(kLockWaitSetting);
  if (!pValue || !*pValue) return kDefaultLockWaitMs;
  if (const std::optional<std::uint64_t> iMs =
          zyn::text::ParseByteCount(pValue))
    return *iMs;
  std::fprintf(stderr,
               "zynesc: coverage: %s is %s, not a number of milliseconds: "
               "waiting %llu ms\n",
               kLockWaitSetting, zyn::text::Quoted(pValue).c_str(),
               static_cast<unsigned long long>(kDefaultLockWaitMs));
  return kDefaultLockWaitMs;
}

// The command's words, as the command line's reading checked them against
// the command's row of the command table.
struct CoverageArgs {
  bool _bJson = false;
  std::string _HtmlFile;  // empty: no page
  ZYNEscCoverageView _View;
  std::vector<std::string> _Baselines;  // --baseline, each a log or folder
  bool _bFailOnRegression = false;
  std::vector<std::string> _Logs;
  bool _bDictionaries = false;
  std::vector<std::string> _DictionaryNames;  // empty: all on the path
};

CoverageArgs ArgsOf(const ZYNEscCommand& iCommand, bool ibJson) {
  CoverageArgs args;
  args._bJson = ibJson || iCommand.Has("--json");
  const std::vector<std::string> html = iCommand.Values("--html");
  if (!html.empty()) args._HtmlFile = html.back();
  args._View._bByLabel = iCommand.Has("--by-label");
  args._Baselines = iCommand.Values("--baseline");
  args._bFailOnRegression = iCommand.Has("--fail-on-regression");
  args._Logs = iCommand._Args;
  args._bDictionaries = iCommand.Has("--dictionaries");
  args._DictionaryNames = iCommand.Values("--dictionaries");
  return args;
}

// The files a word names: itself, or every regular file under the folder
// it names, sorted by path.
std::vector<std::string> LogFiles(const std::string& iWord) {
  std::error_code error;
  if (!fs::is_directory(iWord, error)) return {iWord};
  std::vector<std::string> files;
  for (fs::recursive_directory_iterator it(iWord, error), end;
       !error && it != end; it.increment(error))
    if (it->is_regular_file(error)) files.push_back(it->path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// Takes a shared lock of the open log, so that no run appends while its size
// is read, waiting at most iWaitMs; false with errno when it cannot.
bool LockShared(int iFd, std::uint64_t iWaitMs) {
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::milliseconds(std::min<std::uint64_t>(iWaitMs, 1ull << 40));
  for (;;) {
    if (::flock(iFd, LOCK_SH | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      errno = EWOULDBLOCK;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Says that iPath cannot be read (at line iLine when given), and why; false.
bool CannotRead(ZYNEscFaults& ioFaults, const std::string& iPath,
                const std::string& iWhy,
                std::optional<std::int64_t> iLine = std::nullopt) {
  ioFaults.Say("cannot read " + ZYNEscOneLineWord(iPath) +
               (iLine ? ", line " + std::to_string(*iLine) : "") + ": " + iWhy);
  return false;
}

// Reads one log into ioCoverage a line at a time, up to its size under a
// shared lock; false, with one line in ioFaults naming the file (and the
// line), when it cannot be read or parsed. Only a regular file is read: a FIFO
// or a device could block or never end.
bool ReadLogFile(const std::string& iPath, ZYNEscCoverage& ioCoverage,
                 ZYNEscFaults& ioFaults) {
  const int fd =
      ::open(iPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return CannotRead(ioFaults, iPath, std::strerror(errno));
  struct FdCloser {
    int _Fd;
    ~FdCloser() { ::close(_Fd); }
  } closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0)
    return CannotRead(ioFaults, iPath, std::strerror(errno));
  if (!S_ISREG(status.st_mode))
    return CannotRead(ioFaults, iPath, "not a regular file");
  // Runs append whole under an exclusive lock: the size seen under a shared
  // one ends after a whole run. Only that much is read, and the lock is let
  // go at once, so that a long read never makes a run wait for its append.
  const std::uint64_t iWaitMs = LockWaitMs();
  if (!LockShared(fd, iWaitMs))
    return CannotRead(
        ioFaults, iPath,
        errno == EWOULDBLOCK
            ? "locked by a run appending to it for more than " +
                  std::to_string(iWaitMs) + " ms (" + kLockWaitSetting + ")"
            : std::string("cannot lock it: ") + std::strerror(errno));
  const bool bSized = ::fstat(fd, &status) == 0;
  const int iSizeError = errno;
  ::flock(fd, LOCK_UN);
  if (!bSized) return CannotRead(ioFaults, iPath, std::strerror(iSizeError));
  // A file of the system (/proc) says 0 whatever it holds: read to its end.
  const auto end = status.st_size > 0
                       ? static_cast<std::uint64_t>(status.st_size)
                       : std::numeric_limits<std::uint64_t>::max();
  ZYNEscLineReader reader(fd, nullptr, kMaxLogLine);
  ioCoverage.BeginLog(iPath);
  std::string_view line;
  std::int64_t iLine = 0, iFaultLine = 0;
  std::uint64_t offset = 0;  // where the next line starts
  std::string fault;
  try {
    while (offset < end && reader.Next(line)) {
      ++iLine;
      offset += line.size() + 1;
      if (!ioCoverage.ReadLine(line, iFaultLine, fault))
        return CannotRead(ioFaults, iPath, fault, iFaultLine);
    }
  } catch (const std::bad_alloc&) {
    return CannotRead(ioFaults, iPath,
                      "out of memory at line " + std::to_string(iLine + 1));
  }
  if (!reader.Error().empty())
    return CannotRead(ioFaults, iPath, reader.Error());
  if (reader.LineTooLong())
    return CannotRead(
        ioFaults, iPath,
        "a line longer than " + std::to_string(kMaxLogLine) + " bytes",
        iLine + 1);
  ioCoverage.EndLog();
  return true;
}

// Reads the logs the words name into ioCoverage; false when one could not be
// read (each said in ioFaults).
bool ReadLogs(const std::vector<std::string>& iWords,
              ZYNEscCoverage& ioCoverage, ZYNEscFaults& ioFaults) {
  bool bAllRead = true;
  for (const std::string& word : iWords)
    for (const std::string& path : LogFiles(word))
      bAllRead = ReadLogFile(path, ioCoverage, ioFaults) && bAllRead;
  return bAllRead;
}

// Says, on one line, how many lines of a campaign's logs were skipped.
void SaySkipped(const char* isWhich, const ZYNEscCampaignRuns& iCampaign) {
  if (!iCampaign._nSkippedLines) return;
  std::fprintf(stderr,
               "zynesc: coverage: %s%s skipped, cut short by a run that "
               "ended while appending (the first: %s, line %lld)\n",
               isWhich,
               ZYNEscCounted(iCampaign._nSkippedLines, "line", "lines").c_str(),
               ZYNEscOneLineWord(iCampaign._FirstSkippedLog).c_str(),
               static_cast<long long>(iCampaign._iFirstSkippedLine));
}

// The names NAME of the files NAME.json in the folders of
// ZYN_DICTIONARY_PATH, each once, sorted.
std::vector<std::string> DictionariesOnPath() {
  std::set<std::string> names;
  for (const ZYNEscDictionaryFolder& folder : ZYNEscDictionaryFolders())
    for (const ZYNEscJsonEntry& entry : folder._Entries)
      if (fs::is_regular_file(entry._Status)) names.insert(entry._Name);
  return {names.begin(), names.end()};
}

// Gives ioCoverage the variables of each named dictionary, as the library
// loads it; false when one cannot be created (said on standard error).
bool AddDictionaries(const std::vector<std::string>& iNames,
                     ZYNEscCoverage& ioCoverage) {
  bool bAllFound = true;
  for (const std::string& name : iNames) {
    ZYNListValZYNString names;
    if (FAILED(ZYNEscVariablesManager::GetVariableNames(name.c_str(), names))) {
      std::fprintf(stderr, "zynesc: coverage: %s\n",
                   ZYNEscDictionaryMissText(name).c_str());
      bAllFound = false;
      continue;
    }
    std::vector<std::string> variables;
    for (int i = 1; i <= names.Size(); ++i)
      variables.emplace_back(names[i].ConvertToChar());
    ioCoverage.SetDictionaryVariables(name, variables);
  }
  return bAllFound;
}

// Writes the page to the file iPath (replaced whole, never through a link
// at its name); false with a line in ioFaults when it fails.
bool WritePage(const std::string& iPath, const std::string& iPage,
               ZYNEscFaults& ioFaults) {
  std::string reason;
  const bool bWritten = ZYNReplaceOutputFile(iPath, iPage, reason);
  if (!bWritten)
    ioFaults.Say("cannot write " + ZYNEscOneLineWord(iPath) + ": " + reason);
  return bWritten;
}

// Writes the lines as zynesc's own on standard output; false with a line on
// standard error when they could not be written.
bool WriteLines(const std::vector<std::string>& iLines) {
  for (const std::string& line : iLines) ZYNEscWriteOwnLine(line);
  if (!ZYNEscStdoutFailed()) return true;
  std::fprintf(stderr,
               "zynesc: coverage: standard output cannot be written: %s\n",
               std::strerror(errno));
  return false;
}

}  // namespace

namespace {

int RunCoverage(const ZYNEscCommand& iCommand, bool ibJson) {
  const CoverageArgs args = ArgsOf(iCommand, ibJson);
  // What the table's options cannot say: a comparison needs its baseline.
  ZYNEscFaults faults("coverage");
  if (args._bFailOnRegression && args._Baselines.empty()) {
    faults.Say(
        "--fail-on-regression needs --baseline (usage: zynesc [--json] "
        "coverage " +
        ZYNEscUsageWords(*iCommand._pRow) + ")");
    if (args._bJson)
      ZYNEscWriteCommandErrorJson(iCommand,
                                  faults.Error(ZYNEscErrorCode::kBadArguments));
    return kTrouble;
  }
  ZYNEscCoverage coverage, baseline;
  const bool bAllRead = ReadLogs(args._Logs, coverage, faults);
  if (!ReadLogs(args._Baselines, baseline, faults) || !bAllRead) {
    if (args._bJson)
      ZYNEscWriteCommandErrorJson(
          iCommand, faults.Error(ZYNEscErrorCode::kFileUnreadable));
    return kTrouble;
  }
  bool bAllFound = true;
  if (args._bDictionaries)
    bAllFound =
        AddDictionaries(args._DictionaryNames.empty() ? DictionariesOnPath()
                                                      : args._DictionaryNames,
                        coverage);
  ZYNEscCoverageReport report = coverage.Report();
  if (!args._Baselines.empty())
    ZYNEscCompareWithBaseline(baseline.Report(), report);
  SaySkipped("", report._Campaign);
  if (report._Baseline) SaySkipped("baseline: ", report._Baseline->_Campaign);
  const ZYNEscCoverageView& view = args._View;
  if (!args._HtmlFile.empty()) {
    if (!WritePage(args._HtmlFile, ZYNEscCoverageHtmlPage(report, view),
                   faults)) {
      if (args._bJson)
        ZYNEscWriteCommandErrorJson(
            iCommand, faults.Error(ZYNEscErrorCode::kFileUnwritable));
      return kTrouble;
    }
  } else if (!WriteLines(args._bJson ? ZYNEscCoverageJsonLines(report, view)
                                     : ZYNEscCoverageTextLines(report, view))) {
    return kTrouble;
  }
  bool bLost = false;
  if (args._bFailOnRegression && report._Baseline->_nLost) {
    bLost = true;
    std::fprintf(stderr,
                 "zynesc: coverage: %s against the baseline "
                 "(--fail-on-regression)\n",
                 ZYNEscCounted(report._Baseline->_nLost, "variable lost",
                               "variables lost")
                     .c_str());
  }
  return bAllFound && !bLost ? kRead : kMissing;
}

}  // namespace

int ZYNEscRunCoverage(const ZYNEscCommand& iCommand, bool ibJson) {
  // Reading a campaign's logs is not a run of the campaign.
  ZYNEscUseCampaignLog(nullptr);
  try {
    return RunCoverage(iCommand, ibJson);
  } catch (const std::bad_alloc&) {
    // A line in a log names the file itself; here the report outgrew memory.
    std::fprintf(stderr, "zynesc: coverage: out of memory making the report\n");
    return kTrouble;
  }
}
