/*
 * Turns the program's arguments and the lines of a script into checked commands, or into an error
 * text for the user, and builds the help text. Arguments enter through ZYNEscParseArguments and
 * script lines through ZYNEscScriptLines::Read; both reach ParseWordsInto, which finds the
 * command's row in the table and checks words, options and the integer against it. Between the
 * helpers an empty string means success and any other string is the message. Words must be checked
 * for NUL bytes before ParseWordsInto sees them. Lookup, suggestions and the help's command list
 * all read the same table.
 */
#include "ZYNEscCommandLine.h"

#include <cstring>

#include "ZYNEscCloseName.h"
#include "ZYNEscCommandTable.h"
#include "ZYNInt32Text.h"
#include "ZYNQuotedText.h"

namespace {

using Takes = ZYNEscOptionShape::Takes;

// The hidden option of the completion script: never suggested.
constexpr std::string_view kCompleteOption = "--complete";

// Line ends are not blanks: the script readers cut at '\n' and drop a final '\r' before splitting
// words.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Shows a word of the user's in an error line, on one line.
std::string Shown(std::string_view iWord) { return zyn::text::Quoted(iWord); }

// "; did you mean X?" when isWord is close to one of the names.
template <class Names>
std::string DidYouMean(std::string_view isWord, const Names& iNames) {
  // ZYNEscCloseName takes strings, so the names are copied; this runs only when an error is being
  // built.
  std::vector<std::string> names(std::begin(iNames), std::end(iNames));
  std::optional<std::string> close =
      ZYNEscCloseName(std::string(isWord), names);
  return close ? ": did you mean " + *close + "?" : "";
}

std::string UnknownCommand(std::string_view isWord) {
  std::vector<std::string> names;
  for (const ZYNEscCommandRow& row : ZYNEscCommandTable())
    names.emplace_back(row._Name);
  return "unknown command " + Shown(isWord) + DidYouMean(isWord, names) +
         " (zynesc --help lists the commands)";
}

// The views point into iWords, which must outlive them.
std::vector<std::string_view> Views(const std::vector<std::string>& iWords) {
  return {iWords.begin(), iWords.end()};
}

// The usage of a command of the loop ("is-active DICO VAR"), or of one
// alone on the command line ("zynesc [--json] record-diff A B, ...").
std::string Usage(const ZYNEscCommandRow& iRow) {
  // The usage note is appended without a space, so it has to bring its own separator.
  const std::string words = ZYNEscUsageWords(iRow);
  std::string usage = std::string(iRow._Name) + (words.empty() ? "" : " ") +
                      words + iRow._pUsageNote;
  return iRow.Alone() ? "zynesc [--json] " + usage : usage;
}

std::string WithUsage(const ZYNEscCommandRow& iRow, const std::string& isText) {
  return isText + " (usage: " + Usage(iRow) + ")";
}

// The fault of a number of words the row does not take; "" when it does.
std::string CountFault(const ZYNEscCommandRow& iRow, size_t inGiven) {
  // With _nAtLeast 2, two words pass. Three pass only if _bMore is set, otherwise the text says
  // "takes 2 words, got 3". One word gives the row's own _pTooFew text when it has one.
  const bool bTooFew = inGiven < iRow._nAtLeast;
  if (!bTooFew && (iRow._bMore || inGiven == iRow._nAtLeast)) return "";
  if (bTooFew && iRow._pTooFew)
    return WithUsage(iRow, std::string(iRow._Name) + ": " + iRow._pTooFew);
  return WithUsage(iRow, std::string(iRow._Name) + " takes " +
                             (iRow._bMore ? "at least " : "") +
                             std::to_string(iRow._nAtLeast) + " word" +
                             (iRow._nAtLeast == 1 ? "" : "s") + ", got " +
                             std::to_string(inGiven));
}

// The word of the row that is an integer, checked into ioCommand._iDefault;
// "" when it is one (or the row has none).
std::string IntegerFault(const ZYNEscCommandRow& iRow,
                         ZYNEscCommand& ioCommand) {
  // The command may be reused from an earlier line, so an old integer must not survive into a row
  // that has none.
  ioCommand._iDefault = 0;
  // Both bounds are needed: a row that takes more words can be given more than it describes, and
  // the row may describe words that were not given.
  for (size_t i = 0; i < iRow._Words.size() && i < ioCommand._Args.size();
       ++i) {
    if (iRow._Words[i]._eKind != ZYNEscWordKind::Integer) continue;
    // A leading plus sign is accepted, as in "+5". There is a single _iDefault, so a second
    // integer word in a row would overwrite the first.
    if (!zyn::text::ParseInt32(ioCommand._Args[i], ioCommand._iDefault,
                               zyn::text::PlusSign::Allowed))
      return WithUsage(iRow, std::string(iRow._Name) + ": " +
                                 iRow._Words[i]._pName +
                                 " must be a decimal 32-bit integer, got " +
                                 Shown(ioCommand._Args[i]));
  }
  return "";
}

// The words after the name of a command that takes options, its options
// among them: "--" ends them, and every later word that is not an option
// goes to an option that takes the rest once it is given.
std::string ReadOptionsAndWords(const ZYNEscCommandRow& iRow,
                                const std::string_view* ipWords, size_t inWords,
                                ZYNEscCommand& ioCommand) {
  const std::string name(iRow._Name);
  // Set once an option that takes the rest has been given; from then on plain words become its
  // values.
  const ZYNEscOptionShape* pRest = nullptr;
  bool bOptionsEnded = iRow._Options.empty();
  for (size_t i = 0; i < inWords; ++i) {
    const std::string_view word = ipWords[i];
    // Only the first "--" is dropped; a later one is an ordinary word.
    if (!bOptionsEnded && word == "--") {
      bOptionsEnded = true;
      continue;
    }
    const ZYNEscOptionShape* pOption =
        bOptionsEnded ? nullptr : iRow.FindOption(word);
    // A word is an option when the row names it (such as "-o"); any other
    // word starting with "--" is an unknown one.
    if (!pOption &&
        (bOptionsEnded || word.size() < 2 || word.substr(0, 2) != "--")) {
      // Words given to the rest option do not enter _Args and so do not count in CountFault. For
      // "A", the rest option, "B", "C", the arguments are just A, and B and C are stored as values
      // under the option's name. Options the row names are still recognised in between.
      if (pRest)
        ioCommand._Options.push_back({pRest->_pName, true, std::string(word)});
      else
        ioCommand._Args.emplace_back(word);
      continue;
    }
    if (!pOption) {
      std::vector<std::string> names;
      for (const ZYNEscOptionShape& option : iRow._Options)
        names.emplace_back(option._pName);
      return WithUsage(iRow, name + ": unknown option " + Shown(word) +
                                 DidYouMean(word, names));
    }
    switch (pOption->_eTakes) {
      case Takes::Flag:
        ioCommand._Options.push_back({pOption->_pName, false, ""});
        break;
      case Takes::Value:
        // An option with a single value is refused the second time; one that takes several values
        // skips this check and otherwise reads its value the same way.
        if (ioCommand.Has(pOption->_pName))
          return WithUsage(iRow,
                           name + ": option " + Shown(word) + " given twice");
        [[fallthrough]];
      case Takes::Values:
        // The next word is taken as the value whatever it looks like, even "--" or the name of
        // another option. The end of the words and an empty word both count as a missing value.
        if (++i == inWords || ipWords[i].empty())
          return WithUsage(iRow, name + ": " + pOption->_pName + " takes " +
                                     pOption->_pMissing);
        ioCommand._Options.push_back(
            {pOption->_pName, true, std::string(ipWords[i])});
        break;
      case Takes::Rest:
        // The entry without a value makes Has true even when no word follows; Values leaves it
        // out.
        ioCommand._Options.push_back({pOption->_pName, false, ""});
        pRest = pOption;
        break;
    }
  }
  // Options may stand anywhere among the words, so the count can be judged only after the whole
  // line is read.
  return CountFault(iRow, ioCommand._Args.size());
}

}  // namespace

// Quotes have no meaning except in the word "" on its own: the text "a b" in quotes still splits
// in two at the blank.
std::vector<std::string> ZYNEscSplitWords(std::string_view iLine) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < iLine.size()) {
    while (i < iLine.size() && IsBlank(iLine[i])) ++i;
    // Trailing blanks end the loop here, so they do not add an empty word.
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
  // Words are numbered from 1 in the message, and the command's name is word 1.
  for (size_t i = 0; i < inWords; ++i)
    if (ipWords[i].find('\0') != std::string_view::npos)
      return "word " + std::to_string(i + 1) + " " + Shown(ipWords[i]) +
             " holds a NUL byte";
  return "";
}

// ZYNEscParseCommandInto for words known to hold no NUL byte: a command
// of the loop, or with ibAlone one alone on the command line.
std::string ParseWordsInto(const std::string_view* ipWords, size_t inWords,
                           ZYNEscCommand& ioCommand, bool ibAlone = false) {
  // Reads the first word unconditionally, so inWords must be at least 1; the callers turn away
  // empty input first.
  const ZYNEscCommandRow* pRow = ZYNEscFindCommand(ipWords[0]);
  if (!pRow) return UnknownCommand(ipWords[0]);
  // A command that goes alone is refused here when it comes from a script or through
  // ZYNEscParseCommand, since both leave ibAlone false.
  if (pRow->Alone() != ibAlone)
    return WithUsage(
        *pRow, std::string(pRow->_Name) + " goes alone on the command line");
  // The command is written before its words are checked, so after a fault it holds a mixture of
  // old and new values and must not be used.
  ioCommand._pRow = pRow;
  // Cleared for rows without options too, because the command may still carry those of an earlier
  // line.
  ioCommand._Options.clear();
  std::string fault;
  if (!pRow->_Options.empty()) {
    ioCommand._Args.clear();
    fault = ReadOptionsAndWords(*pRow, ipWords + 1, inWords - 1, ioCommand);
  } else {
    // The words keep their room from one line of a script to the next.
    const size_t nGiven = inWords - 1;
    // The count is checked before _Args is resized, so a refused line does not disturb its
    // strings.
    fault = CountFault(*pRow, nGiven);
    if (!fault.empty()) return fault;
    // resize keeps the strings already there and the assignments below reuse their buffers, which
    // saves allocations over a long script.
    ioCommand._Args.resize(nGiven);
    for (size_t i = 0; i < nGiven; ++i) ioCommand._Args[i] = ipWords[i + 1];
  }
  // The integer is looked at only when the words and options were accepted, so the first fault is
  // the one reported.
  return fault.empty() ? IntegerFault(*pRow, ioCommand) : fault;
}

}  // namespace

std::string ZYNEscParseCommandInto(const std::string_view* ipWords,
                                   size_t inWords, ZYNEscCommand& ioCommand) {
  if (inWords == 0) return "no command";
  // Comes before the lookup, so a NUL byte in the command's name is reported as such and not as an
  // unknown command.
  std::string error = NulByteError(ipWords, inWords);
  if (!error.empty()) return error;
  return ParseWordsInto(ipWords, inWords, ioCommand);
}

std::variant<ZYNEscCommand, ZYNEscUsageError> ZYNEscParseCommand(
    const std::vector<std::string>& iWords) {
  // The views need to last only for this call, as the parsed command stores its words as strings.
  const std::vector<std::string_view> words = Views(iWords);
  ZYNEscCommand command;
  std::string error =
      ZYNEscParseCommandInto(words.data(), words.size(), command);
  if (!error.empty()) return ZYNEscUsageError{std::move(error)};
  return command;
}

// A command without a row has an empty name.
std::string_view ZYNEscCommand::Name() const {
  return _pRow ? _pRow->_Name : std::string_view();
}

bool ZYNEscCommand::Has(std::string_view isOption) const {
  for (const ZYNEscGivenOption& option : _Options)
    if (option._Name == isOption) return true;
  return false;
}

std::vector<std::string> ZYNEscCommand::Values(
    std::string_view isOption) const {
  // Values keep the order in which they were given, and an option given several times yields
  // several; entries without a value, such as flags, are left out.
  std::vector<std::string> values;
  for (const ZYNEscGivenOption& option : _Options)
    if (option._Name == isOption && option._bValue)
      values.push_back(option._Value);
  return values;
}

std::variant<ZYNEscInvocation, ZYNEscUsageError> ZYNEscParseArguments(
    const std::vector<std::string>& iArgs) {
  using Mode = ZYNEscInvocation::Mode;
  ZYNEscInvocation invocation;
  // Recognised only as the very first argument. Everything after it is passed on unparsed, so
  // half-typed words cannot cause a usage error here.
  if (!iArgs.empty() && iArgs[0] == kCompleteOption) {
    invocation._eMode = Mode::Complete;
    invocation._CompleteWords.assign(iArgs.begin() + 1, iArgs.end());
    return invocation;
  }
  bool bHelp = false;
  bool bVersion = false;
  size_t i = 0;
  // Reads program options up to the first word that is not one. For "--json -- is-active DICO VAR"
  // the loop stops with i at 2, and the command starts at "is-active"; options after that belong
  // to the command.
  for (; i < iArgs.size(); ++i) {
    const std::string& word = iArgs[i];
    if (word == "--") {
      ++i;
      break;
    }
    if (word.size() < 2 || word[0] != '-') break;  // "-" is standard input
    // Choosing the flag by pointer gives all spellings one check for repeats: "--help -h" sets the
    // same flag twice and is refused.
    bool* pFlag = word == "--json"                      ? &invocation._bJson
                  : word == "--help" || word == "-h"    ? &bHelp
                  : word == "--version" || word == "-V" ? &bVersion
                                                        : nullptr;
    if (!pFlag)
      return ZYNEscUsageError{"unknown option " + Shown(word) +
                              DidYouMean(word, ZYNEscProgramOptions()) +
                              " (zynesc --help lists the options)"};
    if (*pFlag)
      return ZYNEscUsageError{"option " + Shown(word) + " given twice"};
    *pFlag = true;
  }
  const std::vector<std::string> words(iArgs.begin() + i, iArgs.end());
  // --json may stand beside --help or --version, but a command may not, so a command is never
  // silently dropped in favour of the help.
  if (bHelp || bVersion) {
    if (bHelp && bVersion)
      return ZYNEscUsageError{"--help and --version go alone"};
    if (!words.empty())
      return ZYNEscUsageError{std::string(bHelp ? "--help" : "--version") +
                              " takes no command, got " + Shown(words[0])};
    invocation._eMode = bHelp ? Mode::Help : Mode::Version;
    return invocation;
  }
  // No words at all and a lone "-" both mean that commands come from standard input.
  if (words.empty() || words == std::vector<std::string>{"-"}) {
    invocation._eMode = Mode::Script;
  } else if (const ZYNEscCommandRow* pRow = ZYNEscFindCommand(words[0]);
             pRow && pRow->Alone()) {
    // ZYNEscParseCommand would refuse a command that goes alone, so the words go to ParseWordsInto
    // directly, and the NUL check has to be made here first.
    const std::vector<std::string_view> views = Views(words);
    std::string error = NulByteError(views.data(), views.size());
    if (error.empty())
      error =
          ParseWordsInto(views.data(), views.size(), invocation._Command, true);
    if (!error.empty()) return ZYNEscUsageError{std::move(error)};
    invocation._eMode = Mode::Alone;
  } else {
    // An unknown command name also ends up here and gets its error from the parse.
    auto parsed = ZYNEscParseCommand(words);
    if (auto* pError = std::get_if<ZYNEscUsageError>(&parsed)) return *pError;
    invocation._eMode = Mode::Command;
    invocation._Command = std::move(std::get<ZYNEscCommand>(parsed));
  }
  return invocation;
}

bool ZYNEscArgumentsAskJson(int iArgc, char** ipArgv) {
  // With iArgc 0 the range built below would end before it starts.
  if (iArgc < 1 || !ipArgv) return false;
  // Parses the whole command line again, so any usage error gives false even when --json was among
  // the arguments.
  auto parsed = ZYNEscParseArguments({ipArgv + 1, ipArgv + iArgc});
  const auto* pInvocation = std::get_if<ZYNEscInvocation>(&parsed);
  return pInvocation && pInvocation->_bJson;
}

ZYNEscScriptLines::Kind ZYNEscScriptLines::Read(std::string_view iLine,
                                                ZYNEscCommand& ioCommand,
                                                std::string& oError) {
  // Skipped lines count too, so the number in an error is the line's place in the script.
  ++m_iLine;
  if (!iLine.empty() && iLine.back() == '\r') iLine.remove_suffix(1);
  // The words are views into iLine and are meaningful only during this call; the vector is a
  // member so that its room is reused for the next line.
  m_Words.clear();
  size_t first = 0;
  while (first < iLine.size() && IsBlank(iLine[first])) ++first;
  // A '#' starts a comment only as the first character that is not blank; further on it is part of
  // a word.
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
      // When no space is left the word runs to the end of the line.
      const void* pSpace = std::memchr(pLine + i, ' ', iLine.size() - i);
      end = pSpace ? static_cast<const char*>(pSpace) - pLine : iLine.size();
    }
    std::string_view word = iLine.substr(i, end - i);
    // Same rule as in ZYNEscSplitWords: the word "" stands for the empty text.
    m_Words.push_back(word == "\"\"" ? std::string_view() : word);
    i = end;
  }
  // One search of the line replaces a check of each word. A NUL is not a blank, so one found here
  // lies inside some word, and NulByteError then returns a message.
  oError = iLine.find('\0', first) == std::string_view::npos
               ? ParseWordsInto(m_Words.data(), m_Words.size(), ioCommand)
               : NulByteError(m_Words.data(), m_Words.size());
  if (oError.empty()) return Kind::Command;
  oError = "line " + std::to_string(m_iLine) + ": " + oError;
  return Kind::Refused;
}

std::variant<std::vector<ZYNEscCommand>, ZYNEscUsageError> ZYNEscParseScript(
    std::string_view iText) {
  std::vector<ZYNEscCommand> commands;
  ZYNEscScriptLines lines;
  ZYNEscCommand command;
  std::string error;
  while (!iText.empty()) {
    size_t eol = iText.find('\n');
    // Without a final newline eol is npos, and substr then takes the rest of the text as the last
    // line.
    std::string_view line = iText.substr(0, eol);
    // The npos case needs its own branch: npos + 1 wraps round to 0, nothing would be removed, and
    // the loop would not end.
    iText.remove_prefix(eol == std::string_view::npos ? iText.size() : eol + 1);
    switch (lines.Read(line, command, error)) {
      case ZYNEscScriptLines::Kind::Skipped:
        break;
      case ZYNEscScriptLines::Kind::Command:
        // Stored as a copy, because the next Read fills the same command again.
        commands.push_back(command);
        break;
      case ZYNEscScriptLines::Kind::Refused:
        // The first refused line discards the commands collected so far; the caller gets only the
        // error.
        return ZYNEscUsageError{error};
    }
  }
  return commands;
}

namespace {

// The help's first lines: how zynesc is called, a line for each command
// alone on its line.
std::string HelpUsage() {
  std::string text =
      "usage: zynesc [OPTIONS] [--] COMMAND ARGS...\n"
      "       zynesc [OPTIONS] [--] [-]  read commands from standard input, "
      "one a line\n";
  for (const ZYNEscCommandRow& row : ZYNEscCommandTable())
    if (row.Alone())
      text += "       zynesc [--json] " + std::string(row._Name) + " " +
              ZYNEscUsageWords(row) + "\n";
  return text + "       zynesc --help | --version\n";
}

// The help's list of commands: the usage of each, its summary beside it
// (below it when the usage is too long).
std::string HelpCommands() {
  // Width of the usage column, its two leading blanks included; summaries start right after it.
  constexpr size_t kSummaryColumn = 31;
  const std::string indent(kSummaryColumn, ' ');
  std::string text = "Commands:\n";
  for (const ZYNEscCommandRow& row : ZYNEscCommandTable()) {
    const std::string words = ZYNEscUsageWords(row);
    std::string line =
        "  " + std::string(row._Name) + (words.empty() ? "" : " ") + words;
    // At least one blank must separate usage and summary. A usage line of 20 characters is padded
    // with 11 blanks to 31, and one of 30 still fits; from 31 on the summary moves to the next
    // line, indented to the same column.
    if (line.size() + 1 > kSummaryColumn)
      line += "\n" + indent;
    else
      line.resize(kSummaryColumn, ' ');
    // A summary may hold several lines; each one after the first is indented to the summary
    // column.
    for (std::string_view summary = row._pSummary;;) {
      const size_t eol = summary.find('\n');
      line.append(summary.substr(0, eol));
      if (eol == std::string_view::npos) break;
      line += "\n" + indent;
      summary.remove_prefix(eol + 1);
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace

const std::string& ZYNEscHelpText() {
  // Built on the first call and kept, so the returned reference stays valid for later callers.
  // Only the usage and the command list come from the table; the options, exit statuses and
  // settings are fixed text that has to be kept in step by hand.
  static const std::string s_Text = HelpUsage() + R"help(
Asks the activation-variables system about dictionaries and prints, after
each command and after whatever the library printed for it, one line
"=> RESULT" on standard output, at the start of a line.

Options (in any order, before the command; "--" ends them):
  --json         every line of standard output is one JSON object: each
                 command's result {"command": ..., "arguments": [...],
                 "result": ...}, with "output": [LINE...] holding the lines
                 the library printed for it and "error": {"code": CODE,
                 "message": TEXT} when it did not answer as asked; a line
                 the library printed outside any command is {"output": LINE}
  --help, -h     these lines
  --version, -V  the version of zynesc and of the loaded library

)help" + HelpCommands() +
                                    R"help(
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
  ZYN_RECORD_MAX_BYTES  largest record file read, in bytes (default
                        1073741824, 1 GiB); a larger one is refused unread
  ZYN_ESC_DUMP_FILE     file the dump report is written to, replaced whole,
                        never through a link (default: stdout)
  ZYN_COLLEC_SORT_CHECK 1 checks the platform's sorts against qsort
  ZYN_PLATFORM_CALL_LOG file the platform logs its load-time entry points to
  ZYN_DECISION_LOG      file the library appends the run's decisions to, as
                        JSON Lines, at the end of the run (see coverage); a
                        regular file named without a link
  ZYN_DECISION_LOG_LOCK_WAIT_MS  longest wait for the log's lock, in
                        milliseconds (default 2000), appending or reading
  ZYN_VARIABLES_THREADS shared: any number of threads may call the library at
                        once (default: one thread at a time)
  ZYN_RUN_LABEL         the test a run belongs to, written in its run record
                        of the decision log (coverage --by-label)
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
  return s_Text;
}
