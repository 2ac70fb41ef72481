// Reading zynesc commands: words, validation and scripts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <map>
#include <optional>
#include <regex>

#include "ZYNEscCloseName.h"
#include "ZYNEscCommandLine.h"
#include "ZYNEscCommandTable.h"
#include "ZYNEscLineReader.h"
#include "ZYNEscSettingsWarnings.h"

namespace {

using Words = std::vector<std::string>;
using namespace std::string_literals;

// Blanks and tabs separate words, and a run of them at the start, middle or end yields no empty
// words. The pair of quotes standing alone is therefore how a line passes an empty argument, as in
// "reset "" V", which still gives three words.
TEST(ZYNEscCommandLine, SplitsAtBlanksWithTheEmptyWord) {
  EXPECT_EQ(ZYNEscSplitWords(""), Words{});
  EXPECT_EQ(ZYNEscSplitWords(" \t "), Words{});
  EXPECT_EQ(ZYNEscSplitWords("  is-active\tD  V "),
            (Words{"is-active", "D", "V"}));
  EXPECT_EQ(ZYNEscSplitWords("reset \"\" V"), (Words{"reset", "", "V"}));
  // Only the whole word "" is the empty text.
  EXPECT_EQ(ZYNEscSplitWords("name a\"\" \"x\""),
            (Words{"name", "a\"\"", "\"x\""}));
}

// ZYNEscParseCommand gets words that are already split and returns a variant, either the command
// or one usage error. Each check asserts the alternative first, because std::get on the wrong one
// throws and would hide the text being compared.
TEST(ZYNEscCommandLine, ValidatesEachCommand) {
  auto parsed = ZYNEscParseCommand({"record-version", "N", "-12"});
  ASSERT_TRUE(std::holds_alternative<ZYNEscCommand>(parsed));
  const auto& command = std::get<ZYNEscCommand>(parsed);
  EXPECT_EQ(command.Name(), "record-version");
  EXPECT_EQ(command._Args, (Words{"N", "-12"}));
  // The default is kept twice: as the word typed, in _Args, and as the parsed number here.
  EXPECT_EQ(command._iDefault, -12);

  // Accepted forms, chosen at the limits of each command. Empty words count as arguments, so reset
  // with two of them is complete, and +2147483647 is the largest 32-bit integer with an explicit
  // sign; the next number up is among the refusals below.
  const Words good[] = {
      {"is-active", "D", "V"},
      {"value", "D", "V"},
      {"name", "V"},
      {"reset", "", ""},
      {"reset-all", "D"},
      {"record-version", "N", "+2147483647"},
      {"launch-dump"},
      {"list", "D"},
      {"explain", "D", "V"},
      {"check", "a.json"},
      {"check", "a.json", "b.json", "c"},
      {"check"},  // every file of the path
      {"which", "D"},
      {"which", "D", "E"},
  };
  for (const Words& words : good) {
    auto result = ZYNEscParseCommand(words);
    ASSERT_TRUE(std::holds_alternative<ZYNEscCommand>(result)) << words[0];
    EXPECT_EQ(std::get<ZYNEscCommand>(result).Name(), words[0]);
  }

  // Messages are compared whole, so a change to a usage text or to the wording of an error has to
  // be made here too. A wrong count names the expected and received number of words without the
  // command itself: {"is-active", "D"} got 1. In the last row only the control byte 01 is written
  // out as \x01.
  const std::pair<Words, const char*> bad[] = {
      {{}, "no command"},
      {{"Is-Active", "D", "V"},
       "unknown command \"Is-Active\": did you mean is-active? (zynesc "
       "--help lists the commands)"},
      {{"is-activ", "D", "V"},
       "unknown command \"is-activ\": did you mean is-active? (zynesc "
       "--help lists the commands)"},
      {{"record-dif", "A", "B"},
       "unknown command \"record-dif\": did you mean record-diff? (zynesc "
       "--help lists the commands)"},
      {{"frobnicate"},
       "unknown command \"frobnicate\" (zynesc --help lists the commands)"},
      // A command alone on the command line is no command of a script.
      {{"record-diff", "A", "B"},
       "record-diff goes alone on the command line (usage: zynesc [--json] "
       "record-diff A B, A and B record files or folders holding "
       "capture.ver)"},
      {{"which"}, "which takes at least 1 word, got 0 (usage: which DICO...)"},
      {{"is-active", "D"},
       "is-active takes 2 words, got 1 (usage: is-active DICO VAR)"},
      {{"name"}, "name takes 1 word, got 0 (usage: name VAR)"},
      {{"launch-dump", "x"},
       "launch-dump takes 0 words, got 1 (usage: launch-dump)"},
      {{"list", "D", "E"}, "list takes 1 word, got 2 (usage: list DICO)"},
      {{"record-version", "N", "2147483648"},
       "record-version: DEFAULT must be a decimal 32-bit integer, got "
       "\"2147483648\" (usage: record-version NAME DEFAULT)"},
      {{"record-version", "N", "1x"},
       "record-version: DEFAULT must be a decimal 32-bit integer, got "
       "\"1x\" (usage: record-version NAME DEFAULT)"},
      {{"record-version", "N", ""},
       "record-version: DEFAULT must be a decimal 32-bit integer, got \"\" "
       "(usage: record-version NAME DEFAULT)"},
      {{"explain", "D"},
       "explain takes 2 words, got 1 (usage: explain DICO VAR)"},
      {{"record-version", "N", "+-1"},
       "record-version: DEFAULT must be a decimal 32-bit integer, got "
       "\"+-1\" (usage: record-version NAME DEFAULT)"},
      // Quotes, backslashes and non-ASCII bytes are shown as they are.
      {{"record-version", "N", "\"\\\xC3\xA9\x01"},
       "record-version: DEFAULT must be a decimal 32-bit integer, got "
       "\"\"\\\xC3\xA9\\x01\" (usage: record-version NAME DEFAULT)"},
  };
  // _Text is a std::string, so the comparison with the pointer pText is by content, not by
  // address.
  for (const auto& [words, pText] : bad) {
    auto result = ZYNEscParseCommand(words);
    ASSERT_TRUE(std::holds_alternative<ZYNEscUsageError>(result)) << pText;
    EXPECT_EQ(std::get<ZYNEscUsageError>(result)._Text, pText);
  }
}

// A script yields either all its commands or one error carrying a line number, never a partial
// list alongside an error. A caller can thus refuse a script before running its first command.
TEST(ZYNEscCommandLine, AScriptIsCheckedWhole) {
  // Blank lines and comments, indented or not, produce no command, which leaves two out of six
  // lines. The carriage return before a line break is dropped, so the argument is "A" and not
  // "A\r", and the last line counts without a line break.
  auto parsed = ZYNEscParseScript(
      "# comment\n\n   \n  # indented comment\r\nname A\r\nlaunch-dump");
  ASSERT_TRUE(std::holds_alternative<std::vector<ZYNEscCommand>>(parsed));
  const auto& commands = std::get<std::vector<ZYNEscCommand>>(parsed);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0]._Args, Words{"A"});
  EXPECT_EQ(commands[1].Name(), "launch-dump");

  auto refused = ZYNEscParseScript("name A\n# c\nname\nfoo\n");
  ASSERT_TRUE(std::holds_alternative<ZYNEscUsageError>(refused));
  EXPECT_EQ(std::get<ZYNEscUsageError>(refused)._Text,
            "line 3: name takes 1 word, got 0 (usage: name VAR)");

  // The escape byte comes back as the four characters \x1B, so that printing the error does not
  // send a control sequence to the terminal.
  auto control = ZYNEscParseScript("x\x1b[2J\n");
  ASSERT_TRUE(std::holds_alternative<ZYNEscUsageError>(control));
  EXPECT_EQ(std::get<ZYNEscUsageError>(control)._Text,
            "line 1: unknown command \"x\\x1B[2J\" (zynesc --help lists the "
            "commands)");
}

// The test plays both ends of a pipe in one thread. The reader calls feed when it needs input,
// feed writes one piece, and the lines that come out are compared with the expected ones.
TEST(ZYNEscLineReader, HandsOverEachLineAsItsEndIsRead) {
  struct Case {
    std::vector<std::string> _Writes;  // what each write puts in the pipe
    Words _Lines;
  };
  // Longer than one read, written in pieces that fit in the pipe.
  const std::string piece(60000, 'x');
  // 180000 bytes in all. The writer and the reader share a thread, so a write that filled the pipe
  // would block with nobody left to drain it; that is why the line is sent as three pieces of
  // 60000.
  const std::string longLine = piece + piece + piece;
  // Where the writes are cut must not show in the lines: "ab", "c\n", "\nd\n" gives "abc", then an
  // empty line, then "d". A case needs at least one write, because the failure message below
  // prints the first one.
  const Case cases[] = {
      {{"a\nb\n"}, {"a", "b"}},
      {{"a\nb"}, {"a", "b"}},  // the last line needs no line break
      {{"ab", "c\n", "\nd\n"}, {"abc", "", "d"}},
      {{piece, piece, piece + "\nz\n"}, {longLine, "z"}},
      {{""}, {}},
  };
  for (const Case& c : cases) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Words lines;
    size_t next = 0;
    // Each write comes only when the reader waits for input.
    auto feed = [&] {
      // One piece per call, so a line spread over several writes forces the reader to come back
      // for more input.
      if (next < c._Writes.size()) {
        const std::string& bytes = c._Writes[next++];
        // ASSERT_EQ returns from the enclosing function, here only the lambda, so a failed write
        // is reported but does not end the test by itself. The lambda must return void for this
        // macro to compile.
        ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
      }
      // The write end is closed in the same call as the last piece; while it stayed open, the
      // reader would wait forever for the end of the input. feed may be called again after that,
      // with next still at the end, and the -1 keeps it from closing the descriptor number twice.
      if (next == c._Writes.size() && fds[1] >= 0) {
        close(fds[1]);
        fds[1] = -1;
      }
    };
    ZYNEscLineReader fed(fds[0], feed);
    // A string_view owns no text, so each line is copied into a std::string before Next is called
    // again.
    std::string_view line;
    while (fed.Next(line)) lines.emplace_back(line);
    EXPECT_EQ(lines, c._Lines) << c._Writes[0].substr(0, 10);
    EXPECT_EQ(fed.Error(), "");
    close(fds[0]);
  }
}

// Options are read only up to the first word that is none of them; from there on the words belong
// to the command. The same "--json" therefore sets _bJson in {"--json", "list", "D"} but is just a
// word of the command in {"name", "--json"}.
TEST(ZYNEscCommandLine, ReadsTheProgramsArguments) {
  using Mode = ZYNEscInvocation::Mode;
  struct Case {
    Words _Args;
    Mode _eMode;
    bool _bJson;
  };
  // No command at all and a lone "-" both mean a script, with or without "--json" before them.
  // After "--complete" the words are the text to complete, so the "--json" there leaves _bJson
  // false.
  const Case cases[] = {
      {{}, Mode::Script, false},
      {{"-"}, Mode::Script, false},
      {{"--json"}, Mode::Script, true},
      {{"--json", "-"}, Mode::Script, true},
      {{"--help"}, Mode::Help, false},
      {{"-h"}, Mode::Help, false},
      {{"--version"}, Mode::Version, false},
      {{"--json", "list", "D"}, Mode::Command, true},
      {{"name", "--json"}, Mode::Command, false},
      {{"record-diff", "A", "B"}, Mode::Alone, false},
      {{"--json", "record-diff", "A", "B"}, Mode::Alone, true},
      {{"coverage", "L"}, Mode::Alone, false},
      {{"--complete", "--json", "is-"}, Mode::Complete, false},
      // Options in any order before the command; "--" ends them.
      {{"--version", "--json"}, Mode::Version, true},
      {{"-V"}, Mode::Version, false},
      {{"-h", "--json"}, Mode::Help, true},
      {{"--json", "--", "list", "D"}, Mode::Command, true},
      {{"--", "-"}, Mode::Script, false},
      {{"--json", "--"}, Mode::Script, true},
  };
  for (const Case& c : cases) {
    auto parsed = ZYNEscParseArguments(c._Args);
    ASSERT_TRUE(std::holds_alternative<ZYNEscInvocation>(parsed))
        << testing::PrintToString(c._Args);
    const auto& invocation = std::get<ZYNEscInvocation>(parsed);
    EXPECT_EQ(invocation._eMode, c._eMode) << testing::PrintToString(c._Args);
    EXPECT_EQ(invocation._bJson, c._bJson) << testing::PrintToString(c._Args);
  }
  // Errors name the long form even when the short one was typed, as for {"-h", "-V"}. A "-" means
  // a script only when it is the last word: with another word after it, it is looked up as a
  // command and refused.
  const std::pair<Words, const char*> bad[] = {
      {{"--json", "--json"}, "option \"--json\" given twice"},
      {{"--version", "x"}, "--version takes no command, got \"x\""},
      {{"--help", "x"}, "--help takes no command, got \"x\""},
      {{"-h", "-V"}, "--help and --version go alone"},
      {{"-", "-"}, "unknown command \"-\" (zynesc --help lists the commands)"},
      {{"--jsn", "list", "D"},
       "unknown option \"--jsn\": did you mean --json? (zynesc --help "
       "lists the options)"},
      {{"--verison"},
       "unknown option \"--verison\": did you mean --version? (zynesc "
       "--help lists the options)"},
      {{"--frobnicate"},
       "unknown option \"--frobnicate\" (zynesc --help lists the options)"},
      // After "--", a word that looks like an option is the command.
      {{"--", "--json"},
       "unknown command \"--json\" (zynesc --help lists the commands)"},
  };
  for (const auto& [words, pText] : bad) {
    auto parsed = ZYNEscParseArguments(words);
    ASSERT_TRUE(std::holds_alternative<ZYNEscUsageError>(parsed))
        << testing::PrintToString(words);
    EXPECT_EQ(std::get<ZYNEscUsageError>(parsed)._Text, pText);
  }
}

// For coverage, the words after the command are sorted into logs, kept in _Args, and options, kept
// in _Options in the order given. record-diff takes no options of its own, so the same "--json"
// after it is counted as a word.
TEST(ZYNEscCommandLine, ACommandAloneReadsItsOptionsFromItsRow) {
  struct Case {
    Words _Args;
    Words _Logs;
    std::vector<std::pair<std::string, std::string>> _Options;  // name, value
  };
  // A flag is recorded with an empty value. --dictionaries first adds such an entry for itself and
  // then one more entry under the same name for each word, and an option in between does not end
  // its list: with "A", "--json", "B", B still goes to the dictionaries. A single dash does not
  // start an option, so "-" and "-x" are logs.
  const Case good[] = {
      {{"coverage", "L"}, {"L"}, {}},
      {{"coverage", "--json", "L", "--html", "p.html", "M"},
       {"L", "M"},
       {{"--json", ""}, {"--html", "p.html"}}},
      // After --dictionaries, every word but an option names a dictionary.
      {{"coverage", "L", "--dictionaries", "A", "--json", "B"},
       {"L"},
       {{"--dictionaries", ""},
        {"--dictionaries", "A"},
        {"--json", ""},
        {"--dictionaries", "B"}}},
      // --baseline each time it is given, the flags anywhere.
      {{"coverage", "--baseline", "old1", "--by-label", "L", "--baseline",
        "old2", "--fail-on-regression"},
       {"L"},
       {{"--baseline", "old1"},
        {"--by-label", ""},
        {"--baseline", "old2"},
        {"--fail-on-regression", ""}}},
      // "--" ends the options: a log may start with "--".
      {{"coverage", "--", "--odd.log"}, {"--odd.log"}, {}},
      {{"coverage", "-", "-x"}, {"-", "-x"}, {}},
  };
  for (const Case& c : good) {
    auto parsed = ZYNEscParseArguments(c._Args);
    ASSERT_TRUE(std::holds_alternative<ZYNEscInvocation>(parsed))
        << std::get<ZYNEscUsageError>(parsed)._Text;
    // This reference points into parsed, which lives until the end of the loop's turn.
    const ZYNEscCommand& command = std::get<ZYNEscInvocation>(parsed)._Command;
    EXPECT_EQ(command.Name(), "coverage");
    EXPECT_EQ(command._Args, c._Logs);
    // The options are copied into plain pairs, which can be compared in one step, order and
    // repetitions included, and printed on a failure.
    std::vector<std::pair<std::string, std::string>> options;
    for (const ZYNEscGivenOption& option : command._Options)
      options.emplace_back(option._Name, option._Value);
    EXPECT_EQ(options, c._Options) << testing::PrintToString(c._Args);
  }
  // The part common to the refusals of coverage; the record-diff and NUL rows do not carry it.
  const std::string coverageUsage =
      " (usage: zynesc [--json] coverage [--json] [--html FILE] [--by-label] "
      "[--baseline OLD]... [--fail-on-regression] LOG... "
      "[--dictionaries [NAME...]])";
  // A --html followed by an empty word is refused just like one followed by nothing, and words
  // taken by --dictionaries do not count as logs. In the last row the s suffix matters: it makes a
  // three-character string, where a plain literal would end at the NUL. The word is number 2
  // because the command counts as word 1.
  const std::pair<Words, std::string> bad[] = {
      {{"coverage"}, "coverage: no log given" + coverageUsage},
      {{"coverage", "--dictionaries", "A"},
       "coverage: no log given" + coverageUsage},
      {{"coverage", "L", "--html"},
       "coverage: --html takes a file" + coverageUsage},
      {{"coverage", "L", "--html", ""},
       "coverage: --html takes a file" + coverageUsage},
      {{"coverage", "L", "--html", "a", "--html", "b"},
       "coverage: option \"--html\" given twice" + coverageUsage},
      {{"coverage", "L", "--htlm", "a"},
       "coverage: unknown option \"--htlm\": did you mean --html?" +
           coverageUsage},
      {{"record-diff", "A"},
       "record-diff takes 2 words, got 1 (usage: zynesc [--json] "
       "record-diff A B, A and B record files or folders holding "
       "capture.ver)"},
      {{"record-diff", "A", "B", "--json"},
       "record-diff takes 2 words, got 3 (usage: zynesc [--json] "
       "record-diff A B, A and B record files or folders holding "
       "capture.ver)"},
      {{"coverage", "L\0x"s}, "word 2 \"L\\x00x\" holds a NUL byte"},
  };
  for (const auto& [words, text] : bad) {
    auto parsed = ZYNEscParseArguments(words);
    ASSERT_TRUE(std::holds_alternative<ZYNEscUsageError>(parsed)) << text;
    EXPECT_EQ(std::get<ZYNEscUsageError>(parsed)._Text, text);
  }
}

// The man page describes each command of the table, in the table's order,
// and gives each command alone on its line its own synopsis.
TEST(ZYNEscCommandTable, TheManPageListsEveryCommand) {
  // ZYN_SOURCE_DIR must expand to a string literal, since it is joined to the path by the
  // preprocessor's rules for adjacent literals. If the file can't be opened, the loop never runs
  // and the comparisons at the end fail on empty lists.
  std::ifstream in(ZYN_SOURCE_DIR "/tools/zynesc/zynesc.1");
  std::vector<std::string> described, synopses;
  std::string section;
  std::string previous;
  // previous is updated after each turn, so the body sees the line just before the current one.
  for (std::string line; std::getline(in, line); previous = line) {
    if (line.rfind(".SH ", 0) == 0) section = line.substr(4);
    std::string name;
    if (line.rfind(".B ", 0) == 0) {
      // Takes the first word after ".B ". Without a further space, find returns npos, and the huge
      // count left after subtracting 3 makes substr run to the end of the line.
      name = line.substr(3, line.find(' ', 3) - 3);
      // The page's source writes a hyphen as \-, while the table has a plain one: "is\-active"
      // becomes "is-active".
      name = std::regex_replace(name, std::regex(R"(\\-)"), "-");
    }
    // A command's entry is a bold line right after .TP, which leaves out bold text inside the
    // descriptions. Neighbouring entries of the same name count once; a name that comes back later
    // is added again and fails the comparison.
    if (section == "COMMANDS" && previous == ".TP" && !name.empty() &&
        (described.empty() || described.back() != name))
      described.push_back(name);
    // Bold words of the synopsis that are not commands are filtered out by looking each one up in
    // the table.
    if (section == "SYNOPSIS" && ZYNEscFindCommand(name))
      synopses.push_back(name);
  }
  // The expected lists come from the table itself, so adding, removing or moving a row requires
  // the same change in the page.
  std::vector<std::string> names, alone;
  for (const ZYNEscCommandRow& row : ZYNEscCommandTable()) {
    names.emplace_back(row._Name);
    if (row.Alone()) alone.emplace_back(row._Name);
  }
  EXPECT_EQ(described, names);
  EXPECT_EQ(synopses, alone);
}

// Blanks, control bytes and the backslash become \x and two uppercase hexadecimal digits, while
// UTF-8 bytes pass unchanged. Escaping the backslash is what keeps the result unambiguous: a word
// that literally contains \x20 can't be mistaken for one with a space.
TEST(ZYNEscCommandLine, AWordOnOneLineIsEscapedUnambiguously) {
  EXPECT_EQ(ZYNEscOneLineWord("Plain-Name_1.x"), "Plain-Name_1.x");
  EXPECT_EQ(ZYNEscOneLineWord("a b\tc\nd\\e\x7F"),
            "a\\x20b\\x09c\\x0Ad\\x5Ce\\x7F");
  EXPECT_EQ(ZYNEscOneLineWord("\xC3\xA9"), "\xC3\xA9");
}

TEST(ZYNEscCloseName, SuggestsATypoOnlyWhenClose) {
  const Words names = {"ChkBase", "ChkExtra", "Checkout", "Lvl"};
  struct Case {
    const char* _pWord;
    std::optional<std::string> _Expected;
  };
  // A swap of neighbours counts as one edit, and the number of edits allowed depends on the word's
  // length. "Lv" is one edit from "Lvl" and gets it, "L" is two away and gets nothing; "ChkBxye"
  // is two away from "ChkBase" and still gets it.
  const Case cases[] = {
      {"ChkBsae", "ChkBase"},     // two neighbouring letters swapped
      {"Chcekout", "Checkout"},   // ... one edit, not two substitutions
      {"vLl", "Lvl"},             // ... even in a short word
      {"ChkBxye", "ChkBase"},     // two substitutions in seven letters
      {"Chekout", "Checkout"},    // a letter left out
      {"ChkBasee", "ChkBase"},    // one too many
      {"Lv", "Lvl"},              // short words: one edit
      {"L", std::nullopt},        // ... but not down to nothing
      {"ChkTypo", std::nullopt},  // four edits: not a typo
      {"ChkBase", std::nullopt},  // the name itself
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZYNEscCloseName(c._pWord, names), c._Expected) << c._pWord;
  // With no names to choose from there is nothing to suggest.
  EXPECT_EQ(ZYNEscCloseName("x", {}), std::nullopt);
  // The first of equally close names.
  EXPECT_EQ(ZYNEscCloseName("Ab1", {"Ab2", "Ab3"}), "Ab2");
}

// The warnings are computed from a lookup function and the build's default level given as text, so
// each case supplies its own settings and the process environment plays no part.
TEST(ZYNEscSettingsWarnings, NamesTheSettingsThatCannotWork) {
  using Settings = std::map<std::string, std::string>;
  const std::string kLevel0 = ": the library needs a level above 0 and stops";
  struct Case {
    Settings _Settings;
    const char* _pDefault;
    Words _Expected;
  };
  // Only the whole part of the level counts, so 0.3 is level 0. A level that is set wins over the
  // default: "2" over a default of "0" gives no warning. TSW_ODT_IN works by being present, even
  // when empty. When two warnings apply, as in the last case, the one on the record mode comes
  // before the one on the level.
  const Case cases[] = {
      {{}, "1", {}},
      {{},
       "0",
       {"software level 0 from the build's default level 0 "
        "(ZYN_DEFAULT_SOFTWARE_LEVEL)" +
        kLevel0}},
      {{{"ZYN_SOFTWARE_LEVEL", "0.3"}},
       "1",
       {"software level 0 from ZYN_SOFTWARE_LEVEL=0.3" + kLevel0}},
      {{{"ZYN_SOFTWARE_LEVEL", "-0"}},
       "1",
       {"software level 0 from ZYN_SOFTWARE_LEVEL=-0" + kLevel0}},
      {{{"ZYN_SOFTWARE_LEVEL", "+0.+2"}},
       "1",
       {"software level 0 from ZYN_SOFTWARE_LEVEL=+0.+2" + kLevel0}},
      // Forms the platform refuses with its own line.
      {{{"ZYN_SOFTWARE_LEVEL", "0."}}, "1", {}},
      {{{"ZYN_SOFTWARE_LEVEL", "+-0"}}, "1", {}},
      {{{"ZYN_SOFTWARE_LEVEL", "0.1.2"}}, "1", {}},
      {{{"ZYN_SOFTWARE_LEVEL", "2"}}, "0", {}},
      // The simulation raises 0 to 1 only under the harness and without fd.
      {{{"ZYN_SOFTWARE_LEVEL", "0"}, {"ZYNESCVARIABLE_SIMULNEXTLEVEL", "x"}},
       "1",
       {"software level 0 from ZYN_SOFTWARE_LEVEL=0" + kLevel0}},
      {{{"ZYN_SOFTWARE_LEVEL", "0"},
        {"TSW_ODT_IN", ""},
        {"ZYNESCVARIABLE_SIMULNEXTLEVEL", "x"}},
       "1",
       {}},
      {{{"ZYN_RECORD_MODE", "capture"}, {"TSW_ODT_IN", ""}}, "1", {}},
      {{{"ZYN_RECORD_MODE", "other"}}, "1", {}},
      {{{"ZYN_RECORD_MODE", "capture"}, {"ZYN_SOFTWARE_LEVEL", "0"}},
       "1",
       {"ZYN_RECORD_MODE=capture without TSW_ODT_IN: the statuses of "
        "variables are recorded only under the test harness, none will be",
        "software level 0 from ZYN_SOFTWARE_LEVEL=0" + kLevel0}},
  };
  for (const Case& c : cases) {
    // Answers as getenv does: null for a setting that is absent, which differs from one set to
    // empty text. The pointer refers to the string inside the case's map, so it outlives the call.
    auto read = [&](const char* iName) -> const char* {
      auto it = c._Settings.find(iName);
      return it == c._Settings.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(ZYNEscSettingsWarnings(read, c._pDefault), c._Expected)
        << testing::PrintToString(c._Settings);
  }
}

}  // namespace
