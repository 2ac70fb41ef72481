// The dump report's text.
#include <gtest/gtest.h>

#include "ZYNODTDumpReport.h"

namespace {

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

}  // namespace
