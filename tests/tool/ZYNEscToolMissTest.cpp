// zynesc's misses, in fresh processes: a dictionary that cannot be created or
// a variable it does not hold is said on standard error in zynesc's words,
// the next command runs, and the program ends with status 1.
#include <gtest/gtest.h>

#include <fstream>

#include "ZYNProcessRunner.h"
#include "ZYNTestFiles.h"

namespace {

using zyntest::ProcessResult;

// Sets up one source for each kind of miss: a good dictionary, one its reader refuses, a file that
// is no module, and a module whose component is no dictionary.
class ZYNEscToolMissTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dicos = m_Temp.Path() / "dicos";
    m_Modules = m_Temp.Path() / "modules";
    // ChkBase has level 1 and answers 1 in these tests; ChkExtra has no level and answers 0, which
    // is an answer and not a miss.
    m_Temp.Write("dicos/Checkout.json",
                 R"({"variables": [{"name": "ChkBase", "level": 1},
                                    {"name": "ChkExtra"}]})");
    // The variable has no name, which makes the reader refuse the whole file.
    m_Temp.Write("dicos/Broken.json", R"({"variables": [{"level": 1}]})");
    // Written before the copy below, because copy_file does not create the modules folder it
    // copies into.
    m_Temp.Write("modules/Payments.so", "not a module");
    // A module that registers its component, which is no dictionary.
    std::filesystem::copy_file(ZYN_SUBJECT_MODULE,
                               m_Modules / "ZYNEEscSubject.so");
    m_Env = zyntest::CleanHarnessEnv();
    // The double colon leaves an empty entry between the two folders; the expected "not found"
    // message lists only the two real entries.
    m_Env["ZYN_DICTIONARY_PATH"] = m_Dicos.string() + "::" + "/no/such";
    m_Env["ZYN_COMPONENT_PATH"] = m_Modules.string();
    // Keeps the installation's components out of the lookup, so results do not depend on the
    // machine; the expected message mentions this setting too.
    m_Env["ZYN_NO_DEFAULT_COMPONENTS"] = "1";
  }
  // The argument "-" makes zynesc read its commands from standard input, which is iScript.
  ProcessResult Script(const std::string& iScript) {
    return zyntest::RunProcess({ZYNESC, "-"}, m_Env, iScript);
  }
  // The lines of standard error that zynesc wrote itself.
  static std::string OwnLines(const std::string& iErr) {
    std::string own;
    size_t start = 0;
    while (start < iErr.size()) {
      size_t end = iErr.find('\n', start);
      std::string line = iErr.substr(start, end - start + 1);
      // rfind with position 0 looks at the start of the line only, so a library line that mentions
      // zynesc further on is left out.
      if (line.rfind("zynesc: ", 0) == 0) own += line;
      // Without a further line break, start moves to the end of the text, which ends the loop.
      start = end == std::string::npos ? iErr.size() : end + 1;
    }
    return own;
  }
  zyntest::TempDir m_Temp;
  std::filesystem::path m_Dicos;
  std::filesystem::path m_Modules;
  zyntest::EnvChanges m_Env;
};

TEST_F(ZYNEscToolMissTest, EachMissIsSaidAndTheNextCommandRuns) {
  const std::string dicos = m_Dicos.string();
  const std::string modules = m_Modules.string();
  struct Case {
    std::string _Script;
    std::string _Out;
    std::string _OwnErr;  // zynesc's lines, the status line left out
  };
  // The failing result differs by command: 0, FALSE, S_FALSE, E_FAIL, none or "0 no decision". A
  // near name such as ChkBsae gets a suggestion and ChkTypo gets none. In the last case the
  // library repeats the name as typed, while zynesc writes its backslash as \x5C.
  const Case cases[] = {
      {"is-active Chekout ChkBase\n", "=> 0\n",
       "zynesc: is-active: dictionary \"Chekout\" not found: no Chekout.json "
       "in the folders of ZYN_DICTIONARY_PATH (" +
           dicos +
           ", /no/such), no Chekout.so in the component folders "
           "(ZYN_COMPONENT_PATH: " +
           modules +
           "; the installation's left out by ZYN_NO_DEFAULT_COMPONENTS); did "
           "you mean Checkout?\n"},
      {"value Checkout ChkTypo\n",
       "Variable ChkTypo not found in dico Checkout\n=> FALSE\n",
       "zynesc: value: variable \"ChkTypo\" not found in dictionary "
       "\"Checkout\"\n"},
      {"reset Checkout ChkBsae\n", "=> S_FALSE\n",
       "zynesc: reset: variable \"ChkBsae\" not found in dictionary "
       "\"Checkout\"; did you mean ChkBase?\n"},
      {"reset-all Broken\n", "=> E_FAIL\n",
       "zynesc: reset-all: dictionary \"Broken\" cannot be created from " +
           dicos + "/Broken.json (its reader says why above)\n"},
      {"list Payments\n", "=> none\n",
       "zynesc: list: dictionary \"Payments\" cannot be created by the "
       "module " +
           modules + "/Payments.so (see above)\n"},
      // Nothing above says why: the line does.
      {"list ZYNEEscSubject\n", "=> none\n",
       "zynesc: list: dictionary \"ZYNEEscSubject\" cannot be created by the "
       "factory registered in the process: the component answers no "
       "dictionary interface (ZYNIEscVariablesDictionary)\n"},
      {"is-active ../Checkout ChkBase\n", "=> 0\n",
       "zynesc: is-active: dictionary \"../Checkout\" cannot be created: a "
       "dictionary's name is made of letters, digits, '_', '-' and '.', and "
       "starts with neither '.' nor '-'\n"},
      {"explain Checkout Chk\\x20Base\n",
       "Variable Chk\\x20Base not found in dico Checkout\n=> 0 no decision\n",
       "zynesc: explain: variable \"Chk\\x5Cx20Base\" not found in dictionary "
       "\"Checkout\"\n"},
  };
  for (const Case& c : cases) {
    // Each script gets the same second command, known to answer 1, so a miss that stopped the run
    // would lose the final "=> 1".
    ProcessResult result = Script(c._Script + "is-active Checkout ChkBase\n");
    EXPECT_EQ(result.exitStatus, 1) << c._Script;
    // The next command ran, its result on a line of its own.
    EXPECT_EQ(result.out, c._Out + "=> 1\n") << c._Script;
    // The status line goes on with the library's unexpected errors, if any.
    const std::string own = OwnLines(result.err);
    // The status line must follow the expected lines directly, so an extra line from zynesc
    // between them fails the test.
    EXPECT_EQ(
        own.rfind(c._OwnErr + "zynesc: status 1: 1 dictionary or variable not "
                              "found",
                  0),
        0u)
        << own;
  }
}

// Misses are counted per command: Nope is asked for twice and counts as 2, while the 0 of ChkExtra
// adds nothing.
TEST_F(ZYNEscToolMissTest, TheLibrarysOwnLinesStayAndCountsAddUp) {
  ProcessResult result = Script(
      "is-active Checkout ChkBase\nis-active Nope X\nlist Nope\n"
      "is-active Checkout ChkExtra\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "=> 1\n=> 0\n=> none\n=> 0\n");
  // Searched in the whole of standard error, since OwnLines would drop the library's lines.
  EXPECT_NE(result.err.find("ZYN UNEXPECTED ERROR: !pDico in "
                            "ZYNEscVariablesManager::IsActive"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("zynesc: status 1: 2 dictionaries or variables "
                            "not found"),
            std::string::npos)
      << result.err;
  // The refused file's reason is written once, by its reader.
  ProcessResult broken = Script("is-active Broken X\n");
  EXPECT_EQ(broken.exitStatus, 1);
  const std::string reason =
      "json dictionary " + m_Dicos.string() + "/Broken.json";
  size_t first = broken.err.find(reason);
  // Stops the test when the reason is absent; otherwise first + 1 would wrap to 0 and the next
  // check would pass without meaning anything.
  ASSERT_NE(first, std::string::npos) << broken.err;
  EXPECT_EQ(broken.err.find(reason, first + 1), std::string::npos)
      << broken.err;
}

// Status 2 for a wrong command line outranks status 1 for a miss, even when the miss came first.
// The wrong command prints no result, so standard output holds only the first one.
TEST_F(ZYNEscToolMissTest, AUsageErrorStillEndsWithTwoAfterTheMiss) {
  ProcessResult result = Script("is-active Chekout ChkBase\nlist\n");
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "=> 0\n");
  const std::string own = OwnLines(result.err);
  EXPECT_EQ(own.rfind("zynesc: is-active: dictionary \"Chekout\" not found", 0),
            0u)
      << own;
  // The leading line break in the searched text proves that the usage error starts a line of its
  // own; input lines are counted from 1.
  EXPECT_NE(own.find("\nzynesc: standard input, line 2: list takes 1 word, "
                     "got 0 (usage: list DICO)\n"),
            std::string::npos)
      << own;
}

}  // namespace
