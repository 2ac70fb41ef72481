// The record file's text format and the whole-file write, in process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZYNRecord.h"
#include "ZYNRecordIndex.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;

// Checks the record text format in process, then the function that replaces a file as a whole.
// Texts go through ZYNRecordParse, which fills a map of levels, and through ZYNRecordIndex, which
// answers lookups by name; both must accept the same texts and refuse the rest with the same line
// and message. A refused text must leave the earlier content of either one untouched. The write
// tests look at the folder afterwards, since a replaced file, a failed write and a planted entry
// differ in what they leave behind.
struct BadText {
  const char* _pLabel;
  std::string _Text;
  int _iLine;
  std::string _Error;
};

TEST(ZYNRecordFormat, ParsesWhatFormatWrites) {
  // Names are written in byte order, so the capital in "Z_" puts it before "beta.2". The value
  // -2147483648 is the lowest a 32-bit integer can hold and must survive the round trip.
  ZYNRecordLevels levels{{"Alpha", 1}, {"beta.2", -2147483648}, {"Z_", 0}};
  std::string text = ZYNRecordFormat(levels);
  EXPECT_EQ(text,
            "ZYNRecord capture.ver 2\nAlpha 1\nZ_ 0\nbeta.2 -2147483648\n");
  ZYNRecordLevels read;
  int iLine = -1;
  std::string error;
  ASSERT_TRUE(ZYNRecordParse(text, read, iLine, error)) << error;
  EXPECT_EQ(read, levels);
  EXPECT_EQ(ZYNRecordFormat({}), "ZYNRecord capture.ver 2\n");
}

TEST(ZYNRecordFormat, TheRecordFileOfAFolder) {
  EXPECT_EQ(ZYNRecordFileInFolder("."), "./capture.ver");
  EXPECT_EQ(ZYNRecordFileInFolder("runs/a"), "runs/a/capture.ver");
  // A slash that is already there is not doubled, and the root folder "/" gives "/capture.ver".
  EXPECT_EQ(ZYNRecordFileInFolder("runs/a/"), "runs/a/capture.ver");
  EXPECT_EQ(ZYNRecordFileInFolder("/"), "/capture.ver");
}

TEST(ZYNRecordFormat, RefusesEveryMalformedText) {
  const BadText cases[] = {
      {"empty", "", 0, "the file is empty (no header line)"},
      {"wrong header", "capture 1\nA 1\n", 1,
       "the header line must be \"ZYNRecord capture.ver 2\" or, from "
       "earlier versions, \"ZYNRecord capture.ver 1\""},
      {"cut short", "ZYNRecord capture.ver 1\nA 1\nB 2", 3,
       "the last line has no line break (the file is cut short)"},
      {"no value", "ZYNRecord capture.ver 1\nA\n", 2,
       "expected NAME VALUE, got \"A\""},
      {"empty line", "ZYNRecord capture.ver 1\n\n", 2,
       "expected NAME VALUE, got \"\""},
      {"not a number", "ZYNRecord capture.ver 1\nA 1\nB x\n", 3,
       "the value of B is not a 32-bit decimal integer: \"x\""},
      {"too large", "ZYNRecord capture.ver 1\nA 2147483648\n", 2,
       "the value of A is not a 32-bit decimal integer: \"2147483648\""},
      {"plus sign", "ZYNRecord capture.ver 1\nA +1\n", 2,
       "the value of A is not a 32-bit decimal integer: \"+1\""},
      {"quote, backslash, non-ASCII",
       "ZYNRecord capture.ver 1\nA \"\\\xC3\xA9\n", 2,
       "the value of A is not a 32-bit decimal integer: "
       "\"\\\"\\\\\\xC3\\xA9\""},
      {"two blanks", "ZYNRecord capture.ver 1\nA  1\n", 2,
       "the value of A is not a 32-bit decimal integer: \" 1\""},
      {"carriage return", "ZYNRecord capture.ver 1\nA 1\r\n", 2,
       "the value of A is not a 32-bit decimal integer: \"1\\x0D\""},
      {"empty name", "ZYNRecord capture.ver 1\n 1\n", 2, "invalid name \"\""},
      {"twice", "ZYNRecord capture.ver 1\nA 1\nA 2\n", 3,
       "the name A is stored twice"},
      // The earlier form's lines are read in order: a name stored again
      // comes before a fault on a later line, the first one again counts.
      {"twice, then a fault", "ZYNRecord capture.ver 1\nB 1\nA 1\nB 2\nC x\n",
       4, "the name B is stored twice"},
      {"twice, out of order",
       "ZYNRecord capture.ver 1\nB 1\nA 1\nC 1\nA 2\nB 3\n", 5,
       "the name A is stored twice"},
      {"header cut short", "ZYNRecord capture.ver 2", 1,
       "the last line has no line break (the file is cut short)"},
      // Only a last line may be cut short in the current form.
      {"current form, bad line inside",
       "ZYNRecord capture.ver 2\nA 1\nB\nC 2\n", 3,
       "expected NAME VALUE, got \"B\""},
      {"current form, bad value", "ZYNRecord capture.ver 2\nA 1\nA x\n", 3,
       "the value of A is not a 32-bit decimal integer: \"x\""},
  };
  for (const BadText& c : cases) {
    // Filled beforehand so that a parse which fails halfway and still changes the map is noticed.
    ZYNRecordLevels levels{{"kept", 5}};
    int iLine = -1;
    std::string error;
    EXPECT_FALSE(ZYNRecordParse(c._Text, levels, iLine, error)) << c._pLabel;
    EXPECT_EQ(iLine, c._iLine) << c._pLabel;
    EXPECT_EQ(error, c._Error) << c._pLabel;
    EXPECT_EQ(levels, (ZYNRecordLevels{{"kept", 5}})) << c._pLabel;
    // A replay's index refuses it the same way and keeps what it held.
    ZYNRecordIndex index;
    // Loads a good record first, so the refusal that follows has something to keep. This call also
    // passes through iLine and error, which the failing parse must then set again.
    ASSERT_TRUE(index.Parse("ZYNRecord capture.ver 2\nkept 5\n", iLine, error));
    EXPECT_FALSE(index.Parse(c._Text, iLine, error)) << c._pLabel;
    EXPECT_EQ(iLine, c._iLine) << c._pLabel;
    EXPECT_EQ(error, c._Error) << c._pLabel;
    ASSERT_EQ(index.Size(), 1u) << c._pLabel;
    EXPECT_EQ(*index.Find("kept"), 5) << c._pLabel;
  }
}

// Each text read both ways a reader has: the levels (as record-diff reads
// them) and the index a replay looks names up in.
TEST(ZYNRecordFormat, ReadsBothFormsAsACaptureWroteThem) {
  struct Case {
    const char* _pLabel;
    std::string _Text;
    ZYNRecordLevels _Levels;
  };
  const std::string current = "ZYNRecord capture.ver 2\n";
  const std::string earlier = "ZYNRecord capture.ver 1\n";
  // In the current form a capture adds lines as it goes, so a later line for a name replaces the
  // earlier one: B 2 and then B -3 gives -3. A last line without a line break is dropped, because
  // "B 12" may be the start of a longer number; after "A 1", a cut-short "A 2" leaves A at 1. The
  // three LongName entries share their first 8 bytes, so a comparison that stopped there would
  // merge or misplace them.
  const Case cases[] = {
      {"header only", current, {}},
      {"in store order", current + "B 2\nA 1\n", {{"A", 1}, {"B", 2}}},
      {"the last line of a name counts",
       current + "B 1\nA 1\nB 2\nB -3\n",
       {{"A", 1}, {"B", -3}}},
      {"a cut-short last line is no store", current + "A 1\nB 12", {{"A", 1}}},
      {"a cut-short new value keeps the old", current + "A 1\nA 2", {{"A", 1}}},
      {"nothing but a cut-short line", current + "A", {}},
      {"many out of order",
       current + "D 4\nB 2\nE 5\nA 1\nC 3\nB 6\n",
       {{"A", 1}, {"B", 6}, {"C", 3}, {"D", 4}, {"E", 5}}},
      {"names alike in their first 8 bytes",
       current + "LongName_b 1\nLongName 0\nLongName_a 2\nLongName_b 3\n",
       {{"LongName", 0}, {"LongName_a", 2}, {"LongName_b", 3}}},
      {"earlier form", earlier + "A 1\nB 2\n", {{"A", 1}, {"B", 2}}},
      {"earlier form out of order",
       earlier + "B 2\nA 1\n",
       {{"A", 1}, {"B", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._pLabel);
    // A successful parse must replace this entry, not add to it, and must also clear the old error
    // text.
    ZYNRecordLevels levels{{"replaced", 5}};
    int iLine = -1;
    std::string error = "not cleared";
    ASSERT_TRUE(ZYNRecordParse(c._Text, levels, iLine, error)) << error;
    EXPECT_EQ(levels, c._Levels);
    EXPECT_EQ(error, "");

    ZYNRecordIndex index;
    ASSERT_TRUE(index.Parse(c._Text, iLine, error)) << error;
    ZYNRecordLevels indexed;
    for (std::size_t i = 0; i < index.Size(); ++i) {
      if (i > 0) {
        // Strictly less, not less or equal, so this also shows that a name stored several times
        // takes a single place in the index.
        EXPECT_LT(index.NameAt(i - 1), index.NameAt(i));
      }
      indexed.emplace(index.NameAt(i), index.ValueAt(i));
    }
    EXPECT_EQ(indexed, c._Levels);
    for (const auto& [name, iValue] : c._Levels) {
      const int* pFound = index.Find(name);
      ASSERT_NE(pFound, nullptr) << name;
      EXPECT_EQ(*pFound, iValue) << name;
    }
    // These names miss at different places in the sorted order: "" and "0" come before the
    // letters, "AA" falls between A and B, and "Z" comes after the names used here. The
    // header-only case runs the same lookups on an empty index.
    for (const char* pMissing : {"", "0", "AA", "Z"})
      EXPECT_EQ(index.Find(pMissing), nullptr) << pMissing;
  }
}

TEST(ZYNRecordFormat, NamesThatCannotBreakTheFormat) {
  for (const char* pGood : {"A", "a.b-c_d", "x=1", "#1"})
    EXPECT_TRUE(ZYNRecordIsValidName(pGood)) << pGood;
  // A blank would end the name early and a line break would end its line, so neither can be part
  // of a name. Other control characters and bytes outside ASCII are refused as well.
  for (const char* pBad :
       {"", "a b", "a\tb", "a\nb", "a\rb", "\x7F", "\xC3\xA9"})
    EXPECT_FALSE(ZYNRecordIsValidName(pBad)) << pBad;
}

class ZYNWriteFileWholeTest : public ::testing::Test {
 protected:
  void SetUp() override { m_Dir = m_Temp.Path(); }
  // Opening a path follows links, so a test that cares whether the path is a link has to ask
  // separately.
  static std::string Read(const fs::path& iPath) {
    std::ifstream in(iPath);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Only the expected files: no temporary left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Dir))
      names.push_back(entry.path().filename());
    // A directory iterator gives entries in no fixed order, so they are sorted before being
    // compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  zyntest::TempDir m_Temp;
  fs::path m_Dir;
};

TEST_F(ZYNWriteFileWholeTest, ReplacesTheFileAndLeavesNoTemporary) {
  std::string path = m_Dir / "capture.ver", error;
  ASSERT_TRUE(ZYNWriteFileWhole(path, "first\n", error)) << error;
  // The second call finds the file already there, which is the case where content is replaced.
  ASSERT_TRUE(ZYNWriteFileWhole(path, "second\n", error)) << error;
  EXPECT_EQ(Read(path), "second\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"capture.ver"});
}

TEST_F(ZYNWriteFileWholeTest, AFailedWriteKeepsTheOldContent) {
  // A folder in the way makes the rename fail after the new text was written.
  fs::create_directory(m_Dir / "capture.ver");
  // The file inside shows that the failed write left the folder in the way as it was.
  std::ofstream(m_Dir / "capture.ver" / "inside") << "old";
  std::string error;
  EXPECT_FALSE(ZYNWriteFileWhole(m_Dir / "capture.ver", "new\n", error));
  EXPECT_NE(error.find("cannot write " + (m_Dir / "capture.ver").string()),
            std::string::npos)
      << error;
  EXPECT_EQ(Read(m_Dir / "capture.ver" / "inside"), "old");
  // Only the folder may be listed: the temporary already written has to be removed when the rename
  // fails.
  EXPECT_EQ(Entries(), std::vector<std::string>{"capture.ver"});

  // Here the parent folder does not exist, so the write fails at an earlier step, with its own
  // message. Missing folders are not created.
  EXPECT_FALSE(
      ZYNWriteFileWhole(m_Dir / "missing" / "capture.ver", "x", error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// Whoever can write to a shared record folder may plant a link or a file
// under the name a writer would use for its temporary (the old form was the
// path, ".tmp." and the process id): neither is ever written through, and a
// link in place of the file itself is replaced, not followed.
TEST_F(ZYNWriteFileWholeTest, NeverWritesThroughAPlantedLinkOrFile) {
  const std::string path = m_Dir / "capture.ver";
  // The function runs in this same process, so getpid() here gives the id such a name would
  // contain.
  const std::string foreseen = path + ".tmp." + std::to_string(getpid());
  const fs::path victim = m_Dir / "victim";
  // Each round plants one entry: a link at the foreseen temporary name, a plain file at that name,
  // or a link at the target path itself.
  for (const char* pLabel : {"link", "file", "link as the file"}) {
    SCOPED_TRACE(pLabel);
    // Clears what the previous round left. Removing a symbolic link removes the link and not the
    // file it points to.
    for (const auto& entry : fs::directory_iterator(m_Dir))
      fs::remove(entry.path());
    std::ofstream(victim) << "victim\n";
    // The label is turned into a std::string so that the texts are compared and not the pointers.
    const std::string planted =
        pLabel == std::string("link as the file") ? path : foreseen;
    if (pLabel == std::string("file"))
      std::ofstream(planted) << "planted\n";
    else
      fs::create_symlink(victim, planted);
    std::string error;
    ASSERT_TRUE(ZYNWriteFileWhole(path, "new\n", error)) << error;
    // In the two link rounds, writing through the link would have put "new" into this file.
    EXPECT_EQ(Read(victim), "victim\n");
    // The check above would follow a link, so the path itself must be shown to be no longer one.
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(Read(path), "new\n");
    if (planted != path) {
      // symlink_status looks at the planted entry itself without following it. It must still be
      // there: the writer neither uses an entry it did not create nor clears it away.
      EXPECT_TRUE(fs::exists(fs::symlink_status(planted)));
    }
  }
}

}  // namespace
