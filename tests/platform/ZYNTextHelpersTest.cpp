// The header-only text helpers: 32-bit integers read from text, texts
// quoted for messages, and the names of result codes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZYNInt32Text.h"
#include "ZYNQuotedText.h"
#include "ZYNResultName.h"

namespace {

using zyn::text::PlusSign;
using zyn::text::QuoteRule;

// One text and the prefix that must be read from it. Refused rows expect the value 0 because the
// test starts iValue at 0 and a refusal must leave it alone.
struct PrefixCase {
  std::string _Text;
  PlusSign _ePlus;
  std::size_t _nRead;  // 0: refused
  std::int32_t _iValue;
};

// Reading stops at the first character that cannot belong to the number, and the count includes
// the sign: "-7.3" reads 2 characters and gives -7. A number out of range is refused whole, not
// cut short to the digits that fit.
TEST(ZYNInt32TextTest, ReadsANumberAtTheStartOfTheText) {
  const PrefixCase cases[] = {
      {"42", PlusSign::Refused, 2, 42},
      {"-7.3", PlusSign::Refused, 2, -7},
      {"007x", PlusSign::Refused, 3, 7},
      {"2147483647", PlusSign::Refused, 10, 2147483647},
      {"-2147483648", PlusSign::Refused, 11, -2147483647 - 1},
      {"+5", PlusSign::Allowed, 2, 5},
      {"+0.1", PlusSign::Allowed, 2, 0},
      {"+5", PlusSign::Refused, 0, 0},
      {"+-5", PlusSign::Allowed, 0, 0},
      {"-+5", PlusSign::Allowed, 0, 0},
      {"+", PlusSign::Allowed, 0, 0},
      {"-", PlusSign::Allowed, 0, 0},
      {"", PlusSign::Allowed, 0, 0},
      {" 5", PlusSign::Allowed, 0, 0},
      {"2147483648", PlusSign::Allowed, 0, 0},
      {"-2147483649", PlusSign::Allowed, 0, 0},
      {"99999999999.1", PlusSign::Allowed, 0, 0},
  };
  for (const PrefixCase& c : cases) {
    std::int32_t iValue = 0;
    EXPECT_EQ(zyn::text::ParseInt32Prefix(c._Text, iValue, c._ePlus), c._nRead)
        << '"' << c._Text << '"';
    EXPECT_EQ(iValue, c._iValue) << '"' << c._Text << '"';
  }
}

TEST(ZYNInt32TextTest, AWholeTextIsOneNumberOrNothing) {
  // 9 is not the value of any text below, so a write by a refused call shows up.
  std::int32_t iValue = 9;
  EXPECT_TRUE(zyn::text::ParseInt32("+12", iValue, PlusSign::Allowed));
  EXPECT_EQ(iValue, 12);
  // "1.2" and "12x" start with a valid number but have a rest, which the whole-text form refuses.
  // "+12" is here because the plus sign is refused this time.
  for (const char* pText : {"12 ", "12x", "1.2", "", "+12"}) {
    iValue = 9;
    EXPECT_FALSE(zyn::text::ParseInt32(pText, iValue, PlusSign::Refused))
        << pText;
    EXPECT_EQ(iValue, 9) << pText;
  }
}

TEST(ZYNQuotedTextTest, EscapesControlBytesAndWhatTheRuleNames) {
  using Marks = QuoteRule::Marks;
  // The bytes sit on the edges of the rules: 0x1F and 0x7F are escaped, while the space and the
  // tilde, just inside the printable range, stay.
  const std::string text = "a\"b\\c\x01\x1F\x7F\xC3\xA9 ~";
  // The flag decides about bytes above 0x7F: with false C3 A9 pass through, with true they become
  // \xC3\xA9. Control bytes are escaped in all three rows, while the marks rule governs the quote
  // and the backslash.
  const std::pair<QuoteRule, std::string> cases[] = {
      {{Marks::Kept, false}, "\"a\"b\\c\\x01\\x1F\\x7F\xC3\xA9 ~\""},
      {{Marks::Backslashed, true},
       "\"a\\\"b\\\\c\\x01\\x1F\\x7F\\xC3\\xA9 ~\""},
      {{Marks::Hex, true}, "\"a\\x22b\\x5Cc\\x01\\x1F\\x7F\\xC3\\xA9 ~\""},
  };
  for (const auto& [rule, expected] : cases)
    EXPECT_EQ(zyn::text::Quoted(text, rule), expected);
  // The length is given because a string built from the bare literal would end at the zero byte
  // and be empty.
  EXPECT_EQ(zyn::text::Quoted(std::string("\0x", 2)), "\"\\x00x\"");
  EXPECT_EQ(zyn::text::Quoted(""), "\"\"");
}

TEST(ZYNQuotedTextTest, HexEscapesTheBytesAPredicatePicks) {
  // Only what the predicate picks is escaped, so the control byte 0x01 stays raw here. The
  // predicate takes an unsigned char; as a signed char, 0xFF would be -1 and fail the test against
  // 0x80.
  EXPECT_EQ(
      zyn::text::HexEscaped(
          "a b\x01\xFF", [](unsigned char c) { return c == ' ' || c >= 0x80; }),
      "a\\x20b\x01\\xFF");
  EXPECT_EQ(zyn::text::HexEscaped("", zyn::text::IsControlByte), "");
}

TEST(ZYNResultNameTest, NamesEveryDefinedCodeAndNoOther) {
  const std::pair<HRESULT, const char*> names[] = {
      {S_OK, "S_OK"},
      {S_FALSE, "S_FALSE"},
      {E_NOTIMPL, "E_NOTIMPL"},
      {E_NOINTERFACE, "E_NOINTERFACE"},
      {E_POINTER, "E_POINTER"},
      {E_FAIL, "E_FAIL"},
      {E_UNEXPECTED, "E_UNEXPECTED"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {E_INVALIDARG, "E_INVALIDARG"},
  };
  for (const auto& [iCode, pName] : names)
    EXPECT_STREQ(ZYNResultName(iCode), pName);
  // An unlisted code gives null and no substitute text, so a caller has to handle null before
  // printing the name.
  EXPECT_EQ(ZYNResultName(2), nullptr);
  EXPECT_EQ(ZYNResultName(static_cast<HRESULT>(0x80004004)), nullptr);
}

}  // namespace
