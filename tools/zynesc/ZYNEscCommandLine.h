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
  Check           // check FILE.json...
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

// How the program was asked to run, from its arguments.
struct ZYNEscInvocation {
  enum class Mode { Help, Version, Script, Command, RecordDiff };
  Mode _eMode = Mode::Script;
  bool _bJson = false;                       // --json: results as JSON objects
  ZYNEscCommand _Command{};                  // the command of Mode::Command
  std::vector<std::string> _RecordDiffArgs;  // the words after "record-diff"
};

// Splits a line into words at blanks (spaces and tabs); the word `""`
// stands for the empty text.
std::vector<std::string> ZYNEscSplitWords(std::string_view iLine);

// Validates one command given as words (name first).
std::variant<ZYNEscCommand, ZYNEscUsageError> ZYNEscParseCommand(
    const std::vector<std::string>& iWords);

// The command's name as the user writes it ("is-active").
const char* ZYNEscCommandName(ZYNEscCommandKind ieKind);

// Reads the program's arguments (without the program's name): an optional
// leading --json, then --help or -h, --version, nothing or "-" (commands from
// standard input), record-diff and its words, or one command.
std::variant<ZYNEscInvocation, ZYNEscUsageError> ZYNEscParseArguments(
    const std::vector<std::string>& iArgs);

// Validates a whole script: one command a line; blank lines and lines
// whose first non-blank character is '#' are skipped; a '\r' before a line
// break is ignored. The first bad line refuses the whole script, its error
// naming the line number.
std::variant<std::vector<ZYNEscCommand>, ZYNEscUsageError> ZYNEscParseScript(
    std::string_view iText);

// The lines that `zynesc --help` prints.
const char* ZYNEscHelpText();

// The word as one line shows it unambiguously: control bytes, DEL, blanks
// and the backslash become \xHH escapes; any other byte stays as it is.
std::string ZYNEscOneLineWord(std::string_view iWord);
