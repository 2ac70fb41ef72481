// The dump report's text.
#include <gtest/gtest.h>

#include "ZYNODTDumpReport.h"

namespace {

// Names and statuses are appended in step, so position i of one list belongs to position i of the
// other. The first call, with a null title and empty lists, must give the header alone, without "
// of ". The second shows that variables come before globals, each in the order of its appends.
TEST(ZYNODTDumpReport, ListsVariablesThenGlobals) {
  ZYNListValZYNString names, globals;
  ZYNRawCollint status(0), globalStatus(0);
  EXPECT_EQ(
      ZYNFormatODTDumpReport(nullptr, names, status, globals, globalStatus),
      "# ZYNEscVariableODTDump report\n");
  names.Append("A");
  status.Append(1);
  names.Append("B");
  status.Append(0);
  names.Append("R");
  status.Append(2);
  globals.Append("G");
  globalStatus.Append(1);
  EXPECT_EQ(
      ZYNFormatODTDumpReport("Dico", names, status, globals, globalStatus),
      "# ZYNEscVariableODTDump report of Dico\n"
      "variable A 1\nvariable B 0\nvariable R 2\nglobal G 1\n");
}

// A C++ dictionary may hand over any name: one that would split or forge a
// line is escaped, every ordinary one is written byte for byte.
TEST(ZYNODTDumpReport, EscapesOnlyNamesThatWouldBreakALine) {
  struct Case {
    const char* _pName;
    const char* _pWritten;
  };
  // A quote or backslash inside a name does not trigger quoting by itself, as the second case
  // shows; a leading quote, a space, a control character or an empty name does. Once quoted, the
  // quotes and backslashes within are escaped too. The "e" stands in its own literal because a hex
  // escape would otherwise take it in as another digit.
  const Case cases[] = {
      {"Plain_Name.2", "Plain_Name.2"},
      {"a\\b\"c", "a\\b\"c"},
      {"Gr\xC3\xB6\xC3\x9F"
       "e",
       "Gr\xC3\xB6\xC3\x9F"
       "e"},
      {"Real\nvariable Injected 1", "\"Real\\x0Avariable Injected 1\""},
      {"A B", "\"A B\""},
      {"", "\"\""},
      {"\"Q\"", "\"\\\"Q\\\"\""},
      {"t\tr\r\x01\x7F\\", "\"t\\x09r\\x0D\\x01\\x7F\\\\\""},
  };
  for (const Case& c : cases) {
    ZYNListValZYNString names, globals;
    ZYNRawCollint status(0), globalStatus(0);
    names.Append(c._pName);
    status.Append(1);
    globals.Append(c._pName);
    globalStatus.Append(0);
    // An empty title drops " of " altogether, while an empty variable or global name is still
    // written, as a pair of quotes.
    EXPECT_EQ(
        ZYNFormatODTDumpReport(c._pName, names, status, globals, globalStatus),
        std::string(*c._pName ? "# ZYNEscVariableODTDump report of " +
                                    std::string(c._pWritten)
                              : "# ZYNEscVariableODTDump report") +
            "\nvariable " + c._pWritten + " 1\nglobal " + c._pWritten + " 0\n")
        << c._pName;
  }
}

// Only the variable lines of the overridden names are marked, never a global
// that shares a name.
TEST(ZYNODTDumpReport, MarksOverriddenVariables) {
  ZYNListValZYNString names, globals, overridden;
  ZYNRawCollint status(0), globalStatus(0);
  names.Append("A");
  status.Append(0);
  names.Append("B");
  status.Append(1);
  globals.Append("A");
  globalStatus.Append(1);
  overridden.Append("A");
  // No variable is called Z, so this entry must add no line to the report.
  overridden.Append("Z");
  EXPECT_EQ(ZYNFormatODTDumpReport("Dico", names, status, globals, globalStatus,
                                   overridden),
            "# ZYNEscVariableODTDump report of Dico\n"
            "variable A 0 overridden\nvariable B 1\nglobal A 1\n");
}

}  // namespace
