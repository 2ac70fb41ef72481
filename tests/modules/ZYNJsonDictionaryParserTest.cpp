// The JSON dictionary reader: what it accepts, its defaults, and the one
// line it gives for each kind of refusal.
#include <gtest/gtest.h>

#include "ZYNJsonDictionaryParser.h"

namespace {

using Lines = std::vector<std::string>;

// The reference returned points into iRead, so the caller keeps the reading in a named variable
// for as long as it uses the data; a temporary passed here would leave the reference dangling. The
// fault check is an EXPECT, so a refused text still returns its data and the test goes on.
const ZYNJsonDictionaryData& Accepted(const ZYNJsonDictionaryReading& iRead) {
  EXPECT_EQ(iRead._Faults, Lines{});
  return iRead._Data;
}

// Level and subLevel take the two ends of the 32-bit range, so narrowing or a sign slip would
// show. The three entries are a full object, a null and an object with an empty name: the last two
// must stay distinct, and each must keep its place in the list.
TEST(ZYNJsonDictionaryParser, ReadsEveryKey) {
  ZYNJsonDictionaryReading parse = ZYNReadJsonDictionary(R"({
    "$schema": "../zyn-dictionary.schema.json",
    "deactivationLimit": -3,
    "forbiddenForRecord": ["F1", "F2"],
    "variables": [
      {"name": "A", "annotation": "an A", "level": 2147483647,
       "subLevel": -2147483648, "globals": ["G1", "G2", "G3"],
       "recordInODT": true},
      null,
      {"name": ""}
    ]})",
                                                         "D.json");
  const ZYNJsonDictionaryData& data = Accepted(parse);
  EXPECT_EQ(data._iDeactivationLimit, -3);
  EXPECT_EQ(data._ForbiddenForRecord, (std::vector<std::string>{"F1", "F2"}));
  // The null entry counts, hence 3 and not 2. This is an ASSERT because the lines below index the
  // vector, and an index past its end would be undefined behaviour.
  ASSERT_EQ(data._Variables.size(), 3u);
  ASSERT_TRUE(data._Variables[0]);
  const ZYNJsonVariable& a = *data._Variables[0];
  EXPECT_EQ(a._Name, "A");
  EXPECT_EQ(a._Annotation, "an A");
  EXPECT_EQ(a._iLevel, 2147483647);
  EXPECT_EQ(a._iSubLevel, -2147483648);
  // The elements are string_view, which own no characters: whatever holds the text must still be
  // alive at this comparison.
  EXPECT_EQ(a._Globals, (std::vector<std::string_view>{"G1", "G2", "G3"}));
  EXPECT_TRUE(a._bRecordInODT);
  // A null entry is an empty slot that tests false and must not be dereferenced, while the entry
  // after it exists and merely has an empty name.
  EXPECT_FALSE(data._Variables[1]);
  ASSERT_TRUE(data._Variables[2]);
  EXPECT_EQ(data._Variables[2]->_Name, "");
}

// The first text leaves out the top-level keys, the second leaves out what an entry may omit. The
// subLevel default is -1, not 0, so a subLevel left out differs from one written as 0.
TEST(ZYNJsonDictionaryParser, EveryKeyButNameHasADefault) {
  ZYNJsonDictionaryReading emptyParse = ZYNReadJsonDictionary("{}", "D.json");
  const ZYNJsonDictionaryData& empty = Accepted(emptyParse);
  EXPECT_EQ(empty._iDeactivationLimit, 0);
  EXPECT_TRUE(empty._ForbiddenForRecord.empty());
  EXPECT_TRUE(empty._Variables.empty());

  ZYNJsonDictionaryReading parse =
      ZYNReadJsonDictionary(R"({"variables": [{"name": "V"}]})", "D.json");
  const ZYNJsonDictionaryData& data = Accepted(parse);
  ASSERT_EQ(data._Variables.size(), 1u);
  ASSERT_TRUE(data._Variables[0]);
  const ZYNJsonVariable& v = *data._Variables[0];
  EXPECT_EQ(v._Name, "V");
  EXPECT_EQ(v._Annotation, "");
  EXPECT_EQ(v._iLevel, 0);
  EXPECT_EQ(v._iSubLevel, -1);
  EXPECT_TRUE(v._Globals.empty());
  EXPECT_FALSE(v._bRecordInODT);
}

// One input and the complete list of faults it must give, in order. A case with two faults needs
// both lines here, since the lists are compared whole.
struct Refusal {
  std::string _Text;
  Lines _Faults;  // each without the "json dictionary /d/D.json: " prefix
};

// Reads each case's text and compares the whole list of faults.
void ExpectRefusals(const std::vector<Refusal>& iCases) {
  const std::string prefix = "json dictionary /d/D.json: ";
  for (const Refusal& c : iCases) {
    // The text is handed over directly and the test creates no file of that name; the path is
    // there to be quoted at the head of the faults.
    ZYNJsonDictionaryReading read = ZYNReadJsonDictionary(c._Text, "/d/D.json");
    Lines expected;
    // The closing count line, such as "... and 6 more", carries no file prefix and is taken as it
    // stands. Calling rfind with position 0 can match only at the start of the string, so it
    // serves as a starts-with test.
    for (const std::string& fault : c._Faults)
      expected.push_back(fault.rfind("... and ", 0) == 0 ? fault
                                                         : prefix + fault);
    // Comparing whole vectors makes a missing, an extra or a reordered fault fail alike. The input
    // is printed because the cases of a table share this one line.
    EXPECT_EQ(read._Faults, expected) << c._Text;
  }
}

TEST(ZYNJsonDictionaryParser, RefusesWithOneLineNamingFileEntryAndKey) {
  // Columns count from 1. In the second case the opening brace is column 1, "variables" with its
  // quotes fills 2 to 12, the colon is 13, the blank 14, the bracket 15, and the unexpected brace
  // 16. In the last case the object inside "globals" gives two faults: its wrong type, then the
  // key repeated within it, which is named by a plain path.
  ExpectRefusals({
      // Malformed JSON.
      {"",
       {"malformed JSON: parse error at line 1, column 1: syntax error while "
        "parsing value - unexpected end of input; expected '[', '{', or a "
        "literal"}},
      {"{\"variables\": [}",
       {"malformed JSON: parse error at line 1, column 16: syntax error while "
        "parsing value - unexpected '}'; expected '[', '{', or a literal"}},
      // The top level.
      {"[]", {"the top level must be an object, got an array"}},
      {R"({"deactivationlimit": 1})",
       {"unknown key \"deactivationlimit\"; did you mean "
        "\"deactivationLimit\"?"}},
      // Wrong types at the top.
      {R"({"deactivationLimit": "2"})",
       {"key \"deactivationLimit\": expected a 32-bit integer, got a string"}},
      {R"({"deactivationLimit": 2.0})",
       {"key \"deactivationLimit\": expected a 32-bit integer, got a number "
        "with a fraction or exponent"}},
      {R"({"deactivationLimit": true})",
       {"key \"deactivationLimit\": expected a 32-bit integer, got a "
        "boolean"}},
      {R"({"$schema": 1})",
       {"key \"$schema\": expected a string, got an integer"}},
      {R"({"$schema": {"$ref": "x"}})",
       {"key \"$schema\": expected a string, got an object"}},
      {R"({"$schema": null, "variables": [{"name": "A", "$schema": "s"}]})",
       {"key \"$schema\": expected a string, got null",
        "variables[0] (\"A\") at line 1: unknown key \"$schema\""}},
      {R"({"$schema": "a", "$schema": "b"})", {"duplicate key \"$schema\""}},
      {R"({"$shema": "s"})",
       {"unknown key \"$shema\"; did you mean \"$schema\"?"}},
      {R"({"forbiddenForRecord": "F"})",
       {"key \"forbiddenForRecord\": expected an array of strings, got a "
        "string"}},
      {R"({"forbiddenForRecord": ["F", 1]})",
       {"key \"forbiddenForRecord\"[1]: expected a string, got an integer"}},
      {R"({"variables": {}})",
       {"key \"variables\": expected an array, got an object"}},
      // Entries, named by index, name and the line where they start.
      {R"({"variables": [null, "A"]})",
       {"variables[1]: expected an object or null, got a string"}},
      {R"({"variables": [{"level": 1}]})",
       {"variables[0] at line 1: missing key \"name\""}},
      {R"({"variables": [{"name": 5}]})",
       {"variables[0] at line 1, key \"name\": expected a string, got an "
        "integer"}},
      {R"({"variables": [{"name": "A", "Level": 1}]})",
       {"variables[0] (\"A\") at line 1: unknown key \"Level\"; did you mean "
        "\"level\"?"}},
      // Two neighbouring letters swapped: one edit.
      {R"({"variables": [{"name": "A", "levle": 1}]})",
       {"variables[0] (\"A\") at line 1: unknown key \"levle\"; did you mean "
        "\"level\"?"}},
      {R"({"variables": [{"name": "A"}, {"name": "B", "level": "1"}]})",
       {"variables[1] (\"B\") at line 1, key \"level\": expected a 32-bit "
        "integer, got a string"}},
      {R"({"variables": [{"name": "A", "subLevel": null}]})",
       {"variables[0] (\"A\") at line 1, key \"subLevel\": expected a 32-bit "
        "integer, got null"}},
      {R"({"variables": [{"name": "A", "annotation": []}]})",
       {"variables[0] (\"A\") at line 1, key \"annotation\": expected a "
        "string, got an array"}},
      {R"({"variables": [{"name": "A", "globals": "G"}]})",
       {"variables[0] (\"A\") at line 1, key \"globals\": expected an array "
        "of strings, got a string"}},
      {R"({"variables": [{"name": "A", "globals": ["G", null]}]})",
       {"variables[0] (\"A\") at line 1, key \"globals\"[1]: expected a "
        "string, got null"}},
      {R"({"variables": [{"name": "A", "recordInODT": 1}]})",
       {"variables[0] (\"A\") at line 1, key \"recordInODT\": expected true "
        "or false, got an integer"}},
      // A key given twice: the parsed value would keep only the last one.
      {R"({"variables": [{"name": "A"}], "variables": []})",
       {"duplicate key \"variables\""}},
      {R"({"variables": [null, {"name": "A", "level": 1, "level": 0}]})",
       {"variables[1] (\"A\") at line 1: duplicate key \"level\""}},
      {R"({"variables": [{"name": "A", "globals": ["G", {"k": 1, "k": 2}]}]})",
       {"variables[0] (\"A\") at line 1, key \"globals\"[1]: expected a "
        "string, got an object",
        "variables[0].globals[1]: duplicate key \"k\""}},
  });
}

// A missing key has no place of its own in the text, so it comes after the other faults of its
// entry: in variables[2] the bad annotation is given first, then the missing name.
TEST(ZYNJsonDictionaryParser, EveryFaultIsReportedInFileOrder) {
  ExpectRefusals({
      // Across the top level and the entries, each entry on its own line.
      {"{\"deactivationLimit\": \"x\",\n"
       " \"variables\": [\n"
       "  {\"name\": \"A\", \"level\": true, \"Level\": 1},\n"
       "  null,\n"
       "  {\"annotation\": 1},\n"
       "  {\"name\": \"B\"}, 7],\n"
       " \"other\": 1}",
       {"key \"deactivationLimit\": expected a 32-bit integer, got a string",
        "variables[0] (\"A\") at line 3, key \"level\": expected a 32-bit "
        "integer, got a boolean",
        "variables[0] (\"A\") at line 3: unknown key \"Level\"; did you mean "
        "\"level\"?",
        "variables[2] at line 5, key \"annotation\": expected a string, got "
        "an integer",
        "variables[2] at line 5: missing key \"name\"",
        "variables[4]: expected an object or null, got an integer",
        "unknown key \"other\""}},
      // A syntax error ends the reading, after the faults found before it.
      {"{\"variables\": [{\"name\": \"A\", \"level\": \"1\"},\n"
       "  {\"name\": \"B\", \"x\": 1 \"y\": 2}]}",
       {"variables[0] (\"A\") at line 1, key \"level\": expected a 32-bit "
        "integer, got a string",
        "variables[1] (\"B\") at line 2: unknown key \"x\"",
        "malformed JSON: parse error at line 2, column 26: syntax error while "
        "parsing object - unexpected string literal; expected '}'"}},
  });
}

// The limit counts faults, not entries, and the count line comes on top of it: 20 faults give 20
// lines, 21 faults give 20 lines and "... and 1 more".
TEST(ZYNJsonDictionaryParser, TwentyFaultsAreListedAndTheOthersCounted) {
  auto entries = [](int iCount) {
    std::string text = R"({"variables": [)";
    for (int i = 0; i < iCount; ++i)
      text += std::string(i ? "," : "") + R"({"level": 1})";
    return text + "]}";
  };
  // The range is half open: missing(0, 20) gives the lines for variables[0] to variables[19].
  auto missing = [](int iFrom, int iTo) {
    Lines lines;
    for (int i = iFrom; i < iTo; ++i)
      lines.push_back("variables[" + std::to_string(i) +
                      "] at line 1: missing key \"name\"");
    return lines;
  };
  Lines twenty = missing(0, 20);
  Lines twentyOne = twenty;
  twentyOne.push_back("... and 1 more");
  Lines manyInOneEntry;
  // Thirty unknown keys, k0 to k29, in a single named entry: k0 to k19 are listed and the other 10
  // counted. This shows that one entry can use up the whole limit.
  std::string oneEntry = R"({"variables": [{"name": "A")";
  for (int i = 0; i < 30; ++i)
    oneEntry += ", \"k" + std::to_string(i) + "\": 0";
  for (int i = 0; i < 20; ++i)
    manyInOneEntry.push_back("variables[0] (\"A\") at line 1: unknown key \"k" +
                             std::to_string(i) + "\"");
  manyInOneEntry.push_back("... and 10 more");
  // Twenty-five missing names and the syntax error from the trailing "x" make 26 faults, of which
  // 20 are listed and 6 counted.
  Lines thenSyntax = twenty;
  thenSyntax.push_back("... and 6 more");
  ExpectRefusals({
      {entries(20), twenty},
      {entries(21), twentyOne},
      {oneEntry + "}]}", manyInOneEntry},
      // A syntax error past the limit is counted with the others.
      {entries(25) + "x", thenSyntax},
  });
}

// The first two values lie one step outside each end of the 32-bit range. The next two stand on
// either side of the largest unsigned 64-bit value, where a reader could change to another number
// type, yet the message must keep the same form and exact digits. 1e3 equals 1000 but is refused
// for how it is written.
TEST(ZYNJsonDictionaryParser, IntegersOutsideThe32BitRangeAreRefused) {
  ExpectRefusals({
      {R"({"deactivationLimit": 2147483648})",
       {"key \"deactivationLimit\": expected a 32-bit integer, got 2147483648 "
        "(out of range)"}},
      {R"({"deactivationLimit": -2147483649})",
       {"key \"deactivationLimit\": expected a 32-bit integer, got "
        "-2147483649 (out of range)"}},
      {R"({"variables": [{"name": "A", "level": 18446744073709551615}]})",
       {"variables[0] (\"A\") at line 1, key \"level\": expected a 32-bit "
        "integer, got 18446744073709551615 (out of range)"}},
      // Beyond 64 bits: still an integer, not a fraction.
      {R"({"variables": [{"name": "A", "level": 18446744073709551616}]})",
       {"variables[0] (\"A\") at line 1, key \"level\": expected a 32-bit "
        "integer, got 18446744073709551616 (out of range)"}},
      {R"({"deactivationLimit": -99999999999999999999})",
       {"key \"deactivationLimit\": expected a 32-bit integer, got "
        "-99999999999999999999 (out of range)"}},
      {R"({"variables": [{"name": 99999999999999999999}]})",
       {"variables[0] at line 1, key \"name\": expected a string, got an "
        "integer"}},
      {R"({"variables": [{"name": "A", "subLevel": 1e3}]})",
       {"variables[0] (\"A\") at line 1, key \"subLevel\": expected a 32-bit "
        "integer, got a number with a fraction or exponent"}},
  });
}

// An integer of any length is an integer out of range, shown cut to 40
// characters, and the reading goes on to the next fault; digits inside
// strings are read whole.
TEST(ZYNJsonDictionaryParser, IntegersOfAnyLengthAreOutOfRange) {
  // The 40 characters include a minus sign, so a long negative number is shown as "-" and 39
  // digits.
  const std::string shown(40, '9');
  auto outOfRange = [&](const std::string& iPlace) {
    return iPlace + ": expected a 32-bit integer, got " + shown +
           "... (out of range)";
  };
  // A number of 401 digits is larger than the largest double, about 1.8e308, so it cannot be held
  // even approximately in one; the fault must still call it an integer and quote its first digits.
  const std::string digits401(401, '9');
  const std::string digits100k(100000, '9');
  // The column 22 + 401 + 2 = 425 comes from the 22 characters up to the blank after the colon,
  // the 401 digits, then a blank and the "x". In the last case 15 characters come before the
  // thousand letters, so the text ends after column 1015 and the missing quote is reported at
  // 1016; the opening quote is one of the 40 characters shown.
  ExpectRefusals({
      {"{\"deactivationLimit\": " + digits401 + ", \"x\": 1}",
       {outOfRange("key \"deactivationLimit\""), "unknown key \"x\""}},
      {"{\"variables\": [{\"name\": \"A\", \"level\": -" + digits100k +
           "}, {\"level\": 1}]}",
       {"variables[0] (\"A\") at line 1, key \"level\": expected a 32-bit "
        "integer, got -" +
            std::string(39, '9') + "... (out of range)",
        "variables[1] at line 1: missing key \"name\""}},
      // Where no number is expected, its kind alone is said.
      {"{\"variables\": [{\"name\": " + digits100k + "}]}",
       {"variables[0] at line 1, key \"name\": expected a string, got an "
        "integer"}},
      // 41 digits: cut; 40: shown whole.
      {"{\"deactivationLimit\": 1" + shown + "}",
       {"key \"deactivationLimit\": expected a 32-bit integer, got 1" +
        std::string(39, '9') + "... (out of range)"}},
      {"{\"deactivationLimit\": " + shown + "}",
       {"key \"deactivationLimit\": expected a 32-bit integer, got " + shown +
        " (out of range)"}},
      // A syntax error after a long number is placed in the whole text
      // (the parser's last read text starts with the number).
      {"{\"deactivationLimit\": " + digits401 + " x}",
       {outOfRange("key \"deactivationLimit\""),
        "malformed JSON: parse error at line 1, column " +
            std::to_string(22 + 401 + 2) +
            ": syntax error while parsing object - invalid literal; last "
            "read: '" +
            shown + "...'; expected '}'"}},
      // The text a syntax error last read is cut too.
      {"{\"variables\": \"" + std::string(1000, 'v'),
       {"malformed JSON: parse error at line 1, column 1016: syntax error "
        "while parsing value - invalid string: missing closing quote; last "
        "read: '\"" +
        std::string(39, 'v') + "...'"}},
  });
  // Digits in names, also after an escaped quote, are kept whole.
  const std::string longDigits(300, '7');
  // The second name is written in the JSON as a, a backslash, a quote and the digits. The escaped
  // quote does not end the string, so the digits after it are still text and must not be handled
  // as a long number.
  for (const std::string& name : {longDigits, "a\\\"" + longDigits}) {
    ZYNJsonDictionaryReading read = ZYNReadJsonDictionary(
        "{\"variables\": [{\"name\": \"" + name + "\"}]}", "/d/D.json");
    ASSERT_EQ(read._Faults, Lines{}) << name;
    ASSERT_EQ(read._Data._Variables.size(), 1u);
    // The expected value has the quote without its backslash, because the parsed name holds the
    // decoded text.
    EXPECT_EQ(read._Data._Variables[0]->_Name,
              name == longDigits ? longDigits : "a\"" + longDigits);
  }
}

// Duplicate keys nested deep: the path is given for the faults listed, and
// the others only counted.
TEST(ZYNJsonDictionaryParser, NestedDuplicatesAreListedThenCounted) {
  // Each step opens an object in which "a" is given twice, the second time holding the next
  // object, so iDepth steps give iDepth duplicates. nested(1) is {"x":{"a":0,"a":0}}, and the
  // final brace closes the outer object.
  auto nested = [](int iDepth) {
    std::string text = "{\"x\":";
    for (int i = 0; i < iDepth; ++i) text += "{\"a\":0,\"a\":";
    text += "0";
    text += std::string(static_cast<std::size_t>(iDepth), '}');
    return text + "}";
  };
  // The path names the object that holds the repeated key: path(0) starts with "x", path(2) with
  // "x.a.a".
  auto path = [](int iSteps) {
    std::string text = "x";
    for (int i = 0; i < iSteps; ++i) text += ".a";
    return text + ": duplicate key \"a\"";
  };
  // Each second "a" is met before the object it opens: outermost first.
  Lines three{"unknown key \"x\"", path(0), path(1), path(2)};
  // The unknown "x" takes the first of the 20 lines and path(0) to path(18) take the other 19. Of
  // the 5000 duplicates, 5000 - 19 = 4981 remain to be counted.
  Lines deep{"unknown key \"x\""};
  for (int i = 0; i < 19; ++i) deep.push_back(path(i));
  deep.push_back("... and 4981 more");
  const std::string prefix = "json dictionary /d/D.json: ";
  // The loop goes over pointers so that the prefix is written into the lists themselves, not into
  // copies. These lists are compared here without ExpectRefusals, so they need the same prefix
  // rule.
  for (Lines* pLines : {&three, &deep})
    for (std::string& line : *pLines)
      if (line.rfind("... and ", 0) != 0) line = prefix + line;
  EXPECT_EQ(ZYNReadJsonDictionary(nested(3), "/d/D.json")._Faults, three);
  Lines got = ZYNReadJsonDictionary(nested(5000), "/d/D.json")._Faults;
  // The sizes must agree before the loop indexes both lists with the same i. A line that differs
  // is then reported by its number and its two lengths, not by its text.
  ASSERT_EQ(got.size(), deep.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(got[i] == deep[i]) << "line " << i << ": " << got[i].size()
                                   << " bytes, expected " << deep[i].size();
}

// Two rules apply. A control character or "=" refuses a name in any entry; a blank, a non-ASCII
// letter or an empty name refuses it only when recordInODT is true. The order of the two keys does
// not matter, as the "café" case puts recordInODT first.
TEST(ZYNJsonDictionaryParser, NamesTheOneLineFormatsCannotCarryAreRefused) {
  const std::string control =
      ", key \"name\": a name cannot hold a NUL, a line break or another "
      "control character";
  // The fault names recordInODT rather than name, because the same name is accepted when the entry
  // is not recorded.
  const std::string unstorable =
      ", key \"recordInODT\": the record cannot store this name (it needs "
      "printable ASCII without blanks)";
  ExpectRefusals({
      {R"({"variables": [{"name": "A\u0000B"}]})",
       {"variables[0] (\"A\\u0000B\") at line 1" + control}},
      {R"({"variables": [{"name": "Real\nvariable Injected 1"}]})",
       {"variables[0] (\"Real\\nvariable Injected 1\") at line 1" + control}},
      {R"({"variables": [{"name": "A\tB"}, {"name": "C\u007f"}]})",
       {"variables[0] (\"A\\tB\") at line 1" + control,
        "variables[1] (\"C\u007f\") at line 1" + control}},
      {R"({"variables": [{"name": "A=B"}]})",
       {"variables[0] (\"A=B\") at line 1, key \"name\": a name cannot hold "
        "'='"}},
      {R"({"variables": [{"name": "A B", "recordInODT": true}]})",
       {"variables[0] (\"A B\") at line 1" + unstorable}},
      {R"({"variables": [{"recordInODT": true, "name": "caf\u00e9"}]})",
       {"variables[0] (\"caf\u00e9\") at line 1" + unstorable}},
      {R"({"variables": [{"name": "", "recordInODT": true}]})",
       {"variables[0] (\"\") at line 1" + unstorable}},
      // A name that breaks the line, with another fault, shown escaped.
      {R"({"variables": [{"name": "A\nB", "x": 1}]})",
       {"variables[0] (\"A\\nB\") at line 1: unknown key \"x\"",
        "variables[0] (\"A\\nB\") at line 1" + control}},
  });
  // What the record can store, and names outside records, are taken.
  for (const char* pText :
       {R"({"variables": [{"name": "A.b-c_9", "recordInODT": true}]})",
        R"({"variables": [{"name": "A B", "recordInODT": false}]})",
        R"({"variables": [{"name": "caf\u00e9"}]})"}) {
    // Accepted means that no fault is given. The third text leaves recordInODT out, so its default
    // of false lets the accented name through.
    ZYNJsonDictionaryReading read = ZYNReadJsonDictionary(pText, "/d/D.json");
    EXPECT_EQ(read._Faults, Lines{}) << pText;
  }
}

// A raw line break in a key would split one fault over two lines, so keys are quoted in their
// escaped form. In a path a plain key stands bare, as in "x.a", while a key with a line break is
// put in quotes. In the last case the unknown key is reported at both its places, with the
// duplicate fault ahead of the second.
TEST(ZYNJsonDictionaryParser, EveryKeyIsEscapedSoThatARefusalIsOneLine) {
  ExpectRefusals({
      {"{\"variables\": [{\"name\": \"A\", \"a\\nb\": 1}]}",
       {"variables[0] (\"A\") at line 1: unknown key \"a\\nb\""}},
      {"{\"x\\ny\": 1}", {"unknown key \"x\\ny\""}},
      // A duplicate under a key with a line break: the path quotes it.
      {"{\"FAKE\\n\": [{\"level\": 1, \"level\": 2}]}",
       {"unknown key \"FAKE\\n\"", "\"FAKE\\n\"[0]: duplicate key \"level\""}},
      {"{\"variables\": [{\"name\": \"A\", \"k\\r\": 1, \"k\\r\": 2}]}",
       {"variables[0] (\"A\") at line 1: unknown key \"k\\r\"",
        "variables[0] (\"A\") at line 1: duplicate key \"k\\r\"",
        "variables[0] (\"A\") at line 1: unknown key \"k\\r\""}},
  });
}

// The s suffix makes std::string values that keep their full length; read as plain C strings,
// these literals would end at the first NUL and the cases would test nothing.
TEST(ZYNJsonDictionaryParser, ANulByteIsRefusedWhereverItStands) {
  using namespace std::string_literals;
  const std::string nulAt = "malformed JSON: parse error at line 1, column ";
  const std::string notAllowed = ": a NUL byte, which JSON does not allow";
  ExpectRefusals({
      // Text after it is not ignored.
      {"{}\0{\"garbage"s, {nulAt + "3" + notAllowed}},
      {"{}\0"s, {nulAt + "3" + notAllowed}},
      {"{\"variables\": [\0]}"s, {nulAt + "16" + notAllowed}},
      {"{\"variables\": [{\"name\": \"A\0\"}]}"s, {nulAt + "27" + notAllowed}},
      {"{\"variables\":\n[{\"level\": 1}]}\0"s,
       {"variables[0] at line 2: missing key \"name\"",
        "malformed JSON: parse error at line 2, column 16" + notAllowed}},
      // A syntax error before it is the one given.
      {"{x}\0"s,
       {"malformed JSON: parse error at line 1, column 2: syntax error while "
        "parsing object key - invalid literal; last read: '{x'; expected "
        "string literal"}},
  });
}

TEST(ZYNJsonDictionaryParser, ReadsTwoHundredThousandVariables) {
  constexpr int kCount = 200000;
  const std::string annotation(60, 'a');
  std::string text = "{\"deactivationLimit\": 3, \"variables\": [\n";
  for (int i = 0; i < kCount; ++i)
    text += std::string(i ? ",\n" : "") + "{\"name\": \"V" + std::to_string(i) +
            "\", \"annotation\": \"" + annotation +
            "\", \"level\": " + std::to_string(i % 7) +
            ", \"subLevel\": " + std::to_string(i % 3 - 1) +
            ", \"globals\": [\"G" + std::to_string(i % 5) +
            "\"], \"recordInODT\": " + (i % 2 ? "true" : "false") + "}";
  text += "]}";
  ZYNJsonDictionaryReading read = ZYNReadJsonDictionary(text, "/d/Big.json");
  // Faults and warnings are separate lists. A fault ends the test here, before the data is looked
  // at.
  ASSERT_EQ(read._Faults, Lines{});
  EXPECT_EQ(read._Warnings, Lines{});
  EXPECT_EQ(read._Data._iDeactivationLimit, 3);
  ASSERT_EQ(read._Data._Variables.size(), static_cast<size_t>(kCount));
  // The checks are ASSERTs, so the first wrong entry ends the test instead of giving up to 200000
  // failures; the index is printed to locate it.
  for (int i = 0; i < kCount; ++i) {
    const auto& variable = read._Data._Variables[static_cast<size_t>(i)];
    ASSERT_TRUE(variable) << i;
    ASSERT_EQ(variable->_Name, "V" + std::to_string(i));
    ASSERT_EQ(variable->_Annotation, annotation) << i;
    ASSERT_EQ(variable->_iLevel, i % 7) << i;
    ASSERT_EQ(variable->_iSubLevel, i % 3 - 1) << i;
    // The views are copied into owned strings because Lines holds std::string, and the two vector
    // types cannot be compared directly.
    ASSERT_EQ(Lines(variable->_Globals.begin(), variable->_Globals.end()),
              Lines{"G" + std::to_string(i % 5)})
        << i;
    ASSERT_EQ(variable->_bRecordInODT, i % 2 == 1) << i;
    ASSERT_EQ(variable->_iLine, i + 2) << i;
  }
}

}  // namespace
