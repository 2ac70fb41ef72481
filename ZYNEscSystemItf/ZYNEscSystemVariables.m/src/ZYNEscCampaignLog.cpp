// Activation variables: the campaign log, the run's decisions appended to
// ZYN_DECISION_LOG at the end of the run as JSON Lines.
#include "ZYNEscCampaignLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ZYNByteCount.h"
#include "ZYNEscCampaignLog.h"
#include "ZYNEscCampaignLogHooks.h"
#include "ZYNEscDecisionRecord.h"
#include "ZYNEscDicoLoading.h"
#include "ZYNEscSharedMode.h"
#include "ZYNEscVariableDico.h"
#include "ZYNOutputFile.h"
#include "ZYNProcess.h"
#include "ZYNQuotedText.h"
#include "ZYNUtf8Text.h"

namespace {

// What the log needs while the run lasts; only built when it is on.
struct CampaignLogState {
  std::string _Path;
  std::optional<std::string> _RecordMode;
  std::optional<std::string> _RecordDir;
  std::optional<std::string> _RunLabel;  // ZYN_RUN_LABEL, when not empty
  // The decisions overrides gave: dictionary, variable, status.
  std::set<std::tuple<std::string, std::string, unsigned char>> _Overrides;
};

// Plain pointers and counts, constant-initialised: the library's only
// static initialisers stay its registration object and its variables data.
constinit CampaignLogState* s_pState = nullptr;
constinit int s_nFailures = 0;

std::optional<std::string> SettingValue(const char* iName) {
  if (const char* pValue = ZYNGetEnv(iName)) return std::string(pValue);
  return std::nullopt;
}

// iPath made absolute from the current folder, so that a later change of
// folder does not move the log.
std::string Absolute(const char* iPath) {
  if (iPath[0] == '/') return iPath;
  std::vector<char> folder(4096);
  while (!::getcwd(folder.data(), folder.size())) {
    if (errno != ERANGE) return iPath;
    folder.resize(folder.size() * 2);
  }
  return std::string(folder.data()) + "/" + iPath;
}

void Start(const char* iPath) {
  delete s_pState;
  s_pState = nullptr;
  if (!iPath || !*iPath) return;
  std::optional<std::string> label = SettingValue("ZYN_RUN_LABEL");
  if (label && label->empty()) label.reset();
  s_pState = new CampaignLogState{Absolute(iPath),
                                  SettingValue("ZYN_RECORD_MODE"),
                                  SettingValue("ZYN_RECORD_DIR"),
                                  std::move(label),
                                  {}};
}

// iText as a JSON string: quotes, backslashes and control bytes escaped, a
// byte that is not UTF-8 written as U+FFFD.
void AppendJsonText(std::string& ioOut, std::string_view iText) {
  ioOut += '"';
  zyn::text::AppendAsUtf8(ioOut, iText, [&ioOut](unsigned char c) {
    if (c == '"' || c == '\\') {
      ioOut += '\\';
      ioOut += static_cast<char>(c);
    } else if (c < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      ioOut += "\\u00";
      ioOut += kHex[c >> 4];
      ioOut += kHex[c & 15];
    } else {
      ioOut += static_cast<char>(c);
    }
  });
  ioOut += '"';
}

void AppendJsonTextOrNull(std::string& ioOut,
                          const std::optional<std::string>& iText) {
  if (iText)
    AppendJsonText(ioOut, *iText);
  else
    ioOut += "null";
}

void AppendKey(std::string& ioOut, const char* iKey) {
  ioOut += ",\"";
  ioOut += iKey;
  ioOut += "\":";
}

void AppendDecision(std::string& ioOut, std::string_view iDicoName,
                    std::string_view iVarName, int iStatus,
                    ZYNEscDecisionReason ieReason, bool ibOverride) {
  ioOut += "{\"record\":\"decision\"";
  AppendKey(ioOut, "dictionary");
  AppendJsonText(ioOut, iDicoName);
  AppendKey(ioOut, "variable");
  AppendJsonText(ioOut, iVarName);
  AppendKey(ioOut, "status");
  ioOut += std::to_string(iStatus);
  AppendKey(ioOut, "reason");
  AppendJsonText(ioOut, ZYNEscDecisionReasonName(ieReason));
  AppendKey(ioOut, "override");
  ioOut += ibOverride ? "true}\n" : "false}\n";
}

std::string UtcTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  char text[32] = "";
  if (::gmtime_r(&now, &parts))
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// How long a run waits for the log's lock, in milliseconds, unless
// ZYN_DECISION_LOG_LOCK_WAIT_MS says otherwise: long enough for other runs'
// appends, short enough that a reader holding the lock cannot stall runs.
constexpr std::uint64_t kDefaultLockWaitMs = 2000;
constexpr const char* kLockWaitSetting = "ZYN_DECISION_LOG_LOCK_WAIT_MS";

// The lock wait the setting gives; a value that is no number of
// milliseconds is said on standard error and the default is used.
std::uint64_t LockWaitMs() {
  const char* pValue = ZYNGetEnv(kLockWaitSetting);
  if (!pValue || !*pValue) return kDefaultLockWaitMs;
  if (std::optional<std::uint64_t> iMs = zyn::text::ParseByteCount(pValue))
    return *iMs;
  std::fprintf(stderr,
               "%s is %s, not a number of milliseconds: waiting %llu ms\n",
               kLockWaitSetting, zyn::text::Quoted(pValue).c_str(),
               static_cast<unsigned long long>(kDefaultLockWaitMs));
  return kDefaultLockWaitMs;
}

// Takes the exclusive lock of iFd, waiting at most iWaitMs; false with
// oReason set when it was not taken.
bool LockWithin(int iFd, std::uint64_t iWaitMs, std::string& oReason) {
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::milliseconds(std::min<std::uint64_t>(iWaitMs, 1ull << 40));
  for (;;) {
    if (::flock(iFd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      oReason = std::string("cannot lock it: ") + std::strerror(errno);
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      oReason = "its lock is held by another process (waited " +
                std::to_string(iWaitMs) + " ms, " + kLockWaitSetting + ")";
      return false;
    }
    ::usleep(10000);
  }
}

// Whether the file of iFd, iSize bytes long, ends with a line break (an
// empty file does): a run killed while appending leaves its last line cut.
bool EndsWithLineBreak(int iFd, off_t iSize) {
  if (iSize == 0) return true;
  char last = 0;
  return ::pread(iFd, &last, 1, iSize - 1) == 1 && last == '\n';
}

// Appends iLines to the log in one write under its lock (a line break first
// when the log's last line was cut short); a write that fails part way is
// cut back to the file's size before it. The log must be a regular file
// named without a link. False, with oReason, when it could not be written
// whole.
bool AppendLocked(const std::string& iPath, std::string_view iLines,
                  std::string& oReason) {
  const int fd = ZYNOpenOutputForAppend(iPath, oReason);
  if (fd < 0) return false;
  if (!LockWithin(fd, LockWaitMs(), oReason)) {
    ::close(fd);
    return false;
  }
  struct stat before {};
  if (::fstat(fd, &before) != 0) {
    oReason = std::strerror(errno);
    ::close(fd);
    return false;
  }
  std::string mended;
  if (!EndsWithLineBreak(fd, before.st_size)) {
    mended.reserve(iLines.size() + 1);
    mended += '\n';
    mended += iLines;
    iLines = mended;
  }
  std::size_t done = 0;
  while (done < iLines.size()) {
    const ssize_t written =
        ::write(fd, iLines.data() + done, iLines.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      oReason = std::strerror(written == 0 ? ENOSPC : errno);
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  const bool bWritten = done == iLines.size();
  if (!bWritten && done > 0) {
    [[maybe_unused]] const int iCut = ::ftruncate(fd, before.st_size);
  }
  ::close(fd);  // releases the lock
  return bWritten;
}

}  // namespace

// The variables data's own lists, read at the end of the run.
struct ZYNEscCampaignLogAccess {
  static std::string RunLines(const ZYNEscVariablesData& iData,
                              const CampaignLogState& iState) {
    std::string lines = "{\"record\":\"run\"";
    AppendKey(lines, "pid");
    lines += std::to_string(::getpid());
    AppendKey(lines, "time");
    AppendJsonText(lines, UtcTimeNow());
    AppendKey(lines, "program");
    AppendJsonText(lines, program_invocation_short_name);
    AppendKey(lines, "harness");
    lines += iData._iInODT == 1 ? "true" : "false";
    AppendKey(lines, "recordCapture");
    lines += iData._iRecordCapture == 1 ? "true" : "false";
    AppendKey(lines, "recordMode");
    AppendJsonTextOrNull(lines, iState._RecordMode);
    AppendKey(lines, "recordDir");
    AppendJsonTextOrNull(lines, iState._RecordDir);
    AppendKey(lines, "level");
    lines += std::to_string(iData._iMovraLevel);
    AppendKey(lines, "subLevel");
    lines += std::to_string(iData._iSubLevel);
    // The test the run belongs to, for coverage per test; a run without
    // one writes the record as before.
    if (iState._RunLabel) {
      AppendKey(lines, "label");
      AppendJsonText(lines, *iState._RunLabel);
    }
    lines += "}\n";
    for (int iDico = 1; iDico <= ZYNEscLoadedDicos::Count(iData); ++iDico) {
      const struct_EscVariableDico& dico = *ZYNEscLoadedDicos::At(iData, iDico);
      const std::string_view dicoName = ZYNEscLoadedDicos::NameAt(iData, iDico);
      int nVariables = 0;
      for (int iPos = 1; iPos <= dico._Variables.Size(); ++iPos)
        if (!dico._Variables.IsNull(iPos)) ++nVariables;
      lines += "{\"record\":\"dictionary\"";
      AppendKey(lines, "dictionary");
      AppendJsonText(lines, dicoName);
      AppendKey(lines, "variables");
      lines += std::to_string(nVariables) + "}\n";
      dico.ForEachDecision(
          [&](std::string_view iName, unsigned char iStatus, int iPacked) {
            AppendDecision(lines, dicoName, iName, iStatus,
                           ZYNEscReasonOf(iPacked), false);
          });
    }
    for (const auto& [dicoName, varName, status] : iState._Overrides)
      AppendDecision(lines, dicoName, varName, status,
                     ZYNEscDecisionReason::Override, true);
    return lines;
  }
};

void ZYNEscCampaignLogReadSetting() { Start(ZYNGetEnv("ZYN_DECISION_LOG")); }

void ZYNEscUseCampaignLog(const char* iPath) {
  const ZYNEscSharedLock sharedLock;
  Start(iPath);
}

void ZYNEscCampaignLogNoteOverride(const ZYNString& isDicoName,
                                   const ZYNString& isVarName,
                                   unsigned char iStatus) {
  if (!s_pState) return;
  s_pState->_Overrides.emplace(std::string(isDicoName.View()),
                               std::string(isVarName.View()), iStatus);
}

void ZYNEscCampaignLogWrite(const ZYNEscVariablesData& iData) {
  CampaignLogState* pState = s_pState;
  s_pState = nullptr;
  if (!pState) return;
  std::string reason;
  if (!AppendLocked(pState->_Path,
                    ZYNEscCampaignLogAccess::RunLines(iData, *pState),
                    reason)) {
    ++s_nFailures;
    std::fprintf(stderr, "ZYN_DECISION_LOG: cannot write %s: %s\n",
                 zyn::text::HexEscaped(pState->_Path,
                                       [](unsigned char c) {
                                         return zyn::text::IsControlByte(c);
                                       })
                     .c_str(),
                 reason.c_str());
  }
  delete pState;
}

bool ZYNEscAppendCampaignLog() {
  if (!s_pState) return true;
  ZYNEscVariablesData& data = ZYNEscVariablesManager::GetData();
  // The dump's decisions are the run's too.
  data.LaunchDump();
  const int nFailuresBefore = s_nFailures;
  ZYNEscCampaignLogWrite(data);
  return s_nFailures == nFailuresBefore;
}

int ZYNEscCampaignLogFailureCount() { return s_nFailures; }
