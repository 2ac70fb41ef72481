// Reading zynesc commands, from the program's arguments or from a script
// (one command a line), as the command table describes them.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ZYNEscOneLineWord.h"

struct ZYNEscCommandRow;  // ZYNEscCommandTable.h

// An option given to a command, in the order given.
struct ZYNEscGivenOption {
  std::string_view _Name;  // the table's name of it: "--html"
  bool _bValue = false;    // a value follows (Value, Values, Rest's words)
  std::string _Value;
};

// One validated command.
struct ZYNEscCommand {
  const ZYNEscCommandRow* _pRow = nullptr;  // its row of the command table
  std::vector<std::string> _Args;  // the words after the command's name
  int _iDefault =
      0;  // the value of its integer word (record-version's DEFAULT)
  std::vector<ZYNEscGivenOption> _Options;  // commands alone on their line

  // The command's name as the user writes it ("is-active").
  std::string_view Name() const;
  // Whether the option isOption was given. Costs a pass over the options.
  bool Has(std::string_view isOption) const;
  // The values given to isOption, in order. Costs a pass over the options.
  std::vector<std::string> Values(std::string_view isOption) const;
};

// Why a command or a script was refused: one line for the user.
struct ZYNEscUsageError {
  std::string _Text;
};

// How the program was asked to run, from its arguments: options in any
// order (--json, --help or -h, --version or -V), "--" ending them, then
// nothing or "-" (commands from standard input), a command alone on the
// command line and its words, or one command of the loop. A first word
// --complete asks what the shell may offer for the last of the words after
// it (hidden: the completion script's).
struct ZYNEscInvocation {
  enum class Mode { Help, Version, Script, Command, Alone, Complete };
  Mode _eMode = Mode::Script;
  bool _bJson = false;       // --json: results as JSON objects
  ZYNEscCommand _Command{};  // the command of Mode::Command and Mode::Alone
  std::vector<std::string> _CompleteWords;  // the words after --complete
};

// Splits a line into words at blanks (spaces and tabs); the word `""`
// stands for the empty text.
std::vector<std::string> ZYNEscSplitWords(std::string_view iLine);

// Validates one command of the loop given as words (name first), as its
// row of the command table describes it. An unknown name suggests the
// command it is close to; a command alone on its line is refused.
std::variant<ZYNEscCommand, ZYNEscUsageError> ZYNEscParseCommand(
    const std::vector<std::string>& iWords);

// The same into ioCommand, whose texts keep their room from one call to the
// next (a script's loop allocates nothing per line): "" when accepted, else
// why not.
std::string ZYNEscParseCommandInto(const std::string_view* ipWords,
                                   size_t inWords, ZYNEscCommand& ioCommand);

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

// The lines that `zynesc --help` prints; its list of commands comes from the
// command table. Made once.
const std::string& ZYNEscHelpText();
