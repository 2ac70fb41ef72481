// Checking a dictionary file as loading it would, without registering it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ZYNJsonDictionaryParser.h"
#include "ZYNTestFiles.h"

namespace {

// Each case puts a small file in a temporary folder, passes its path to ZYNCheckJsonDictionaryFile
// and checks the returned verdict, faults and warnings, often down to the exact text. Faults go
// with a refusal, while warnings leave the file accepted. The later cases turn from the content to
// the path itself: one that is missing, is no regular file, exceeds the size limit or holds
// characters that must be escaped.
TEST(ZYNJsonDictionaryCheck, AcceptsAGoodFileAndReportsTheFaultsOfABadOne) {
  zyntest::TempDir temp;
  std::string good =
      temp.Write("Good.json", R"({"variables": [{"name": "A"}]})");
  ZYNJsonDictionaryCheck accepted = ZYNCheckJsonDictionaryFile(good);
  EXPECT_TRUE(accepted._bAccepted);
  EXPECT_TRUE(accepted._Faults.empty());
  EXPECT_TRUE(accepted._Warnings.empty());

  std::string bad = temp.Write("Bad.json", R"({"variables": [{"level": 1}]})");
  ZYNJsonDictionaryCheck refused = ZYNCheckJsonDictionaryFile(bad);
  EXPECT_FALSE(refused._bAccepted);
  EXPECT_EQ(refused._Faults,
            std::vector<std::string>{
                "json dictionary " + bad +
                ": variables[0] at line 1: missing key \"name\""});
}

TEST(ZYNJsonDictionaryCheck, AcceptsAFileThatWarns) {
  zyntest::TempDir temp;
  std::string file = temp.Write(
      "Twice.json", R"({"variables": [{"name": "A"}, {"name": "A"}]})");
  ZYNJsonDictionaryCheck check = ZYNCheckJsonDictionaryFile(file);
  EXPECT_TRUE(check._bAccepted);
  EXPECT_TRUE(check._Faults.empty());
  EXPECT_EQ(check._Warnings,
            std::vector<std::string>{
                "json dictionary " + file +
                ": warning: variables[1] (\"A\") at line 1 has the name of "
                "variables[0] (\"A\") at line 1"});
}

TEST(ZYNJsonDictionaryCheck, AFileThatCannotBeReadIsAFault) {
  zyntest::TempDir temp;
  std::string missing = (temp.Path() / "Missing.json").string();
  ZYNJsonDictionaryCheck check = ZYNCheckJsonDictionaryFile(missing);
  EXPECT_FALSE(check._bAccepted);
  EXPECT_EQ(check._Faults,
            std::vector<std::string>{"json dictionary " + missing +
                                     ": cannot be read: No such file or "
                                     "directory"});
  // A folder opens but cannot be read.
  ZYNJsonDictionaryCheck folder =
      ZYNCheckJsonDictionaryFile(temp.Path().string());
  // The reason is the system's read error, not the "not a regular file" wording that the next test
  // expects for FIFOs and devices.
  EXPECT_FALSE(folder._bAccepted);
  EXPECT_EQ(folder._Faults,
            std::vector<std::string>{"json dictionary " + temp.Path().string() +
                                     ": cannot be read: Is a directory"});
}

// A file that is not a regular file is refused at once, without waiting
// for a writer or reading without end, and one above the size limit before
// it is read.
TEST(ZYNJsonDictionaryCheck, OnlyARegularFileWithinTheLimitIsRead) {
  zyntest::TempDir temp;
  const std::string fifo = (temp.Path() / "Fifo.json").string();
  // A plain open of a FIFO for reading blocks until a writer appears, and none does here, so a
  // check that opened it that way would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zeroLink = (temp.Path() / "Zero.json").string();
  std::filesystem::create_symlink("/dev/zero", zeroLink);
  // This text is exactly 30 bytes long, and the limits 30 and 29 below depend on it: 30 accepts
  // the file, so the limit is inclusive, and 29 refuses it. Changing the text means changing those
  // rows.
  const std::string good =
      temp.Write("Good.json", R"({"variables": [{"name": "A"}]})");
  struct Case {
    const char* _pLabel;
    std::optional<std::string> _MaxBytes;
    std::string _Path;
    std::string _Reason;  // empty: accepted
  } cases[] = {
      {"a FIFO", std::nullopt, fifo, "not a regular file (a FIFO)"},
      {"a character device", std::nullopt, "/dev/zero",
       "not a regular file (a character device)"},
      {"a link to one", std::nullopt, zeroLink,
       "not a regular file (a character device)"},
      {"within the limit", "30", good, ""},
      {"above the limit", "29", good,
       "its size, 30 bytes, is above ZYN_DICTIONARY_MAX_BYTES (29 bytes)"},
      {"an empty setting: the default limit", "", good, ""},
      {"a setting that is no number", "1G", good,
       "ZYN_DICTIONARY_MAX_BYTES is \"1G\", not a number of bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pLabel);
    // Set before the check and undone at the end of each round. The rows expect different limits
    // within one process, so the setting has to be read on each check.
    zyntest::ScopedEnv limit("ZYN_DICTIONARY_MAX_BYTES", c._MaxBytes);
    ZYNJsonDictionaryCheck check = ZYNCheckJsonDictionaryFile(c._Path);
    EXPECT_EQ(check._bAccepted, c._Reason.empty());
    if (c._Reason.empty())
      EXPECT_TRUE(check._Faults.empty());
    else
      EXPECT_EQ(check._Faults,
                std::vector<std::string>{"json dictionary " + c._Path +
                                         ": cannot be read: " + c._Reason});
  }
}

// A file name that holds a line break cannot forge a line of its own.
TEST(ZYNJsonDictionaryCheck, TheFileNameIsEscapedInEveryLine) {
  zyntest::TempDir temp;
  const std::string file = temp.Write("x\n=> payroll.json accepted.json",
                                      R"({"variables": [{"name": "A"},
                                          {"name": "A"}, {"level": 1}]})");
  // The line break becomes \x0A and each space \x20, while "=>" stays as it is. The folder part is
  // expected unchanged, so the temporary path must hold nothing that needs escaping.
  const std::string shown =
      (temp.Path() / "x\\x0A=>\\x20payroll.json\\x20accepted.json").string();
  ZYNJsonDictionaryCheck check = ZYNCheckJsonDictionaryFile(file);
  EXPECT_EQ(check._Faults,
            std::vector<std::string>{"json dictionary " + shown +
                                     ": variables[2] at line 2: missing key "
                                     "\"name\""});
  // The same name is written again without the nameless entry, leaving only the repeated "A" to
  // report, so the warning line is tested for escaping as well.
  std::filesystem::remove(file);
  temp.Write("x\n=> payroll.json accepted.json",
             R"({"variables": [{"name": "A"}, {"name": "A"}]})");
  check = ZYNCheckJsonDictionaryFile(file);
  ASSERT_EQ(check._Warnings.size(), 1u);
  EXPECT_EQ(
      check._Warnings[0].rfind("json dictionary " + shown + ": warning: ", 0),
      0u)
      << check._Warnings[0];
  // The added carriage return names a file that does not exist, which takes the escaping through
  // the read-error message too.
  ZYNJsonDictionaryCheck missing = ZYNCheckJsonDictionaryFile(file + "\r");
  ASSERT_EQ(missing._Faults.size(), 1u);
  EXPECT_EQ(missing._Faults[0].find('\r'), std::string::npos);
}

}  // namespace
