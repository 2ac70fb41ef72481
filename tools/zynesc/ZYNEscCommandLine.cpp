#include "ZYNEscCommandLine.h"

#include "ZYNInt32Text.h"
#include "ZYNQuotedText.h"

namespace {

struct CommandShape {
  const char* _pName;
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
    {"check", ZYNEscCommandKind::Check, "FILE.json...", 1, true},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Shows a word of the user's in an error line, on one line.
std::string Shown(std::string_view iWord) { return zyn::text::Quoted(iWord); }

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

std::variant<ZYNEscCommand, ZYNEscUsageError> ZYNEscParseCommand(
    const std::vector<std::string>& iWords) {
  if (iWords.empty()) return ZYNEscUsageError{"no command"};
  // The library takes names as zero-terminated texts: a NUL byte would cut
  // the word short, and the command would name something else.
  for (size_t i = 0; i < iWords.size(); ++i)
    if (iWords[i].find('\0') != std::string::npos)
      return ZYNEscUsageError{"word " + std::to_string(i + 1) + " " +
                              Shown(iWords[i]) + " holds a NUL byte"};
  for (const CommandShape& shape : kCommands) {
    if (iWords[0] != shape._pName) continue;
    std::string usage = std::string("usage: ") + shape._pName +
                        (shape._nArgs ? " " : "") + shape._pArgs;
    size_t nGiven = iWords.size() - 1;
    if (shape._bMore ? nGiven < shape._nArgs : nGiven != shape._nArgs)
      return ZYNEscUsageError{std::string(shape._pName) + " takes " +
                              (shape._bMore ? "at least " : "") +
                              std::to_string(shape._nArgs) + " word" +
                              (shape._nArgs == 1 ? "" : "s") + ", got " +
                              std::to_string(nGiven) + " (" + usage + ")"};
    ZYNEscCommand command{shape._eKind, {iWords.begin() + 1, iWords.end()}, 0};
    if (shape._eKind == ZYNEscCommandKind::RecordVersion &&
        !zyn::text::ParseInt32(command._Args[1], command._iDefault,
                               zyn::text::PlusSign::Allowed))
      return ZYNEscUsageError{
          "record-version: DEFAULT must be a decimal "
          "32-bit integer, got " +
          Shown(command._Args[1]) + " (" + usage + ")"};
    return command;
  }
  return ZYNEscUsageError{"unknown command " + Shown(iWords[0]) +
                          " (zynesc --help lists the commands)"};
}

const char* ZYNEscCommandName(ZYNEscCommandKind ieKind) {
  for (const CommandShape& shape : kCommands)
    if (shape._eKind == ieKind) return shape._pName;
  return "";
}

std::variant<ZYNEscInvocation, ZYNEscUsageError> ZYNEscParseArguments(
    const std::vector<std::string>& iArgs) {
  ZYNEscInvocation invocation;
  auto first = iArgs.begin();
  if (first != iArgs.end() && *first == "--json") {
    invocation._bJson = true;
    ++first;
  }
  const std::vector<std::string> words(first, iArgs.end());
  using Mode = ZYNEscInvocation::Mode;
  if (words.empty() || words == std::vector<std::string>{"-"}) {
    invocation._eMode = Mode::Script;
  } else if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
    invocation._eMode = Mode::Help;
  } else if (words.size() == 1 && words[0] == "--version") {
    invocation._eMode = Mode::Version;
  } else if (words[0] == "record-diff") {
    // Its words are checked by the command itself, which has statuses of
    // its own.
    invocation._eMode = Mode::RecordDiff;
    invocation._RecordDiffArgs.assign(words.begin() + 1, words.end());
  } else {
    auto parsed = ZYNEscParseCommand(words);
    if (auto* pError = std::get_if<ZYNEscUsageError>(&parsed)) return *pError;
    invocation._eMode = Mode::Command;
    invocation._Command = std::move(std::get<ZYNEscCommand>(parsed));
  }
  return invocation;
}

std::string ZYNEscOneLineWord(std::string_view iWord) {
  return zyn::text::HexEscaped(iWord, [](unsigned char c) {
    return zyn::text::IsControlByte(c) || c == ' ' || c == '\\';
  });
}

std::variant<std::vector<ZYNEscCommand>, ZYNEscUsageError> ZYNEscParseScript(
    std::string_view iText) {
  std::vector<ZYNEscCommand> commands;
  int iLine = 0;
  while (!iText.empty()) {
    ++iLine;
    size_t eol = iText.find('\n');
    std::string_view line = iText.substr(0, eol);
    iText.remove_prefix(eol == std::string_view::npos ? iText.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] == '#') continue;
    auto parsed = ZYNEscParseCommand(ZYNEscSplitWords(line));
    if (auto* pError = std::get_if<ZYNEscUsageError>(&parsed))
      return ZYNEscUsageError{"line " + std::to_string(iLine) + ": " +
                              pError->_Text};
    commands.push_back(std::move(std::get<ZYNEscCommand>(parsed)));
  }
  return commands;
}

const char* ZYNEscHelpText() {
  return R"help(usage: zynesc [--json] COMMAND ARGS...
       zynesc [--json] [-]  read commands from standard input, one a line
       zynesc [--json] record-diff A B
       zynesc --help | --version

Asks the activation-variables system about dictionaries and prints, after
each command and after whatever the library printed for it, one line
"=> RESULT" on standard output, at the start of a line. With --json, each
command's result is one JSON object a line instead:
{"command": ..., "arguments": [...], "result": ...}.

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
  record-diff A B              what changed between two recordings (record
                               files or folders holding capture.ver), alone
                               on the command line: one line per name that
                               differs; status 0 same, 1 differ, 2 unreadable

On standard input, words are separated by blanks and the word "" stands for
the empty text; empty lines and lines starting with '#' are skipped. Every
line is checked before any is run. A dictionary that cannot be created or a
variable it does not hold is said on standard error, and the next command
runs.

Exit status: 0 when every command ran and found what it named; 1 when a
dictionary or variable was not found, a file was refused by check, standard
output could not be written, a store of the record failed, or the platform
reported a failed check or an unexpected error (the last line on standard
error says which); 2 for a usage error (nothing is run); the library's
fatal stops end the program with their own status (3).

Settings (environment variables):
  ZYN_DICTIONARY_PATH   ':'-separated folders searched, in order, for NAME.json
                        dictionaries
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
