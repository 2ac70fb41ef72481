#include "ZYNEscCommandLine.h"

#include <cstring>

#include "ZYNEscCloseName.h"
#include "ZYNInt32Text.h"
#include "ZYNQuotedText.h"

namespace {

struct CommandShape {
  std::string_view _Name;
  ZYNEscCommandKind _eKind;
  const char* _pArgs;  // shown in the usage line
  size_t _nArgs;
  bool _bMore = false;  // _nArgs words or more
};

constexpr CommandShape kCommands[] = {
    {"is-active", ZYNEscCommandKind::IsActive, "DICO VAR", 2},
    {"value", ZYNEscCommandKind::Value, "DICO VAR", 2},
    {"name", ZYNEscCommandKind::Name, "VAR", 1},
    {"reset", ZYNEscCommandKind::Reset, "DICO VAR", 2},
    {"reset-all", ZYNEscCommandKind::ResetAll, "DICO", 1},
    {"record-version", ZYNEscCommandKind::RecordVersion, "NAME DEFAULT", 2},
    {"launch-dump", ZYNEscCommandKind::LaunchDump, "", 0},
    {"list", ZYNEscCommandKind::List, "DICO", 1},
    {"explain", ZYNEscCommandKind::Explain, "DICO VAR", 2},
    {"check", ZYNEscCommandKind::Check, "[FILE.json...]", 0, true},
    {"which", ZYNEscCommandKind::Which, "DICO...", 1, true},
};

// Commands alone on the command line, checked by themselves.
constexpr const char* kOwnCommands[] = {"record-diff", "coverage"};

constexpr const char* kOptions[] = {"--json",    "--help", "-h",
                                    "--version", "-V",     "--"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Shows a word of the user's in an error line, on one line.
std::string Shown(std::string_view iWord) { return zyn::text::Quoted(iWord); }

// "; did you mean X?" when isWord is close to one of the names.
template <class Names>
std::string DidYouMean(std::string_view isWord, const Names& iNames) {
  std::vector<std::string> names(std::begin(iNames), std::end(iNames));
  std::optional<std::string> close =
      ZYNEscCloseName(std::string(isWord), names);
  return close ? ": did you mean " + *close + "?" : "";
}

std::string UnknownCommand(std::string_view isWord) {
  std::vector<std::string> names;
  for (const CommandShape& shape : kCommands) names.emplace_back(shape._Name);
  for (const char* pName : kOwnCommands) names.push_back(pName);
  return "unknown command " + Shown(isWord) + DidYouMean(isWord, names) +
         " (zynesc --help lists the commands)";
}

std::vector<std::string_view> Views(const std::vector<std::string>& iWords) {
  return {iWords.begin(), iWords.end()};
}

}  // namespace

std::vector<std::string> ZYNEscSplitWords(std::string_view iLine) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < iLine.size()) {
    while (i < iLine.size() && IsBlank(iLine[i])) ++i;
    if (i == iLine.size()) break;
    size_t start = i;
    while (i < iLine.size() && !IsBlank(iLine[i])) ++i;
    std::string_view word = iLine.substr(start, i - start);
    words.emplace_back(word == "\"\"" ? std::string_view() : word);
  }
  return words;
}

namespace {

// The library takes names as zero-terminated texts: a NUL byte would cut
// the word short, and the command would name something else.
std::string NulByteError(const std::string_view* ipWords, size_t inWords) {
  for (size_t i = 0; i < inWords; ++i)
    if (ipWords[i].find('\0') != std::string_view::npos)
      return "word " + std::to_string(i + 1) + " " + Shown(ipWords[i]) +
             " holds a NUL byte";
  return "";
}

// ZYNEscParseCommandInto for words known to hold no NUL byte.
std::string ParseWordsInto(const std::string_view* ipWords, size_t inWords,
                           ZYNEscCommand& ioCommand) {
  for (const CommandShape& shape : kCommands) {
    if (ipWords[0] != shape._Name) continue;
    size_t nGiven = inWords - 1;
    if (shape._bMore ? nGiven < shape._nArgs : nGiven != shape._nArgs)
      return std::string(shape._Name) + " takes " +
             (shape._bMore ? "at least " : "") + std::to_string(shape._nArgs) +
             " word" + (shape._nArgs == 1 ? "" : "s") + ", got " +
             std::to_string(nGiven) + " (usage: " + std::string(shape._Name) +
             (shape._pArgs[0] ? " " : "") + shape._pArgs + ")";
    ioCommand._eKind = shape._eKind;
    ioCommand._Args.resize(nGiven);
    for (size_t i = 0; i < nGiven; ++i) ioCommand._Args[i] = ipWords[i + 1];
    ioCommand._iDefault = 0;
    if (shape._eKind == ZYNEscCommandKind::RecordVersion &&
        !zyn::text::ParseInt32(ioCommand._Args[1], ioCommand._iDefault,
                               zyn::text::PlusSign::Allowed))
      return "record-version: DEFAULT must be a decimal 32-bit integer, got " +
             Shown(ioCommand._Args[1]) +
             " (usage: record-version NAME DEFAULT)";
    return "";
  }
  return UnknownCommand(ipWords[0]);
}

}  // namespace

std::string ZYNEscParseCommandInto(const std::string_view* ipWords,
                                   size_t inWords, ZYNEscCommand& ioCommand) {
  if (inWords == 0) return "no command";
  std::string error = NulByteError(ipWords, inWords);
  if (!error.empty()) return error;
  return ParseWordsInto(ipWords, inWords, ioCommand);
}

std::variant<ZYNEscCommand, ZYNEscUsageError> ZYNEscParseCommand(
    const std::vector<std::string>& iWords) {
  const std::vector<std::string_view> words = Views(iWords);
  ZYNEscCommand command{ZYNEscCommandKind::IsActive, {}, 0};
  std::string error =
      ZYNEscParseCommandInto(words.data(), words.size(), command);
  if (!error.empty()) return ZYNEscUsageError{std::move(error)};
  return command;
}

const char* ZYNEscCommandName(ZYNEscCommandKind ieKind) {
  for (const CommandShape& shape : kCommands)
    if (shape._eKind == ieKind) return shape._Name.data();
  return "";
}

std::variant<ZYNEscInvocation, ZYNEscUsageError> ZYNEscParseArguments(
    const std::vector<std::string>& iArgs) {
  using Mode = ZYNEscInvocation::Mode;
  ZYNEscInvocation invocation;
  bool bHelp = false;
  bool bVersion = false;
  size_t i = 0;
  for (; i < iArgs.size(); ++i) {
    const std::string& word = iArgs[i];
    if (word == "--") {
      ++i;
      break;
    }
    if (word.size() < 2 || word[0] != '-') break;  // "-" is standard input
    bool* pFlag = word == "--json"                      ? &invocation._bJson
                  : word == "--help" || word == "-h"    ? &bHelp
                  : word == "--version" || word == "-V" ? &bVersion
                                                        : nullptr;
    if (!pFlag)
      return ZYNEscUsageError{"unknown option " + Shown(word) +
                              DidYouMean(word, kOptions) +
                              " (zynesc --help lists the options)"};
    if (*pFlag)
      return ZYNEscUsageError{"option " + Shown(word) + " given twice"};
    *pFlag = true;
  }
  const std::vector<std::string> words(iArgs.begin() + i, iArgs.end());
  if (bHelp || bVersion) {
    if (bHelp && bVersion)
      return ZYNEscUsageError{"--help and --version go alone"};
    if (!words.empty())
      return ZYNEscUsageError{std::string(bHelp ? "--help" : "--version") +
                              " takes no command, got " + Shown(words[0])};
    invocation._eMode = bHelp ? Mode::Help : Mode::Version;
    return invocation;
  }
  if (words.empty() || words == std::vector<std::string>{"-"}) {
    invocation._eMode = Mode::Script;
  } else if (words[0] == "record-diff") {
    // Its words are checked by the command itself, which has statuses of
    // its own.
    invocation._eMode = Mode::RecordDiff;
    invocation._RecordDiffArgs.assign(words.begin() + 1, words.end());
  } else if (words[0] == "coverage") {
    invocation._eMode = Mode::Coverage;
    invocation._CoverageArgs.assign(words.begin() + 1, words.end());
  } else {
    auto parsed = ZYNEscParseCommand(words);
    if (auto* pError = std::get_if<ZYNEscUsageError>(&parsed)) return *pError;
    invocation._eMode = Mode::Command;
    invocation._Command = std::move(std::get<ZYNEscCommand>(parsed));
  }
  return invocation;
}

bool ZYNEscArgumentsAskJson(int iArgc, char** ipArgv) {
  if (iArgc < 1 || !ipArgv) return false;
  auto parsed = ZYNEscParseArguments({ipArgv + 1, ipArgv + iArgc});
  const auto* pInvocation = std::get_if<ZYNEscInvocation>(&parsed);
  return pInvocation && pInvocation->_bJson;
}

ZYNEscScriptLines::Kind ZYNEscScriptLines::Read(std::string_view iLine,
                                                ZYNEscCommand& ioCommand,
                                                std::string& oError) {
  ++m_iLine;
  if (!iLine.empty() && iLine.back() == '\r') iLine.remove_suffix(1);
  m_Words.clear();
  size_t first = 0;
  while (first < iLine.size() && IsBlank(iLine[first])) ++first;
  if (first == iLine.size() || iLine[first] == '#') return Kind::Skipped;
  // Most lines hold no tab: their words end at the next space, which
  // memchr finds.
  const bool bTabs = iLine.find('\t', first) != std::string_view::npos;
  const char* pLine = iLine.data();
  for (size_t i = first; i < iLine.size();) {
    while (i < iLine.size() && IsBlank(pLine[i])) ++i;
    if (i == iLine.size()) break;
    size_t end = i;
    if (bTabs) {
      while (end < iLine.size() && !IsBlank(pLine[end])) ++end;
    } else {
      const void* pSpace = std::memchr(pLine + i, ' ', iLine.size() - i);
      end = pSpace ? static_cast<const char*>(pSpace) - pLine : iLine.size();
    }
    std::string_view word = iLine.substr(i, end - i);
    m_Words.push_back(word == "\"\"" ? std::string_view() : word);
    i = end;
  }
  oError = iLine.find('\0', first) == std::string_view::npos
               ? ParseWordsInto(m_Words.data(), m_Words.size(), ioCommand)
               : NulByteError(m_Words.data(), m_Words.size());
  if (oError.empty()) return Kind::Command;
  oError = "line " + std::to_string(m_iLine) + ": " + oError;
  return Kind::Refused;
}

std::string ZYNEscOneLineWord(std::string_view iWord) {
  return zyn::text::OneLineName(iWord);
}

std::variant<std::vector<ZYNEscCommand>, ZYNEscUsageError> ZYNEscParseScript(
    std::string_view iText) {
  std::vector<ZYNEscCommand> commands;
  ZYNEscScriptLines lines;
  ZYNEscCommand command{ZYNEscCommandKind::IsActive, {}, 0};
  std::string error;
  while (!iText.empty()) {
    size_t eol = iText.find('\n');
    std::string_view line = iText.substr(0, eol);
    iText.remove_prefix(eol == std::string_view::npos ? iText.size() : eol + 1);
    switch (lines.Read(line, command, error)) {
      case ZYNEscScriptLines::Kind::Skipped:
        break;
      case ZYNEscScriptLines::Kind::Command:
        commands.push_back(command);
        break;
      case ZYNEscScriptLines::Kind::Refused:
        return ZYNEscUsageError{error};
    }
  }
  return commands;
}

const char* ZYNEscHelpText() {
  return R"help(usage: zynesc [OPTIONS] [--] COMMAND ARGS...
       zynesc [OPTIONS] [--] [-]  read commands from standard input, one a line
       zynesc [--json] record-diff A B
       zynesc [--json] coverage [--html FILE] LOG... [--dictionaries [DICO...]]
       zynesc --help | --version

Asks the activation-variables system about dictionaries and prints, after
each command and after whatever the library printed for it, one line
"=> RESULT" on standard output, at the start of a line.

Options (in any order, before the command; "--" ends them):
  --json         every line of standard output is one JSON object: each
                 command's result {"command": ..., "arguments": [...],
                 "result": ...}, and each line the library printed
                 {"output": LINE}
  --help, -h     these lines
  --version, -V  the version of zynesc and of the loaded library

Commands:
  is-active DICO VAR           the status of VAR in DICO (0 inactive, else active)
  value DICO VAR               TRUE or FALSE
  name VAR                     the variable's name behind a '$'
  reset DICO VAR               forget one decision: S_OK, S_FALSE, E_INVALIDARG, E_FAIL
  reset-all DICO               forget every decision of DICO (same codes)
  record-version NAME DEFAULT  the recorded version of NAME (DEFAULT: 32-bit integer)
  launch-dump                  launch the pending end-of-run dump: done
  list DICO                    is-active for each variable of DICO, in its order:
                               one line "=> NAME STATUS" each; "=> none" when
                               DICO cannot be created, "=> empty" when it has
                               no variables
  explain DICO VAR             is-active, then why: "=> STATUS REASON (variable
                               level L sub-level S, current level C)"
  check FILE.json...           check dictionary files without loading them:
                               "=> fault: ..." and "=> warning: ..." lines,
                               then "=> FILE accepted" or "=> FILE refused"
  check                        the same for every *.json on ZYN_DICTIONARY_PATH,
                               "=> FILE shadowed by FILE2" before a file that
                               an earlier folder's file of the same name hides
  which DICO...                where each dictionary comes from: "=> DICO file
                               PATH", "=> DICO module PATH" or "=> DICO factory"
                               (registered in the process), then "=> DICO
                               shadows PATH" for each file it hides; "=> DICO
                               none" (status 1) when nothing provides it
  record-diff A B              what changed between two recordings (record
                               files or folders holding capture.ver), alone
                               on the command line: one line per name that
                               differs; status 0 same, 1 differ, 2 unreadable
  coverage LOG...              what the decision logs of ZYN_DECISION_LOG
                               (files or folders of them) say: per variable,
                               the runs that asked it, its active and
                               inactive counts and reasons; --dictionaries
                               [DICO...] adds the variables no run asked
                               (default: every dictionary of
                               ZYN_DICTIONARY_PATH); --html FILE writes a
                               page with sortable tables; status 0 read, 1 a
                               dictionary not found, 2 unreadable

On standard input, words are separated by blanks and the word "" stands for
the empty text; empty lines and lines starting with '#' are skipped. Each
line runs as soon as it is read; a bad line ends the run (status 2) after
the lines before it ran. A dictionary that cannot be created or a variable
it does not hold is said on standard error, and the next command runs.
Standard output is written at each line end on a terminal, in blocks
otherwise, and always before zynesc waits for input or anything is written
on standard error.

Warnings on standard error ("zynesc: warning: ..."): a setting that cannot
work (ZYN_RECORD_MODE without TSW_ODT_IN, a software level of 0), a value
such as 0, false, off or no that activated a variable or a global variable
(any non-empty value does), and an ESC_DUMP_VAR_REPORT_AT_END naming a
dictionary the run never loaded.

Exit status: 0 when every command ran and found what it named; 1 when a
dictionary or variable was not found, a file was refused by check, which
found nothing for a name, standard input could not be read, standard output
could not be written, a store of the record failed, the run could not be
appended to the decision log, or the platform reported a failed check or an
unexpected error (the last line on standard error says which); 2 for a usage error (the command line runs nothing; a script stops
at its bad line); the library's fatal stops end the program with their own
status (3).

Settings (environment variables):
  ZYN_DICTIONARY_PATH   ':'-separated folders searched, in order, for NAME.json
                        dictionaries
  ZYN_DICTIONARY_MAX_BYTES  largest dictionary file read, in bytes (default
                        1073741824, 1 GiB); a larger one is refused unread
  ZYN_COMPONENT_PATH    ':'-separated folders searched for component modules
                        NAME.so, before the installation's components folder
  ZYN_NO_DEFAULT_COMPONENTS  set, not empty: the installation's components
                        folder is not searched
  ZYN_SOFTWARE_LEVEL    software level, L or L.S (default: the build's level);
                        a level of 0 stops the library
  ZYN_RECORD_MODE       capture or replay: turns the record/replay service on
                        (only under TSW_ODT_IN)
  ZYN_RECORD_DIR        folder of the record file capture.ver (default: .)
  ZYN_RECORD_SYNC       each (default): a store returns once on disk; end: one
                        sync at the end of the capture (a crash keeps a prefix)
  ZYN_ESC_DUMP_FILE     file the dump report is written to (default: stdout)
  ZYN_COLLEC_SORT_CHECK 1 checks the platform's sorts against qsort
  ZYN_PLATFORM_CALL_LOG file the platform logs its load-time entry points to
  ZYN_DECISION_LOG      file the library appends the run's decisions to, as
                        JSON Lines, at the end of the run (see coverage)
  TSW_ODT_IN            set: the run is under the test harness (traces,
                        record/replay of statuses)
  ZYNRECORDCAPTURE      set: the run records a test scenario (strict checks)
  ZYNESCVARIABLE_SIMULNEXTLEVEL  under the harness, run as the next level
                        ("fd": the next sub-level)
  ESC_DUMP_VAR_REPORT_AT_END     dictionary whose decisions are dumped at
                        the end of the run
  ZYNEscOnlyGA<DICO>    set: only the level decides DICO's level variables
  VAR, VAR_Deactivated, NO_VAR   a variable's own value activates it; the
                        other two deactivate it
)help";
}
