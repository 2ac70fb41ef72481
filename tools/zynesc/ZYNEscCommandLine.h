// Reading zynesc commands, from the program's arguments or from a script
// (one command a line). Free of the library, so that a fuzzer can drive it.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class ZYNEscCommandKind {
  IsActive,       // is-active DICO VAR
  Value,          // value DICO VAR
  Name,           // name VAR
  Reset,          // reset DICO VAR
  ResetAll,       // reset-all DICO
  RecordVersion,  // record-version NAME DEFAULT
  LaunchDump,     // launch-dump
  List,           // list DICO
  Explain,        // explain DICO VAR
  Check,          // check [FILE.json...]
  Which           // which DICO...
};

// One validated command.
struct ZYNEscCommand {
  ZYNEscCommandKind _eKind;
  std::vector<std::string> _Args;  // the words after the command's name
  int _iDefault = 0;               // record-version's DEFAULT
};

// Why a command or a script was refused: one line for the user.
struct ZYNEscUsageError {
  std::string _Text;
};

// How the program was asked to run, from its arguments: options in any
// order (--json, --help or -h, --version or -V), "--" ending them, then
// nothing or "-" (commands from standard input), record-diff or coverage and
// its words, or one command.
struct ZYNEscInvocation {
  enum class Mode { Help, Version, Script, Command, RecordDiff, Coverage };
  Mode _eMode = Mode::Script;
  bool _bJson = false;                       // --json: results as JSON objects
  ZYNEscCommand _Command{};                  // the command of Mode::Command
  std::vector<std::string> _RecordDiffArgs;  // the words after "record-diff"
  std::vector<std::string> _CoverageArgs;    // the words after "coverage"
};

// Splits a line into words at blanks (spaces and tabs); the word `""`
// stands for the empty text.
std::vector<std::string> ZYNEscSplitWords(std::string_view iLine);

// Validates one command given as words (name first). An unknown name
// suggests the command it is close to.
std::variant<ZYNEscCommand, ZYNEscUsageError> ZYNEscParseCommand(
    const std::vector<std::string>& iWords);

// The same into ioCommand, whose texts keep their room from one call to the
// next (a script's loop allocates nothing per line): "" when accepted, else
// why not.
std::string ZYNEscParseCommandInto(const std::string_view* ipWords,
                                   size_t inWords, ZYNEscCommand& ioCommand);

// The command's name as the user writes it ("is-active").
const char* ZYNEscCommandName(ZYNEscCommandKind ieKind);

// Reads the program's arguments (without the program's name), as
// ZYNEscInvocation describes them. An unknown option suggests the option it
// is close to; --help and --version take no command.
std::variant<ZYNEscInvocation, ZYNEscUsageError> ZYNEscParseArguments(
    const std::vector<std::string>& iArgs);

// Whether the arguments ask for --json among their options, read before
// main() (a refused command line gives false). Costs a pass over them.
bool ZYNEscArgumentsAskJson(int iArgc, char** ipArgv);

// One line of a script after another, counted from 1.
class ZYNEscScriptLines {
 public:
  enum class Kind { Skipped, Command, Refused };
  // Reads the next line (without its '\n'; a '\r' before it is ignored):
  // Skipped for a blank line or one whose first non-blank character is '#';
  // Command with ioCommand filled; Refused with oError saying why, naming
  // the line.
  Kind Read(std::string_view iLine, ZYNEscCommand& ioCommand,
            std::string& oError);
  int LineNumber() const { return m_iLine; }

 private:
  int m_iLine = 0;
  std::vector<std::string_view> m_Words;  // kept: no allocation per line
};

// Validates a whole script line by line as ZYNEscScriptLines reads it. The
// first bad line refuses the whole script, its error naming the line number.
std::variant<std::vector<ZYNEscCommand>, ZYNEscUsageError> ZYNEscParseScript(
    std::string_view iText);

// The lines that `zynesc --help` prints.
const char* ZYNEscHelpText();

// The word as one line shows it unambiguously: control bytes, DEL, blanks
// and the backslash become \xHH escapes; any other byte stays as it is.
std::string ZYNEscOneLineWord(std::string_view iWord);
