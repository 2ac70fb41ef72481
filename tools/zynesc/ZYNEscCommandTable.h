// zynesc's commands, one row each: what the reading of the command line,
// the help, the shell's completion and the man page's test know of them.
// Adding a command is a row of ZYNEscCommandTable.cpp, its handler and its
// entry in zynesc.1.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct ZYNEscCommand;
class ZYNEscResultWriter;
class ZYNEscRunReport;

// What a word stands for, and so what the shell offers for it.
enum class ZYNEscWordKind {
  Text,        // any word: nothing is offered
  Integer,     // a decimal 32-bit integer, checked by the reading
  Dictionary,  // a dictionary name: the NAME.json of ZYN_DICTIONARY_PATH
  Variable,    // a variable of the dictionary named before it
  File         // a file or folder
};

// One word a command takes, in order.
struct ZYNEscWordShape {
  const char* _pName;  // as the usage shows it: "DICO"
  ZYNEscWordKind _eKind;
};

// One option of a command that takes options (a command alone on its line).
struct ZYNEscOptionShape {
  enum class Takes {
    Flag,    // nothing
    Value,   // the next word, once
    Values,  // the next word, each time it is given
    Rest     // every later word that is not an option, none required
  };
  const char* _pName;  // "--html"
  Takes _eTakes;
  const char* _pValue;  // its value as the usage shows it ("FILE"); Flag: ""
  ZYNEscWordKind _eValue;
  const char* _pMissing;  // Value, Values: the fault without it ("a file")
};

// A command handler of the command loop: runs the command, writes its
// results through the writer, notes in the report what it met that is not
// there.
using ZYNEscLoopHandler = void (*)(const ZYNEscCommand&,
                                   const ZYNEscResultWriter&, ZYNEscRunReport&);
// The handler of a command alone on the command line: runs it (ibJson: the
// program's --json) and returns the program's status.
using ZYNEscAloneHandler = int (*)(const ZYNEscCommand&, bool ibJson);

// One command. Rows are written with designated initializers: what a row
// leaves out keeps the default below.
struct ZYNEscCommandRow {
  std::string_view _Name;                   // "is-active"
  std::span<const ZYNEscWordShape> _Words;  // the words it takes, in order
  size_t _nAtLeast = 0;                     // fewest words
  bool _bMore = false;                      // the last word may repeat
  std::span<const ZYNEscOptionShape> _Options = {};  // alone commands only
  const char* _pSummary = "";  // the help's text, lines separated by '\n'
  ZYNEscLoopHandler _pRun = nullptr;        // a command of the loop, or
  ZYNEscAloneHandler _pRunAlone = nullptr;  // one alone on the command line
  // Alone commands: said after the usage in a fault ("A and B record
  // files..."), and the fault when too few words are given (null: "takes N
  // words, got M").
  const char* _pUsageNote = "";
  const char* _pTooFew = nullptr;

  bool Alone() const { return _pRunAlone != nullptr; }
  // The option named isName; null when the row has none of that name.
  const ZYNEscOptionShape* FindOption(std::string_view isName) const;
};

// The program's options, before the command, as the help lists them: --json,
// --help, -h, --version, -V and "--".
std::span<const char* const> ZYNEscProgramOptions();

// Every command, in the order the help lists them.
std::span<const ZYNEscCommandRow> ZYNEscCommandTable();

// The row of the command named isName; null when there is none. Costs a
// pass over the table.
const ZYNEscCommandRow* ZYNEscFindCommand(std::string_view isName);

// The command's words as its usage shows them, after its name: "DICO VAR",
// "[FILE.json...]", "[--json] [--html FILE] LOG... [--dictionaries
// [NAME...]]"; options taking the rest of the line come last.
std::string ZYNEscUsageWords(const ZYNEscCommandRow& iRow);
