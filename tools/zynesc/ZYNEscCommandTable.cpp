/*
 * Describes the commands of zynesc as constant data, and answers lookups and usage text from that
 * data. Small arrays of word and option shapes come first, because the rows hold spans pointing
 * into them and are themselves built at compile time. A row sets either _pRun, for a command of
 * the loop, or _pRunAlone, for one alone on the command line; Alone() tells them apart by the
 * second pointer. Callers find a row by name, then an option within that row, and ZYNEscUsageWords
 * turns the same row into its usage. Nothing here changes at run time, so pointers and spans
 * handed out stay valid until the program ends.
 */
#include "ZYNEscCommandTable.h"

#include "ZYNEscCommands.h"
#include "ZYNEscCoverageCommand.h"
#include "ZYNEscHeader.h"
#include "ZYNEscRecordDiff.h"

namespace {

using Kind = ZYNEscWordKind;
using Takes = ZYNEscOptionShape::Takes;

// The order matters: a Variable word belongs to the dictionary named before it, so DICO has to
// precede VAR.
constexpr ZYNEscWordShape kDicoVar[] = {{"DICO", Kind::Dictionary},
                                        {"VAR", Kind::Variable}};
constexpr ZYNEscWordShape kDico[] = {{"DICO", Kind::Dictionary}};
// Text rather than Variable, since the row using it has no dictionary word before VAR from which
// variables could be offered.
constexpr ZYNEscWordShape kVar[] = {{"VAR", Kind::Text}};
constexpr ZYNEscWordShape kNameDefault[] = {{"NAME", Kind::Text},
                                            {"DEFAULT", Kind::Integer}};
// Its row leaves _nAtLeast at 0 and sets _bMore, so the usage reads "[FILE.json...]".
constexpr ZYNEscWordShape kFiles[] = {{"FILE.json", Kind::File}};
// Both words are required and the row leaves _bMore false, so the usage is plain "A B".
constexpr ZYNEscWordShape kRecordings[] = {{"A", Kind::File},
                                           {"B", Kind::File}};
constexpr ZYNEscWordShape kLogs[] = {{"LOG", Kind::File}};

// The order here is the order in the usage, except that a Rest option moves behind the words. A
// Flag has "" as its value name, not null, because ZYNEscUsageWords builds a std::string from that
// pointer whatever the option takes. The last field is null where the option can stand without a
// value: Flag and Rest.
constexpr ZYNEscOptionShape kCoverageOptions[] = {
    {"--json", Takes::Flag, "", Kind::Text, nullptr},
    {"--html", Takes::Value, "FILE", Kind::File, "a file"},
    {"--by-label", Takes::Flag, "", Kind::Text, nullptr},
    {"--baseline", Takes::Values, "OLD", Kind::File,
     "a log or a folder of logs"},
    {"--fail-on-regression", Takes::Flag, "", Kind::Text, nullptr},
    {"--dictionaries", Takes::Rest, "NAME", Kind::Dictionary, nullptr},
};

// Both take one value, so both need the text of the fault for a missing one. The usage becomes
// "[--namespace NS] [-o FILE] DICO...".
constexpr ZYNEscOptionShape kHeaderOptions[] = {
    {"--namespace", Takes::Value, "NS", Kind::Text, "a namespace"},
    {"-o", Takes::Value, "FILE", Kind::File, "a file"},
};

// Constant: read before main(), while the program starts.
constexpr ZYNEscCommandRow kCommands[] = {
    {._Name = "is-active",
     ._Words = kDicoVar,
     ._nAtLeast = 2,
     ._pSummary = "the status of VAR in DICO (0 inactive, else active)",
     ._pRun = ZYNEscRunIsActive},
    {._Name = "value",
     ._Words = kDicoVar,
     ._nAtLeast = 2,
     ._pSummary = "TRUE or FALSE",
     ._pRun = ZYNEscRunValue},
    {._Name = "name",
     ._Words = kVar,
     ._nAtLeast = 1,
     ._pSummary = "the variable's name behind a '$'",
     ._pRun = ZYNEscRunName},
    {._Name = "reset",
     ._Words = kDicoVar,
     ._nAtLeast = 2,
     ._pSummary = "forget one decision: S_OK, S_FALSE, E_INVALIDARG, E_FAIL",
     ._pRun = ZYNEscRunReset},
    {._Name = "reset-all",
     ._Words = kDico,
     ._nAtLeast = 1,
     ._pSummary = "forget every decision of DICO (same codes)",
     ._pRun = ZYNEscRunResetAll},
    {._Name = "record-version",
     ._Words = kNameDefault,
     ._nAtLeast = 2,
     ._pSummary = "the recorded version of NAME (DEFAULT: 32-bit integer)",
     ._pRun = ZYNEscRunRecordVersion},
    {._Name = "launch-dump",
     ._Words = {},
     ._pSummary = "launch the pending end-of-run dump: done",
     ._pRun = ZYNEscRunLaunchDump},
    {._Name = "list",
     ._Words = kDico,
     ._nAtLeast = 1,
     ._pSummary = "is-active for each variable of DICO, in its order:\n"
                  "one line \"=> NAME STATUS\" each; \"=> none\" when\n"
                  "DICO cannot be created, \"=> empty\" when it has\n"
                  "no variables",
     ._pRun = ZYNEscRunList},
    {._Name = "explain",
     ._Words = kDicoVar,
     ._nAtLeast = 2,
     ._pSummary = "is-active, then why: \"=> STATUS REASON (variable\n"
                  "level L sub-level S, current level C)\"",
     ._pRun = ZYNEscRunExplain},
    {._Name = "check",
     ._Words = kFiles,
     ._bMore = true,
     ._pSummary = "check dictionary files without loading them:\n"
                  "\"=> fault: ...\" and \"=> warning: ...\" lines,\n"
                  "then \"=> FILE accepted\" or \"=> FILE refused\";\n"
                  "no file: every *.json on ZYN_DICTIONARY_PATH,\n"
                  "\"=> FILE shadowed by FILE2\" before a file that\n"
                  "an earlier folder's file of the same name hides",
     ._pRun = ZYNEscRunCheck},
    {._Name = "which",
     ._Words = kDico,
     ._nAtLeast = 1,
     ._bMore = true,
     ._pSummary = "where each dictionary comes from: \"=> DICO file\n"
                  "PATH\", \"=> DICO module PATH\" or \"=> DICO factory\"\n"
                  "(registered in the process), then \"=> DICO\n"
                  "shadows PATH\" for each file it hides; \"=> DICO\n"
                  "none\" (status 1) when nothing provides it",
     ._pRun = ZYNEscRunWhich},
    {._Name = "record-diff",
     ._Words = kRecordings,
     ._nAtLeast = 2,
     ._pSummary = "what changed between two recordings (record\n"
                  "files or folders holding capture.ver), alone\n"
                  "on the command line: one line per name that\n"
                  "differs; status 0 same, 1 differ, 2 unreadable",
     ._pRunAlone = ZYNEscRunRecordDiff,
     ._pUsageNote = ", A and B record files or folders holding capture.ver"},
    {._Name = "coverage",
     ._Words = kLogs,
     ._nAtLeast = 1,
     ._bMore = true,
     ._Options = kCoverageOptions,
     ._pSummary = "what the decision logs of ZYN_DECISION_LOG\n"
                  "(files or folders of them) say: the campaign,\n"
                  "a headline per dictionary (gaps first), then\n"
                  "per variable the runs that asked it, its\n"
                  "active and inactive counts and reasons;\n"
                  "--dictionaries [NAME...] adds the variables\n"
                  "no run asked (default: every dictionary of\n"
                  "ZYN_DICTIONARY_PATH); --by-label the labels\n"
                  "(ZYN_RUN_LABEL) of the runs per state;\n"
                  "--baseline OLD (repeated) what was lost and\n"
                  "what is new since the campaign of OLD;\n"
                  "--html FILE writes a page with sortable\n"
                  "tables; status 0 read, 1 a dictionary not\n"
                  "found (or, with --fail-on-regression,\n"
                  "something lost), 2 unreadable",
     ._pRunAlone = ZYNEscRunCoverage,
     ._pTooFew = "no log given"},
    {._Name = "header",
     ._Words = kDico,
     ._nAtLeast = 1,
     ._bMore = true,
     ._Options = kHeaderOptions,
     ._pSummary = "a C++ header with one ZYNEscVariableHandle per\n"
                  "variable of the dictionaries, alone on the\n"
                  "command line: DICO::kVAR, each byte other than\n"
                  "a letter, digit or _ written _ (runs of _ as\n"
                  "one), d before a namespace that would not start\n"
                  "with a letter or be a keyword; --namespace NS\n"
                  "around them; -o FILE replaces FILE (else\n"
                  "standard output); status 1, nothing written,\n"
                  "when a dictionary is not found or two names\n"
                  "get one identifier",
     ._pRunAlone = ZYNEscRunHeader,
     ._pTooFew = "no dictionary named"},
};

// Kept apart from the options of the rows: --json is listed here and again in the coverage row,
// and FindOption looks at the row's list alone.
constexpr const char* kProgramOptions[] = {"--json",    "--help", "-h",
                                           "--version", "-V",     "--"};

}  // namespace

std::span<const char* const> ZYNEscProgramOptions() { return kProgramOptions; }

std::span<const ZYNEscCommandRow> ZYNEscCommandTable() { return kCommands; }

// Compares whole names, so "--base" does not find "--baseline". The pointer leads into the array
// that the row's span refers to, not to a copy. A row without options has an empty span and gives
// null.
const ZYNEscOptionShape* ZYNEscCommandRow::FindOption(
    std::string_view isName) const {
  for (const ZYNEscOptionShape& option : _Options)
    if (isName == option._pName) return &option;
  return nullptr;
}

// The match is exact and case-sensitive: "is-active" is found, "Is-Active" gives null. The result
// points into the constant table, so it can be kept, as ZYNEscCommand does in _pRow.
const ZYNEscCommandRow* ZYNEscFindCommand(std::string_view isName) {
  for (const ZYNEscCommandRow& row : kCommands)
    if (row._Name == isName) return &row;
  return nullptr;
}

// Builds the text in three steps: options other than Rest, then the words, then Rest options. For
// the coverage row this gives "[--json] [--html FILE] [--by-label] [--baseline OLD]...
// [--fail-on-regression] LOG... [--dictionaries [NAME...]]". A row with neither words nor options
// gives "".
std::string ZYNEscUsageWords(const ZYNEscCommandRow& iRow) {
  std::string usage;
  // Puts the blank before a part, and none before the first, so the result has no blank at either
  // end.
  auto add = [&](const std::string& isPart) {
    usage += (usage.empty() ? "" : " ") + isPart;
  };
  auto option = [](const ZYNEscOptionShape& iOption) {
    const std::string name = iOption._pName;
    const std::string value = iOption._pValue;
    switch (iOption._eTakes) {
      case Takes::Flag:
        return "[" + name + "]";
      case Takes::Value:
        return "[" + name + " " + value + "]";
      case Takes::Values:
        // The dots stand outside the brackets because the option is repeated together with its
        // value: "[--baseline OLD]...".
        return "[" + name + " " + value + "]...";
      // Leaves the switch for the return below it, so the lambda also ends in a return after the
      // switch.
      case Takes::Rest:
        break;
    }
    // The inner brackets say that the option may come without a value, the dots that it may take
    // several: "[--dictionaries [NAME...]]".
    return "[" + name + " [" + value + "...]]";
  };
  // Rest options wait for the last loop: one shown before the words would seem to take them as its
  // own values.
  for (const ZYNEscOptionShape& shape : iRow._Options)
    if (shape._eTakes != Takes::Rest) add(option(shape));
  std::string words;
  for (size_t i = 0; i < iRow._Words.size(); ++i) {
    // The std::string conversion is needed: the separator and the name are both C strings, which
    // cannot be joined with +.
    words += (i ? " " : "") + std::string(iRow._Words[i]._pName);
    // Dots go on the last word alone, as that is the one _bMore lets repeat.
    if (i + 1 == iRow._Words.size() && iRow._bMore) words += "...";
  }
  // The brackets enclose the words as a group, when none is required. The test for empty keeps a
  // command without words, such as launch-dump, from showing "[]".
  if (!words.empty()) add(iRow._nAtLeast == 0 ? "[" + words + "]" : words);
  for (const ZYNEscOptionShape& shape : iRow._Options)
    if (shape._eTakes == Takes::Rest) add(option(shape));
  return usage;
}
