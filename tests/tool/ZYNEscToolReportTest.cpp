// zynesc's reports, in fresh processes: result lines that start a line,
// explain, check, --json, --version, the warnings about settings, escaped
// names, output that cannot be written, and the man page and --help naming
// every setting.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

using zyntest::ProcessResult;

// Most tests run against one dictionary, T, whose variables each differ in what can activate them;
// a test then adds settings to m_Env before it starts zynesc.
class ZYNEscToolReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // High, at level 2, is above the current level 1 and needs its global T_ALL. Own has no level
    // and needs its own setting. Sub has a sub-level, and Rec is marked recordInODT. The limit of
    // 2 matters to the test that deactivates two variables.
    m_Temp.Write("T.json", R"({"deactivationLimit": 2,
      "variables": [
        {"name": "Lvl", "level": 1},
        {"name": "High", "level": 2, "globals": ["T_ALL"]},
        {"name": "Own"},
        {"name": "Sub", "level": 1, "subLevel": 1},
        {"name": "Rec", "level": 1, "recordInODT": true}]})");
    m_Env = zyntest::CleanHarnessEnv();
    m_Env["ZYN_DICTIONARY_PATH"] = m_Temp.Path().string();
  }
  // Runs zynesc with iOptions as its arguments and iScript as standard input. With no command
  // among the options, zynesc reads its commands from the script; with one, as in {"check", file},
  // the script can be empty.
  ProcessResult Script(const std::string& iScript,
                       std::vector<std::string> iOptions = {}) {
    iOptions.insert(iOptions.begin(), ZYNESC);
    return zyntest::RunProcess(iOptions, m_Env, iScript);
  }
  zyntest::TempDir m_Temp;
  zyntest::EnvChanges m_Env;
};

TEST_F(ZYNEscToolReportTest, AResultLineStartsALineTheLibraryLeftOpen) {
  // The library's texts without a line break: the notice of the level
  // simulation at load, a missing variable.
  m_Env["TSW_ODT_IN"] = "1";
  // Makes the library print its simulation notice when it loads, without a line break at the end;
  // the first "=> " must still start a new line.
  m_Env["ZYNESCVARIABLE_SIMULNEXTLEVEL"] = "fd";
  // The name commands around the miss show that a line is broken only where the library left one
  // open: there is no blank line before "=> $Y".
  ProcessResult result = Script("name X\nis-active T Missing\nname Y\n");
  EXPECT_EQ(result.out,
            "ZYNEscVariablesData ZYNESCVARIABLE_SIMULNEXTLEVEL USED : CODE "
            "WILL BE RAN AS IF IN 1 LEVEL!\n=> $X\n"
            "Variable Missing not found in dico T\n=> 0\n=> $Y\n")
      << result.err;
}

TEST_F(ZYNEscToolReportTest, ExplainGivesTheLibrarysReason) {
  // An empty value counts as set: T_ALL activates High and Lvl_Deactivated turns Lvl off, though
  // both are empty.
  m_Env["T_ALL"] = "";
  m_Env["Own"] = "yes";
  m_Env["Lvl_Deactivated"] = "";
  ProcessResult result = Script(
      "explain T Lvl\nexplain T High\nexplain T Own\nexplain T Sub\n"
      "explain T Rec\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // A variable without a level is reported as level 0, and one without a sub-level as -1. Sub
  // stays off here although its level is reached; under the harness, in the JSON test below, it is
  // on.
  EXPECT_EQ(result.out,
            "=> 0 forced off by Lvl_Deactivated (variable level 1 sub-level "
            "-1, current level 1)\n"
            "=> 1 activated by the global variable T_ALL (variable level 2 "
            "sub-level -1, current level 1)\n"
            "=> 1 activated by its own setting Own (variable level 0 "
            "sub-level -1, current level 1)\n"
            "=> 0 not active: no rule activates it (variable level 1 "
            "sub-level 1, current level 1)\n"
            "=> 1 activated by the level (variable level 1 sub-level -1, "
            "current level 1)\n");
}

TEST_F(ZYNEscToolReportTest, CheckReportsEveryFileAndItsFaults) {
  const std::string good = m_Temp.Path() / "T.json";
  // The level is the string "2" instead of a number, so the reader refuses the file and must name
  // the variable, line and key.
  const std::string bad = m_Temp.Write(
      "Bad.json", R"({"variables": [{"name": "X", "level": "2"}]})");
  ProcessResult accepted = Script("", {"check", good});
  EXPECT_EQ(accepted.exitStatus, 0) << accepted.err;
  EXPECT_EQ(accepted.out, "=> " + good + " accepted\n");

  // The refused file comes first, to show that the files after it are still checked and are
  // reported in the order given.
  ProcessResult both = Script("", {"check", bad, good, "/no/such.json"});
  EXPECT_EQ(both.exitStatus, 1);
  EXPECT_EQ(
      both.out,
      "=> fault: json dictionary " + bad +
          ": variables[0] (\"X\") at line 1, key \"level\": expected a 32-bit "
          "integer, got a string\n=> " +
          bad + " refused\n=> " + good +
          " accepted\n=> fault: json dictionary /no/such.json: cannot "
          "be read: No such file or directory\n=> /no/such.json "
          "refused\n");
  // Faults go to standard output as results, so standard error holds only the count of refused
  // files.
  EXPECT_EQ(both.err, "zynesc: status 1: 2 dictionary files refused\n");
  // Nothing is registered: a check followed by a use loads the file anew.
  EXPECT_EQ(Script("check " + good + "\nis-active T Lvl\n").out,
            "=> " + good + " accepted\n=> 1\n");
}

TEST_F(ZYNEscToolReportTest, JsonGivesOneObjectALine) {
  // Under the harness the library prints a line about each activation, which gives the "output"
  // member something to hold.
  m_Env["TSW_ODT_IN"] = "1";
  // Nine commands, one of them a miss (list Missing, the eighth), so the run ends with status 1
  // but must still give nine objects.
  ProcessResult result = Script(
      "is-active T Lvl\nvalue T Own\nname a\nreset T Lvl\nrecord-version N "
      "4\nlaunch-dump\nlist T\nlist Missing\nexplain T Lvl\n",
      {"--json"});
  EXPECT_EQ(result.exitStatus, 1);
  // Every line is one object, one per command: the library's lines printed
  // for it are inside it ("output").
  std::vector<nlohmann::json> objects;
  std::istringstream lines(result.out);
  // parse throws on a line that is not JSON, so a library line printed outside an object fails the
  // test here.
  for (std::string line; std::getline(lines, line);)
    objects.push_back(nlohmann::json::parse(line));
  // An ASSERT, because the checks below index the objects up to 8.
  ASSERT_EQ(objects.size(), 9u) << result.out;
  // An object without "output" gives the default null, over which the inner loop runs zero times.
  for (const nlohmann::json& object : objects)
    for (const std::string output : object.value("output", nlohmann::json()))
      EXPECT_EQ(output.rfind("ZYNEscVariables", 0), 0u) << output;
  // The library right-aligns the name: 37 blanks and the 3 letters of Lvl fill 40 columns. The raw
  // strings use the delimiter j because the text itself contains a parenthesis followed by a
  // quote, which would end a plain one.
  EXPECT_EQ(objects[0],
            nlohmann::json::parse(
                R"j({"command": "is-active", "arguments": ["T", "Lvl"],
                    "result": 1, "output": ["ZYNEscVariables : Variable )j" +
                std::string(37, ' ') +
                R"j(Lvl   ACTIVATED in dico T : activation forced by )j"
                R"j(environnement (current level)"]})j"));
  // A result keeps the type that fits its command: value gives a string, while is-active and
  // record-version give numbers.
  EXPECT_EQ(objects[1]["result"], "FALSE");
  EXPECT_EQ(objects[2]["result"], "$a");
  EXPECT_EQ(objects[3]["result"], "S_OK");
  EXPECT_EQ(objects[4]["result"], 4);
  EXPECT_EQ(objects[5]["result"], "done");
  // The variables come in the order of the dictionary file. High and Own are 0 because neither
  // T_ALL nor Own is set in this test.
  EXPECT_EQ(objects[6]["result"], nlohmann::json::parse(R"([
      {"name": "Lvl", "status": 1}, {"name": "High", "status": 0},
      {"name": "Own", "status": 0}, {"name": "Sub", "status": 1},
      {"name": "Rec", "status": 1}])"));
  EXPECT_EQ(objects[7]["result"], nullptr);
  EXPECT_EQ(objects[7]["error"]["code"], "DictionaryNotFound");
  // The reason is a fixed word here, where text mode writes "activated by the level"; a script can
  // compare it without parsing a sentence.
  EXPECT_EQ(objects[8]["result"], nlohmann::json::parse(R"({
      "status": 1, "reason": "Level", "detail": "", "level": 1,
      "subLevel": -1, "currentLevel": 1})"));
  // Only the command that did not answer as asked carries an error.
  for (size_t i = 0; i < objects.size(); ++i)
    EXPECT_EQ(objects[i].contains("error"), i == 7) << objects[i];
}

// Each way a command does not answer as asked, as a script reading one line
// per query sees it: the line's error code and message, beside the text
// line said on standard error.
TEST_F(ZYNEscToolReportTest, JsonSaysWhatFailed) {
  // A null _pCode means the command must succeed and carry no error. An empty _Args sends _Script
  // through standard input instead.
  struct Case {
    std::vector<std::string> _Args;  // after --json; empty: the script
    std::string _Script;
    const char* _pCode;
    std::string _Message;
    int _iStatus;
  };
  // Each message is only the beginning of the expected one, since for a missing dictionary the
  // full text goes on with the folders searched, which depend on the run.
  const Case cases[] = {
      {{"is-active", "Nodict", "X"},
       "",
       "DictionaryNotFound",
       "dictionary \"Nodict\" not found",
       1},
      {{"is-active", "T", "Lvel"},
       "",
       "VariableNotFound",
       "variable \"Lvel\" not found in dictionary \"T\"; did you mean Lvl?",
       1},
      {{"value", "T", "Lvl"}, "", nullptr, "", 0},
      {{"reset", "Nodict", "X"},
       "",
       "DictionaryNotFound",
       "dictionary \"Nodict\" not found",
       1},
      {{"explain", "T", "vLl"},
       "",
       "VariableNotFound",
       "variable \"vLl\" not found in dictionary \"T\"; did you mean Lvl?",
       1},
      {{"which", "T", "Nodict"},
       "",
       "DictionaryNotFound",
       "dictionary \"Nodict\" not found",
       1},
      {{"is-active", "T"},
       "",
       "BadArguments",
       "is-active takes 2 words, got 1 (usage: is-active DICO VAR)",
       2},
      {{"--jsno"}, "", "BadArguments", "unknown option \"--jsno\"", 2},
      {{},
       "name a\nbogus\n",
       "BadArguments",
       "standard input, line 2: unknown command \"bogus\"",
       2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c._Args;
    args.insert(args.begin(), "--json");
    ProcessResult result = Script(c._Script, args);
    EXPECT_EQ(result.exitStatus, c._iStatus) << result.err;
    std::istringstream lines(result.out);
    std::string last;
    // Only the last line is kept: in the script case "name a" answers first, and the error of the
    // unknown command is on the line after it.
    for (std::string line; std::getline(lines, line);) last = line;
    const nlohmann::json object = nlohmann::json::parse(last);
    // The value command answers FALSE or a value without a fault, so there is no code or message
    // to compare.
    if (!c._pCode) {
      EXPECT_FALSE(object.contains("error")) << last;
      continue;
    }
    EXPECT_EQ(object["error"]["code"], c._pCode) << last;
    const std::string message = object["error"]["message"];
    EXPECT_EQ(message.rfind(c._Message, 0), 0u) << message;
    // The same words as the line on standard error.
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
  }
}

TEST_F(ZYNEscToolReportTest, NamesThatWouldBreakALineAreEscaped) {
  // Lets the lookup find OddNames, a dictionary that comes from a component module and not from a
  // JSON file.
  m_Env["ZYN_COMPONENT_PATH"] = ZYN_TEST_COMPONENTS_DIR;
  // After C++ unescaping the script asks for c\d with a single backslash, and the answer 1 shows
  // that a name is read as typed.
  ProcessResult result = Script("is-active OddNames c\\d\nlist OddNames\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // A line break becomes \x0A, a blank \x20 and a backslash \x5C. In "\x201 1" the escape ends
  // after \x20; the next 1 belongs to the name and the last 1 is the status. Escaping the
  // backslash too keeps the text unambiguous to decode.
  EXPECT_EQ(result.out,
            "=> 1\n=> Real\\x0Avariable\\x20Injected\\x201 1\n=> "
            "a\\x20b 1\n=> c\\x5Cd 1\n");
  // list names the variables of the dictionary the library holds: the
  // component is created once.
  EXPECT_EQ(result.err, "OddNames created\n");
  // JSON carries them as they are.
  ProcessResult json = Script("list OddNames\n", {"--json"});
  EXPECT_EQ(nlohmann::json::parse(json.out)["result"][0]["name"],
            "Real\nvariable Injected 1");
}

TEST_F(ZYNEscToolReportTest, OutputThatCannotBeWrittenEndsWithOne) {
  for (const char* pScript : {"name A\n", "list T\n"}) {
    // Opened only to make sure that the device exists and can be opened for writing; the shell
    // below opens it again for zynesc.
    std::FILE* pFull = std::fopen("/dev/full", "w");
    ASSERT_NE(pFull, nullptr);
    // Each write to /dev/full fails with "no space left", so commands that succeed by themselves
    // must still end with status 1.
    ProcessResult result = zyntest::RunProcess(
        {"/bin/sh", "-c", std::string(ZYNESC) + " - >/dev/full"}, m_Env,
        pScript);
    std::fclose(pFull);
    EXPECT_EQ(result.exitStatus, 1) << pScript;
    EXPECT_EQ(result.err,
              "zynesc: status 1: standard output could not be written\n")
        << pScript;
  }
}

TEST_F(ZYNEscToolReportTest, OutputLostAtTheEndOfTheRunEndsWithOne) {
  // The results fit in a file limited to 512 bytes; the end-of-run dump,
  // written to standard output while the process exits, does not.
  const std::string longName(600, 'L');
  m_Temp.Write("Big.json", R"({"variables": [{"name": ")" + longName +
                               R"(", "level": 1}]})");
  m_Env["ESC_DUMP_VAR_REPORT_AT_END"] = "Big";
  const std::string out = (m_Temp.Path() / "out.txt").string();
  // Ignoring XFSZ is inherited through exec: a write beyond the limit then fails with an error
  // that zynesc can report, instead of killing it by signal. The shell receives the program as $0
  // and the output file as $1.
  ProcessResult result = zyntest::RunProcess(
      {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" - > \"$1\"",
       ZYNESC, out},
      m_Env, "is-active Big " + longName + "\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "zynesc: status 1: standard output could not be written at the "
            "end of the run\n");
  std::ifstream in(out);
  std::string first;
  std::getline(in, first);
  // The result had reached the file before the dump failed, so only the end of the output is lost.
  EXPECT_EQ(first, "=> 1");
}

TEST_F(ZYNEscToolReportTest, WhatThePlatformReportedEndsWithOne) {
  // A decision that reports a failed check (too many deactivations under
  // the harness), and the library's unexpected error for an empty name.
  m_Env["TSW_ODT_IN"] = "1";
  // With Rec_Deactivated below, two variables are forced off, as many as the deactivationLimit of
  // 2 in T, and one failed check is expected from the two decisions.
  m_Env["Lvl_Deactivated"] = "";
  m_Env["Rec_Deactivated"] = "";
  struct Case {
    const char* _pScript;
    const char* _pLastLine;
  };
  // The second script asks for an empty name twice, once as dictionary and once as variable, which
  // gives 2 unexpected errors and the plural wording.
  const Case cases[] = {
      {"is-active T Lvl\nis-active T Rec\nname A\n",
       "zynesc: status 1: the platform reported 1 failed check\n"},
      {"reset-all \"\"\nreset T \"\"\n",
       "zynesc: status 1: the platform reported 2 unexpected errors\n"},
  };
  for (const Case& c : cases) {
    ProcessResult result = Script(c._pScript);
    EXPECT_EQ(result.exitStatus, 1) << c._pScript;
    const std::string last = c._pLastLine;
    // Guards the subtraction below, which would wrap around if standard error were shorter than
    // the expected line.
    ASSERT_GE(result.err.size(), last.size()) << result.err;
    // Only the end is compared, because the library's own reports come before the status line.
    EXPECT_EQ(result.err.substr(result.err.size() - last.size()), last)
        << result.err;
  }
  // The library goes on after its check failure.
  EXPECT_NE(Script(cases[0]._pScript).out.find("=> $A\n"), std::string::npos);
}

TEST_F(ZYNEscToolReportTest, SettingsThatCannotWorkAreWarnedAbout) {
  struct Case {
    zyntest::EnvChanges _Env;
    int _iStatus;
    std::string _Warning;  // the first line of standard error
  };
  // A level of 0 is fatal, and "+0.4" counts as 0 even with the simulation set to "fd"; an empty
  // simulation value raises it to 1 and the run succeeds. An empty TSW_ODT_IN counts as set, so
  // the last case gets no warning about recording.
  const Case cases[] = {
      {{{"ZYN_RECORD_MODE", "capture"}},
       0,
       "zynesc: warning: ZYN_RECORD_MODE=capture without TSW_ODT_IN: the "
       "statuses of variables are recorded only under the test harness, "
       "none will be\n"},
      {{{"ZYN_RECORD_MODE", "replay"}},
       0,
       "zynesc: warning: ZYN_RECORD_MODE=replay without TSW_ODT_IN: the "
       "statuses of variables are replayed only under the test harness, "
       "none will be\n"},
      {{{"ZYN_SOFTWARE_LEVEL", "0"}},
       3,
       "zynesc: warning: software level 0 from ZYN_SOFTWARE_LEVEL=0: the "
       "library needs a level above 0 and stops\n"},
      {{{"ZYN_SOFTWARE_LEVEL", "+0.4"},
        {"TSW_ODT_IN", "1"},
        {"ZYNESCVARIABLE_SIMULNEXTLEVEL", "fd"}},
       3,
       "zynesc: warning: software level 0 from ZYN_SOFTWARE_LEVEL=+0.4: the "
       "library needs a level above 0 and stops\n"},
      // Raised to 1 by the simulation, or a level the platform refuses
      // itself: no warning of zynesc's.
      {{{"ZYN_SOFTWARE_LEVEL", "0"},
        {"TSW_ODT_IN", "1"},
        {"ZYNESCVARIABLE_SIMULNEXTLEVEL", ""}},
       0,
       ""},
      {{{"ZYN_SOFTWARE_LEVEL", "0x"}}, 3, "ZYN_SOFTWARE_LEVEL: invalid"},
      {{{"ZYN_RECORD_MODE", "capture"}, {"TSW_ODT_IN", ""}}, 0, ""},
  };
  for (const Case& c : cases) {
    // A copy for each case, so the settings of one case do not reach the next.
    zyntest::EnvChanges env = m_Env;
    for (const auto& [name, value] : c._Env) env[name] = value;
    // The command name needs no dictionary, so the warnings and the stop come from the settings
    // alone.
    ProcessResult result = zyntest::RunProcess({ZYNESC, "name", "A"}, env);
    EXPECT_EQ(result.exitStatus, c._iStatus) << c._Warning;
    // An empty warning matches any text, so the successful cases without one are checked again
    // below for the absence of a warning.
    EXPECT_EQ(result.err.substr(0, c._Warning.size()), c._Warning)
        << result.err;
    // A level of 0 draws both zynesc's warning and the library's fatal error, while "0x" is
    // refused by the platform but ends in the same error and status.
    if (c._iStatus == 3) {
      EXPECT_NE(result.err.find("ZYN FATAL ERROR: _iMovraLevel"),
                std::string::npos)
          << result.err;
    } else if (c._Warning.empty()) {
      EXPECT_EQ(result.err.find("zynesc: warning"), std::string::npos)
          << result.err;
    }
  }
}

TEST_F(ZYNEscToolReportTest, VersionAndUsageAtATerminal) {
  ProcessResult version = Script("", {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, "zynesc " ZYN_PROJECT_VERSION
                         " (library " ZYN_PROJECT_VERSION ")\n");
  // No argument with a terminal on standard input: usage at once. script(1)
  // gives zynesc a terminal.
  ProcessResult terminal = zyntest::RunProcess(
      {"/usr/bin/script", "-qec", std::string(ZYNESC) + " 2>&1", "/dev/null"},
      m_Env);
  EXPECT_EQ(terminal.exitStatus, 2) << terminal.out;
  EXPECT_NE(terminal.out.find("zynesc: no command (usage: zynesc COMMAND "
                              "ARGS..., or commands on standard input; "
                              "zynesc --help lists the commands)"),
            std::string::npos)
      << terminal.out;
}

using zyntest::ReadFile;

// The first name of each row of the settings page's table.
std::vector<std::string> SettingsPageNames() {
  const std::string readme = ReadFile(ZYN_SOURCE_DIR "/doc/settings.md");
  // Keeps the text from the table's header to the end marker, so that rows of other tables after
  // it are not taken for settings.
  const std::string table = readme.substr(
      readme.find("| Setting |"),
      readme.find("<!-- settings:end -->") - readme.find("| Setting |"));
  // Matches a row only by its first cell, when that starts with a name in backticks; the header
  // and the separator row have none. Angle brackets are allowed for names such as
  // <VAR>_Deactivated.
  std::regex setting(R"(\n\| `([A-Za-z_<>]+)`)");
  std::vector<std::string> names;
  for (std::sregex_iterator it(table.begin(), table.end(), setting), end;
       it != end; ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

TEST(ZYNEscManPage, IsCleanAndNamesEveryCommandAndSetting) {
  const std::string page = ZYN_SOURCE_DIR "/tools/zynesc/zynesc.1";
  // The options -ww and -z turn on all warnings and suppress the formatted page, so anything on
  // standard error is a complaint about the source.
  ProcessResult groff =
      zyntest::RunProcess({"/usr/bin/groff", "-man", "-ww", "-z", page});
  EXPECT_EQ(groff.exitStatus, 0);
  // Checked beside the status because groff can warn and still exit with 0.
  EXPECT_EQ(groff.err, "");
  // The page's text with the font escapes and hyphen escapes removed.
  std::string text =
      std::regex_replace(ReadFile(page), std::regex(R"(\\f[BIRP])"), "");
  // The page writes a hyphen as \-, so is\-active becomes is-active and can be found under the
  // name the help uses.
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  // Every command of the help, every setting of the settings page.
  std::vector<std::string> names;
  ProcessResult help = zyntest::RunProcess({ZYNESC, "--help"});
  std::istringstream helpLines(help.out.substr(help.out.find("Commands:")));
  std::string line;
  // Drops the "Commands:" heading, so that the loop starts at the first command.
  std::getline(helpLines, line);
  // The list ends at the first empty line. A command is indented by two blanks and its
  // continuation by more: "  is-active DICO VAR" has its next blank at position 11, which gives
  // the 9 letters of is-active.
  while (std::getline(helpLines, line) && !line.empty())
    if (line.rfind("   ", 0) != 0 && line.size() > 2)
      names.push_back(line.substr(2, line.find(' ', 2) - 2));
  // Without this, a change in the layout of the help could leave the list empty and the search
  // below would pass with nothing to look for.
  EXPECT_GE(names.size(), 10u) << help.out;
  for (const std::string& name : SettingsPageNames()) names.push_back(name);
  for (const std::string& name : names)
    EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST(ZYNEscHelp, NamesEverySettingOfTheSettingsPage) {
  ProcessResult help = zyntest::RunProcess({ZYNESC, "--help"});
  ASSERT_EQ(help.exitStatus, 0) << help.err;
  // Only the text from "Settings" on is searched, so a name mentioned among the commands does not
  // count.
  const std::string settings = help.out.substr(help.out.find("Settings"));
  // The help writes a variable's own names without the brackets: VAR,
  // VAR_Deactivated.
  for (const std::string& name : SettingsPageNames()) {
    // Turns <VAR>_Deactivated into VAR_Deactivated. The man page test above searches for the names
    // with their brackets.
    const std::string bare =
        name.front() == '<' ? std::regex_replace(name, std::regex("[<>]"), "")
                            : name;
    EXPECT_NE(settings.find(bare), std::string::npos) << name;
  }
}

}  // namespace
