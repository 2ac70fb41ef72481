// The JSON dictionary reader: what it accepts, its defaults, and the one
// line it gives for each kind of refusal.
#include <gtest/gtest.h>

#include "ZYNJsonDictionaryParser.h"

namespace {

const ZYNJsonDictionaryData& Accepted(const ZYNJsonDictionaryParse& iParse) {
  static const ZYNJsonDictionaryData s_Empty;
  if (const auto* pError = std::get_if<std::string>(&iParse)) {
    ADD_FAILURE() << *pError;
    return s_Empty;
  }
  return std::get<ZYNJsonDictionaryData>(iParse);
}

TEST(ZYNJsonDictionaryParser, ReadsEveryKey) {
  ZYNJsonDictionaryParse parse = ZYNParseJsonDictionary(R"({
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
  ASSERT_EQ(data._Variables.size(), 3u);
  ASSERT_TRUE(data._Variables[0]);
  const ZYNJsonVariable& a = *data._Variables[0];
  EXPECT_EQ(a._Name, "A");
  EXPECT_EQ(a._Annotation, "an A");
  EXPECT_EQ(a._iLevel, 2147483647);
  EXPECT_EQ(a._iSubLevel, -2147483648);
  EXPECT_EQ(a._Globals, (std::vector<std::string>{"G1", "G2", "G3"}));
  EXPECT_TRUE(a._bRecordInODT);
  EXPECT_FALSE(data._Variables[1]);
  ASSERT_TRUE(data._Variables[2]);
  EXPECT_EQ(data._Variables[2]->_Name, "");
}

TEST(ZYNJsonDictionaryParser, EveryKeyButNameHasADefault) {
  ZYNJsonDictionaryParse emptyParse = ZYNParseJsonDictionary("{}", "D.json");
  const ZYNJsonDictionaryData& empty = Accepted(emptyParse);
  EXPECT_EQ(empty._iDeactivationLimit, 0);
  EXPECT_TRUE(empty._ForbiddenForRecord.empty());
  EXPECT_TRUE(empty._Variables.empty());

  ZYNJsonDictionaryParse parse =
      ZYNParseJsonDictionary(R"({"variables": [{"name": "V"}]})", "D.json");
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

struct Refusal {
  const char* _pText;
  const char* _pLine;
};

TEST(ZYNJsonDictionaryParser, RefusesWithOneLineNamingFileEntryAndKey) {
  const Refusal cases[] = {
      // Malformed JSON.
      {"",
       "json dictionary /d/D.json: malformed JSON: parse error at line "
       "1, column 1: syntax error while parsing value - unexpected end of "
       "input; expected '[', '{', or a literal"},
      {"{\"variables\": [}",
       "json dictionary /d/D.json: malformed JSON: parse error at line 1, "
       "column 16: syntax error while parsing value - unexpected '}'; "
       "expected '[', '{', or a literal"},
      // The top level.
      {"[]",
       "json dictionary /d/D.json: the top level must be an object, got an "
       "array"},
      {R"({"deactivationlimit": 1})",
       "json dictionary /d/D.json: unknown key \"deactivationlimit\""},
      // Wrong types at the top.
      {R"({"deactivationLimit": "2"})",
       "json dictionary /d/D.json: key \"deactivationLimit\": expected a "
       "32-bit integer, got a string"},
      {R"({"deactivationLimit": 2.0})",
       "json dictionary /d/D.json: key \"deactivationLimit\": expected a "
       "32-bit integer, got a number with a fraction or exponent"},
      {R"({"deactivationLimit": true})",
       "json dictionary /d/D.json: key \"deactivationLimit\": expected a "
       "32-bit integer, got a boolean"},
      {R"({"forbiddenForRecord": "F"})",
       "json dictionary /d/D.json: key \"forbiddenForRecord\": expected an "
       "array of strings, got a string"},
      {R"({"forbiddenForRecord": ["F", 1]})",
       "json dictionary /d/D.json: key \"forbiddenForRecord\"[1]: expected "
       "a string, got an integer"},
      {R"({"variables": {}})",
       "json dictionary /d/D.json: key \"variables\": expected an array, "
       "got an object"},
      // Entries.
      {R"({"variables": [null, "A"]})",
       "json dictionary /d/D.json: variables[1]: expected an object or "
       "null, got a string"},
      {R"({"variables": [{"level": 1}]})",
       "json dictionary /d/D.json: variables[0]: missing key \"name\""},
      {R"({"variables": [{"name": 5}]})",
       "json dictionary /d/D.json: variables[0], key \"name\": expected a "
       "string, got an integer"},
      {R"({"variables": [{"name": "A", "Level": 1}]})",
       "json dictionary /d/D.json: variables[0] (\"A\"): unknown key "
       "\"Level\""},
      {R"({"variables": [{"name": "A"}, {"name": "B", "level": "1"}]})",
       "json dictionary /d/D.json: variables[1] (\"B\"), key \"level\": "
       "expected a 32-bit integer, got a string"},
      {R"({"variables": [{"name": "A", "subLevel": null}]})",
       "json dictionary /d/D.json: variables[0] (\"A\"), key \"subLevel\": "
       "expected a 32-bit integer, got null"},
      {R"({"variables": [{"name": "A", "annotation": []}]})",
       "json dictionary /d/D.json: variables[0] (\"A\"), key \"annotation\": "
       "expected a string, got an array"},
      {R"({"variables": [{"name": "A", "globals": "G"}]})",
       "json dictionary /d/D.json: variables[0] (\"A\"), key \"globals\": "
       "expected an array of strings, got a string"},
      {R"({"variables": [{"name": "A", "globals": ["G", null]}]})",
       "json dictionary /d/D.json: variables[0] (\"A\"), key \"globals\"[1]: "
       "expected a string, got null"},
      {R"({"variables": [{"name": "A", "recordInODT": 1}]})",
       "json dictionary /d/D.json: variables[0] (\"A\"), key "
       "\"recordInODT\": expected true or false, got an integer"},
      // A key given twice: the parsed value would keep only the last one.
      {R"({"variables": [{"name": "A"}], "variables": []})",
       "json dictionary /d/D.json: duplicate key \"variables\""},
      {R"({"variables": [null, {"name": "A", "level": 1, "level": 0}]})",
       "json dictionary /d/D.json: variables[1]: duplicate key \"level\""},
      {R"({"variables": [{"name": "A", "globals": ["G", {"k": 1, "k": 2}]}]})",
       "json dictionary /d/D.json: variables[0].globals[1]: duplicate key "
       "\"k\""},
      // A name that would break the line is shown escaped.
      {R"({"variables": [{"name": "A\nB", "x": 1}]})",
       "json dictionary /d/D.json: variables[0] (\"A\\nB\"): unknown key "
       "\"x\""},
  };
  for (const Refusal& c : cases) {
    ZYNJsonDictionaryParse parse =
        ZYNParseJsonDictionary(c._pText, "/d/D.json");
    const auto* pError = std::get_if<std::string>(&parse);
    ASSERT_NE(pError, nullptr) << c._pText;
    EXPECT_EQ(*pError, c._pLine) << c._pText;
  }
}

TEST(ZYNJsonDictionaryParser, IntegersOutsideThe32BitRangeAreRefused) {
  const Refusal cases[] = {
      {R"({"deactivationLimit": 2147483648})",
       "json dictionary D.json: key \"deactivationLimit\": expected a 32-bit "
       "integer, got 2147483648 (out of range)"},
      {R"({"deactivationLimit": -2147483649})",
       "json dictionary D.json: key \"deactivationLimit\": expected a 32-bit "
       "integer, got -2147483649 (out of range)"},
      {R"({"variables": [{"name": "A", "level": 18446744073709551615}]})",
       "json dictionary D.json: variables[0] (\"A\"), key \"level\": "
       "expected a 32-bit integer, got 18446744073709551615 (out of range)"},
      {R"({"variables": [{"name": "A", "subLevel": 1e3}]})",
       "json dictionary D.json: variables[0] (\"A\"), key \"subLevel\": "
       "expected a 32-bit integer, got a number with a fraction or "
       "exponent"},
  };
  for (const Refusal& c : cases) {
    ZYNJsonDictionaryParse parse = ZYNParseJsonDictionary(c._pText, "D.json");
    const auto* pError = std::get_if<std::string>(&parse);
    ASSERT_NE(pError, nullptr) << c._pText;
    EXPECT_EQ(*pError, c._pLine) << c._pText;
  }
}

}  // namespace
