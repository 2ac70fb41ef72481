// Checking a dictionary file as loading it would, without registering it.
#include <gtest/gtest.h>

#include "ZYNJsonDictionaryParser.h"
#include "ZYNTestFiles.h"

namespace {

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
  EXPECT_FALSE(folder._bAccepted);
  EXPECT_EQ(folder._Faults,
            std::vector<std::string>{"json dictionary " + temp.Path().string() +
                                     ": cannot be read: Is a directory"});
}

}  // namespace
