// Reading zynesc commands: words, validation and scripts.
#include <gtest/gtest.h>

#include "ZYNEscCommandLine.h"

namespace {

using Words = std::vector<std::string>;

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

TEST(ZYNEscCommandLine, ValidatesEachCommand) {
  auto parsed = ZYNEscParseCommand({"record-version", "N", "-12"});
  ASSERT_TRUE(std::holds_alternative<ZYNEscCommand>(parsed));
  const auto& command = std::get<ZYNEscCommand>(parsed);
  EXPECT_EQ(command._eKind, ZYNEscCommandKind::RecordVersion);
  EXPECT_EQ(command._Args, (Words{"N", "-12"}));
  EXPECT_EQ(command._iDefault, -12);

  const std::pair<Words, ZYNEscCommandKind> good[] = {
      {{"is-active", "D", "V"}, ZYNEscCommandKind::IsActive},
      {{"value", "D", "V"}, ZYNEscCommandKind::Value},
      {{"name", "V"}, ZYNEscCommandKind::Name},
      {{"reset", "", ""}, ZYNEscCommandKind::Reset},
      {{"reset-all", "D"}, ZYNEscCommandKind::ResetAll},
      {{"record-version", "N", "+2147483647"},
       ZYNEscCommandKind::RecordVersion},
      {{"launch-dump"}, ZYNEscCommandKind::LaunchDump},
      {{"list", "D"}, ZYNEscCommandKind::List},
  };
  for (const auto& [words, eKind] : good) {
    auto result = ZYNEscParseCommand(words);
    ASSERT_TRUE(std::holds_alternative<ZYNEscCommand>(result)) << words[0];
    EXPECT_EQ(std::get<ZYNEscCommand>(result)._eKind, eKind) << words[0];
  }

  const std::pair<Words, const char*> bad[] = {
      {{}, "no command"},
      {{"Is-Active", "D", "V"},
       "unknown command \"Is-Active\" (zynesc --help lists the commands)"},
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
      {{"record-version", "N", "+-1"},
       "record-version: DEFAULT must be a decimal 32-bit integer, got "
       "\"+-1\" (usage: record-version NAME DEFAULT)"},
  };
  for (const auto& [words, pText] : bad) {
    auto result = ZYNEscParseCommand(words);
    ASSERT_TRUE(std::holds_alternative<ZYNEscUsageError>(result)) << pText;
    EXPECT_EQ(std::get<ZYNEscUsageError>(result)._Text, pText);
  }
}

TEST(ZYNEscCommandLine, AScriptIsCheckedWhole) {
  auto parsed = ZYNEscParseScript(
      "# comment\n\n   \n  # indented comment\r\nname A\r\nlaunch-dump");
  ASSERT_TRUE(std::holds_alternative<std::vector<ZYNEscCommand>>(parsed));
  const auto& commands = std::get<std::vector<ZYNEscCommand>>(parsed);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0]._Args, Words{"A"});
  EXPECT_EQ(commands[1]._eKind, ZYNEscCommandKind::LaunchDump);

  auto refused = ZYNEscParseScript("name A\n# c\nname\nfoo\n");
  ASSERT_TRUE(std::holds_alternative<ZYNEscUsageError>(refused));
  EXPECT_EQ(std::get<ZYNEscUsageError>(refused)._Text,
            "line 3: name takes 1 word, got 0 (usage: name VAR)");

  auto control = ZYNEscParseScript("x\x1b[2J\n");
  ASSERT_TRUE(std::holds_alternative<ZYNEscUsageError>(control));
  EXPECT_EQ(std::get<ZYNEscUsageError>(control)._Text,
            "line 1: unknown command \"x\\x1B[2J\" (zynesc --help lists the "
            "commands)");
}

}  // namespace
