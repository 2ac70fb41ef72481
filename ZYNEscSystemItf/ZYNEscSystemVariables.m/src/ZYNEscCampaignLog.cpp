// Activation variables: the campaign log, the run's decisions appended to
// ZYN_DECISION_LOG at the end of the run as JSON Lines.
#include "ZYNEscCampaignLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ZYNEscCampaignLogHooks.h"
#include "ZYNEscDecisionRecord.h"
#include "ZYNEscVariableDico.h"
#include "ZYNProcess.h"
#include "ZYNQuotedText.h"
#include "ZYNUtf8Text.h"

namespace {

// What the log needs while the run lasts; only built when it is on.
struct CampaignLogState {
  std::string _Path;
  std::optional<std::string> _RecordMode;
  std::optional<std::string> _RecordDir;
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
  s_pState = new CampaignLogState{Absolute(iPath),
                                  SettingValue("ZYN_RECORD_MODE"),
                                  SettingValue("ZYN_RECORD_DIR"),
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

// Appends iLines to the file in one write under its lock; a write that
// fails part way is cut back to the file's size before it. False, with
// errno, when it could not be written whole.
bool AppendLocked(const std::string& iPath, const std::string& iLines) {
  // Not blocking on a FIFO that nobody reads.
  const int fd =
      ::open(iPath.c_str(),
             O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return false;
  bool bWritten = false;
  int iError = 0;
  const int flags = ::fcntl(fd, F_GETFL);
  int iLock = -1;
  if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
    while ((iLock = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
  }
  if (iLock == 0) {
    struct stat before {};
    const bool bRegular = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    std::size_t done = 0;
    while (done < iLines.size()) {
      const ssize_t written =
          ::write(fd, iLines.data() + done, iLines.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        if (written == 0) errno = ENOSPC;
        break;
      }
      done += static_cast<std::size_t>(written);
    }
    bWritten = done == iLines.size();
    iError = errno;
    if (!bWritten && done > 0 && bRegular) {
      [[maybe_unused]] const int iCut = ::ftruncate(fd, before.st_size);
    }
  } else {
    iError = errno;
  }
  ::close(fd);  // releases the lock
  errno = iError;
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
    lines += "}\n";
    for (int iDico = 1; iDico <= iData._Dicos.Size(); ++iDico) {
      const auto& dico =
          *static_cast<const struct_EscVariableDico*>(iData._Dicos[iDico]);
      const std::string_view dicoName = iData._DicoNames[iDico].View();
      int nVariables = 0;
      for (int iPos = 1; iPos <= dico._Variables.Size(); ++iPos)
        if (!dico._Variables.IsNull(iPos)) ++nVariables;
      lines += "{\"record\":\"dictionary\"";
      AppendKey(lines, "dictionary");
      AppendJsonText(lines, dicoName);
      AppendKey(lines, "variables");
      lines += std::to_string(nVariables) + "}\n";
      dico._Decisions.ForEachKept(
          [&](const struct_EscVariableDico::Decision& iDecision) {
            AppendDecision(lines, dicoName,
                           dico._Variables.Name(iDecision._pEntry->Position()),
                           iDecision._Status,
                           ZYNEscReasonOf(iDecision._iPackedReason), false);
          });
    }
    for (const auto& [dicoName, varName, status] : iState._Overrides)
      AppendDecision(lines, dicoName, varName, status,
                     ZYNEscDecisionReason::Override, true);
    return lines;
  }
};

void ZYNEscCampaignLogReadSetting() { Start(ZYNGetEnv("ZYN_DECISION_LOG")); }

void ZYNEscUseCampaignLog(const char* iPath) { Start(iPath); }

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
  if (!AppendLocked(pState->_Path,
                    ZYNEscCampaignLogAccess::RunLines(iData, *pState))) {
    ++s_nFailures;
    const int iError = errno;
    std::fprintf(stderr, "ZYN_DECISION_LOG: cannot write %s: %s\n",
                 zyn::text::HexEscaped(pState->_Path,
                                       [](unsigned char c) {
                                         return zyn::text::IsControlByte(c);
                                       })
                     .c_str(),
                 std::strerror(iError));
  }
  delete pState;
}

int ZYNEscCampaignLogFailureCount() { return s_nFailures; }
