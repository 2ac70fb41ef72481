// JSON dictionaries through the platform: found by name in the folders of
// ZYN_DICTIONARY_PATH, in order, and read through the dictionary interface.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ZYNComponentRegistry.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNIEscVariablesDictionary.h"
#include "ZYNLiveObjects.h"
#include "ZYNTestFiles.h"

namespace {

namespace fs = std::filesystem;

// Each case writes JSON files under a temporary directory and asks the platform for a component
// named like the file without its extension. No factory is registered here, so the dictionary has
// to come from the folders that SetUp lists in ZYN_DICTIONARY_PATH. Create hands back an interface
// that the case releases, and the records filled in by GetVariablesInfo are deleted by the case as
// well. The collections are indexed from 1, whereas the messages on standard error count variables
// from 0.
class ZYNJsonDictionaryComponentTest : public zyntest::LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    m_Dir = m_Temp.Path();
    fs::create_directories(m_Dir / "first");
    fs::create_directories(m_Dir / "second");
    // The folder listed first is never created, so each lookup has to pass over it before it
    // reaches "first" and then "second".
    std::string path = (m_Dir / "missing").string() + ":" +
                       (m_Dir / "first").string() + ":" +
                       (m_Dir / "second").string();
    setenv("ZYN_DICTIONARY_PATH", path.c_str(), 1);
  }
  void TearDown() override {
    // Without this, later tests in the same process would go on searching a folder that is removed
    // along with m_Temp.
    unsetenv("ZYN_DICTIONARY_PATH");
    LiveObjectTest::TearDown();
  }
  // The folder must be one that SetUp created, because opening an output stream creates the file
  // but not its directory.
  void Write(const char* iFolder, const char* iFile, const char* iText) {
    std::ofstream(m_Dir / iFolder / iFile) << iText;
  }
  // The dictionary's interface, or null.
  static ZYNIEscVariablesDictionary* Create(const char* iName) {
    void* pItf = nullptr;
    HRESULT hr =
        ZYNInstantiateComponent(iName, IID_ZYNIEscVariablesDictionary, &pItf);
    // Failure and a null pointer must go together, so neither a success without an object nor a
    // failure that leaves a pointer passes. An ASSERT could not be used here, as it needs a
    // function returning void.
    EXPECT_EQ(FAILED(hr), pItf == nullptr);
    return static_cast<ZYNIEscVariablesDictionary*>(pItf);
  }
  zyntest::TempDir m_Temp;
  fs::path m_Dir;
};

TEST_F(ZYNJsonDictionaryComponentTest, BuildsTheRecordsOfTheFile) {
  // "A" sets every key of a variable, the null entry tests that a slot is kept, and "B" gives only
  // a name so that the defaults show.
  Write("first", "D.json", R"({
    "deactivationLimit": 4, "forbiddenForRecord": ["F"],
    "variables": [
      {"name": "A", "annotation": "a", "level": 2, "subLevel": 1,
       "globals": ["G1", "G2", "G3"], "recordInODT": true},
      null,
      {"name": "B"}]})");
  ZYNIEscVariablesDictionary* pDico = Create("D");
  ASSERT_NE(pDico, nullptr);
  EXPECT_EQ(pDico->GetDeactivationLimit(), 4);
  ZYNListValZYNString forbidden = pDico->GetForbiddenVariablesForRecord();
  ASSERT_EQ(forbidden.Size(), 1);
  EXPECT_EQ(forbidden[1], "F");

  ZYNRawCollPV infos(0);
  pDico->GetVariablesInfo(infos);
  ASSERT_EQ(infos.Size(), 3);
  auto* pA = static_cast<struct_EscVariableInfo*>(infos[1]);
  auto* pB = static_cast<struct_EscVariableInfo*>(infos[3]);
  // The null entry keeps its place, which is why "B" is at 3 and not at 2.
  EXPECT_EQ(infos[2], nullptr);
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  EXPECT_EQ(pA->_Name, "A");
  EXPECT_EQ(pA->_Annotation, "a");
  EXPECT_EQ(pA->_iLevel, 2);
  EXPECT_EQ(pA->_iSubLevel, 1);
  ASSERT_EQ(pA->_GlobalVariables.Size(), 3);
  EXPECT_EQ(pA->_GlobalVariables[1], "G1");
  EXPECT_EQ(pA->_GlobalVariables[2], "G2");
  EXPECT_EQ(pA->_GlobalVariables[3], "G3");
  EXPECT_EQ(pA->_RecordInODT, 1);
  EXPECT_EQ(pB->_Name, "B");
  EXPECT_EQ(pB->_Annotation, "");
  EXPECT_EQ(pB->_iLevel, 0);
  // An omitted subLevel reads as -1, while an omitted level reads as 0.
  EXPECT_EQ(pB->_iSubLevel, -1);
  EXPECT_EQ(pB->_GlobalVariables.Size(), 0);
  EXPECT_EQ(pB->_RecordInODT, 0);
  delete pA;
  delete pB;
  pDico->Release();
}

TEST_F(ZYNJsonDictionaryComponentTest, TheFirstFolderWins) {
  Write("first", "D.json", R"({"deactivationLimit": 1})");
  Write("second", "D.json", R"({"deactivationLimit": 2})");
  Write("second", "E.json", R"({"deactivationLimit": 3})");
  // "D" is in both folders and must give 1, from the first. "E" is only in the second and must
  // give 3, so the search goes on past a folder that lacks the file.
  for (auto [pName, iLimit] : {std::pair{"D", 1}, std::pair{"E", 3}}) {
    ZYNIEscVariablesDictionary* pDico = Create(pName);
    ASSERT_NE(pDico, nullptr) << pName;
    EXPECT_EQ(pDico->GetDeactivationLimit(), iLimit) << pName;
    pDico->Release();
  }
}

TEST_F(ZYNJsonDictionaryComponentTest, ARefusedFileCreatesNothing) {
  Write("first", "Bad.json", R"({"variables": [{"level": 1}]})");
  // A good file further on does not stand in for the refused one.
  Write("second", "Bad.json", "{}");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Create("Bad"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "json dictionary " + (m_Dir / "first" / "Bad.json").string() +
                ": variables[0] at line 1: missing key \"name\"\n");
}

TEST_F(ZYNJsonDictionaryComponentTest,
       RepeatedAndEmptyNamesAreLoadedWithAWarning) {
  Write("first", "D.json",
        "{\"variables\": [\n"
        "  {\"name\": \"A\"},\n"
        "  {\"name\": \"\"},\n"
        "  null,\n"
        "  {\"name\": \"A\", \"level\": 1}]}");
  const std::string file = (m_Dir / "first" / "D.json").string();
  // Outside the harness the library takes them, so the module says so (the
  // harness, read when the library loads, is seen in ZYNModuleProcessTest).
  ::testing::internal::CaptureStderr();
  ZYNIEscVariablesDictionary* pDico = Create("D");
  // The capture ends before the assertion below, which may leave the test early and would
  // otherwise leave standard error redirected.
  std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(pDico, nullptr);
  ZYNRawCollPV infos(0);
  pDico->GetVariablesInfo(infos);
  // Warnings drop nothing: both "A" entries, the empty name and the null are all there.
  EXPECT_EQ(infos.Size(), 4);
  // Slot 3 is the null entry, and deleting a null pointer does nothing.
  for (int i = 1; i <= infos.Size(); ++i)
    delete static_cast<struct_EscVariableInfo*>(infos[i]);
  pDico->Release();
  EXPECT_EQ(err, "json dictionary " + file +
                     ": warning: variables[1] (\"\") at line 3 "
                     "has an empty name\n"
                     "json dictionary " +
                     file +
                     ": warning: variables[3] (\"A\") at line 5 "
                     "has the name of variables[0] (\"A\") at "
                     "line 2\n");
}

TEST_F(ZYNJsonDictionaryComponentTest, EveryFaultOfARefusedFileIsALine) {
  // The two entries have different faults, so the second line appears only if checking goes on
  // after the first fault.
  Write("first", "Bad.json",
        R"({"variables": [{"level": 1}, {"name": "A", "x": 1}]})");
  const std::string file = (m_Dir / "first" / "Bad.json").string();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Create("Bad"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "json dictionary " + file +
                ": variables[0] at line 1: missing key \"name\"\n"
                "json dictionary " +
                file + ": variables[1] (\"A\") at line 1: unknown key \"x\"\n");
}

TEST_F(ZYNJsonDictionaryComponentTest, AnUnsafeNameIsNeverAPath) {
  // The file exists, so "../first/D" would reach it if the name were simply joined to the folder
  // "first" or "second". A null result therefore means the name itself was refused. "Missing" is
  // the ordinary case of a plain name with no file.
  Write("first", "D.json", "{}");
  EXPECT_EQ(Create("../first/D"), nullptr);
  EXPECT_EQ(Create(".D"), nullptr);
  EXPECT_EQ(Create("Missing"), nullptr);
}

}  // namespace
