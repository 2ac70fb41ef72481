// ZYNString and ZYNUnicodeString: comparisons, null pointers, concatenation.
#include <gtest/gtest.h>

#include <string>

#include "ZYNString.h"
#include "ZYNUnicodeString.h"

namespace {

// Checks the text class and its Unicode counterpart for comparison, null pointers, appending and
// copying. Both turn a null pointer into empty text on construction, yet neither equals a null
// pointer under ==. Their Compare methods follow opposite conventions: ZYNString gives an ordering
// whose zero means equal, while ZYNUnicodeString gives 1 for equal and 0 for different. Code that
// moves from one class to the other must therefore turn its test of the result round.
TEST(ZYNStringTest, NullPointerGivesEmptyText) {
  ZYNString text(static_cast<const char*>(nullptr));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_STREQ(text.ConvertToChar(), "");
  EXPECT_TRUE(text == "");
}

TEST(ZYNStringTest, EqualityWithCharPointer) {
  ZYNString text("abc");
  EXPECT_TRUE(text == "abc");
  EXPECT_FALSE(text == "abd");
  EXPECT_FALSE(text == "ab");
  EXPECT_FALSE(text == static_cast<const char*>(nullptr));
  EXPECT_TRUE(text != static_cast<const char*>(nullptr));
  // The empty text does not equal a null pointer either.
  EXPECT_FALSE(ZYNString() == static_cast<const char*>(nullptr));
}

TEST(ZYNStringTest, CompareIsZeroOnlyForEqualTexts) {
  struct Case {
    const char* text;
    const char* other;
    int sign;  // -1, 0 or 1
  };
  const Case cases[] = {
      {"abc", "abc", 0},
      {"", "", 0},
      {"abc", "abd", -1},
      {"abd", "abc", 1},
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"", "a", -1},
      {"a", "", 1},
      // Byte order: a high byte sorts after ASCII.
      {"\xC3\xA9", "z", 1},
  };
  for (const Case& c : cases) {
    int iResult = ZYNString(c.text).Compare(c.other);
    // Only the sign of the result is relied on, so any negative or positive number is reduced to
    // -1 or 1 before comparing.
    int iSign = iResult < 0 ? -1 : (iResult > 0 ? 1 : 0);
    EXPECT_EQ(iSign, c.sign) << '"' << c.text << "\" vs \"" << c.other << '"';
  }
  EXPECT_NE(ZYNString("abc").Compare(nullptr), 0);
  // Null differs even from the empty text here, in agreement with the == operator.
  EXPECT_NE(ZYNString("").Compare(nullptr), 0);
}

TEST(ZYNStringTest, ConcatenationAndAppend) {
  ZYNString a("ZYNEscOnlyGA");
  ZYNString b("Dico");
  ZYNString joined = a + b;
  EXPECT_TRUE(joined == "ZYNEscOnlyGADico");
  EXPECT_TRUE(a == "ZYNEscOnlyGA");  // operands unchanged

  ZYNString text("NO_");
  text += "VAR";
  text += ZYNString("_X");
  text += static_cast<const char*>(nullptr);  // appends nothing
  EXPECT_TRUE(text == "NO_VAR_X");
  // "NO_", "VAR" and "_X" add up to 3 + 3 + 2 = 8, so the null pointer added nothing.
  EXPECT_EQ(text.GetLengthInChar(), 8);
  EXPECT_STREQ(static_cast<const char*>(text), "NO_VAR_X");
  // Compares addresses, not text: both calls must hand out the same buffer.
  EXPECT_EQ(text.CastToCharPtr(), text.ConvertToChar());
}

TEST(ZYNStringTest, CopiesAreIndependent) {
  ZYNString original("one");
  ZYNString copy(original);
  // Appending to the copy must leave the original at "one", which assigned is compared with below.
  copy += "two";
  ZYNString assigned;
  assigned = original;
  EXPECT_TRUE(original == "one");
  EXPECT_TRUE(copy == "onetwo");
  EXPECT_TRUE(assigned == original);
}

TEST(ZYNUnicodeStringTest, NullPointerGivesEmptyText) {
  ZYNUnicodeString text(static_cast<const char*>(nullptr));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_STREQ(text.ConvertToChar(), "");

  // Starts with text so that assigning null has something to clear.
  ZYNUnicodeString assigned("set");
  assigned = static_cast<const char*>(nullptr);
  EXPECT_TRUE(assigned.IsEmpty());
  assigned = "again";
  EXPECT_STREQ(assigned.ConvertToChar(), "again");
}

TEST(ZYNUnicodeStringTest, CompareIsOneForEqualAndZeroForDifferent) {
  struct Case {
    const char* text;
    const char* other;
    int expected;
  };
  // The row with a null text gives 1 because the null becomes empty text before the two objects
  // are compared. A shorter text that is a prefix of the other, such as "ab" against "abc", still
  // counts as different.
  const Case cases[] = {
      {"abc", "abc", 1},
      {"", "", 1},
      {nullptr, "", 1},
      {"abc", "abd", 0},
      {"abc", "ab", 0},
      {"", "a", 0},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZYNUnicodeString(c.text).Compare(ZYNUnicodeString(c.other)),
              c.expected)
        << (c.text ? c.text : "(null)") << " vs " << c.other;
  }
}

TEST(ZYNUnicodeStringTest, AppendAndEquality) {
  ZYNUnicodeString text("ab");
  text += ZYNUnicodeString("cd");
  EXPECT_TRUE(text == "abcd");
  EXPECT_FALSE(text == "abc");
  // The pointer itself is compared here, so null does not match, though an object built from null
  // would be empty.
  EXPECT_FALSE(text == static_cast<const char*>(nullptr));
  EXPECT_EQ(text.View(), "abcd");
}

}  // namespace
