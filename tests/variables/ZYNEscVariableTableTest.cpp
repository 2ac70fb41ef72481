// The compact table a loaded dictionary keeps of its records: every field
// of every kind of record read back after many more were added (the arena
// behind it then holds many blocks, so a text that moved or an overlap
// shows), each text followed by a NUL byte.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ZYNEscVariableTable.h"
#include "ZYNEscVariablesManager.h"

namespace {

struct RecordCase {
  bool null;
  std::string name;
  int level;
  int subLevel;
  std::vector<std::string> globals;
};

void ExpectHolds(const ZYNEscVariableTable& iTable, int iPos,
                 const RecordCase& iCase) {
  SCOPED_TRACE(iPos);
  ASSERT_EQ(iTable.IsNull(iPos), iCase.null);
  const std::string_view name = iTable.Name(iPos);
  EXPECT_EQ(name, iCase.null ? std::string() : iCase.name);
  ASSERT_NE(name.data(), nullptr);
  EXPECT_EQ(name.data()[name.size()], '\0');
  if (iCase.null) return;
  EXPECT_EQ(iTable.Level(iPos), iCase.level);
  EXPECT_EQ(iTable.SubLevel(iPos), iCase.subLevel);
  ASSERT_EQ(iTable.GlobalCount(iPos), static_cast<int>(iCase.globals.size()));
  for (int k = 1; k <= iTable.GlobalCount(iPos); ++k) {
    const std::string_view global = iTable.Global(iPos, k);
    EXPECT_EQ(global, iCase.globals[k - 1]) << k;
    EXPECT_EQ(global.data()[global.size()], '\0') << k;
  }
}

TEST(ZYNEscVariableTable, KeepsEveryFieldOfEveryRecord) {
  const std::vector<RecordCase> cases = {
      {false, "SHORT", 3, -1, {}},
      {true, "", 0, 0, {}},
      {false, "", 0, 2, {}},
      {false, std::string("NUL\0INSIDE", 10), -7, 0, {"G"}},
      {false,
       std::string(300, 'L'),
       2147483647,
       -2147483647 - 1,
       {"FIRST", "", std::string(40, 'g'), "LAST"}},
      {false, "ONE_GLOBAL_LONGER_THAN_THE_INLINE_LIMIT", 1, 1, {"G2"}},
  };
  ZYNEscVariableTable table;
  std::vector<RecordCase> added;
  // Thousands of records, so that the texts span many blocks.
  for (int round = 0; round < 2000; ++round) {
    for (RecordCase recordCase : cases) {
      if (!recordCase.null) recordCase.name += std::to_string(round);
      added.push_back(recordCase);
      if (recordCase.null) {
        const int iPos = table.Append(nullptr);
        EXPECT_EQ(iPos, table.Size());
        continue;
      }
      struct_EscVariableInfo info(ZYNString(std::string_view(recordCase.name)),
                                  ZYNString("note"), recordCase.level,
                                  recordCase.subLevel, nullptr, 0);
      for (const std::string& global : recordCase.globals)
        info._GlobalVariables.Append(ZYNString(std::string_view(global)));
      const int iPos = table.Append(&info);
      EXPECT_EQ(iPos, table.Size());
    }
  }
  ASSERT_EQ(table.Size(), static_cast<int>(added.size()));
  for (int iPos = 1; iPos <= table.Size(); ++iPos)
    ExpectHolds(table, iPos, added[static_cast<std::size_t>(iPos - 1)]);
  const ZYNListValZYNString names = table.Names();
  ASSERT_EQ(names.Size(), table.Size());
  for (int iPos = 1; iPos <= table.Size(); ++iPos)
    EXPECT_EQ(names[iPos].View(), table.Name(iPos)) << iPos;
}

}  // namespace
