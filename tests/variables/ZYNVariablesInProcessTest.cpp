// Activation variables in this process: the info record's value semantics,
// the test dictionary component, and the caches and their indexes under a
// long run of decisions and resets.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ZYNComponentRegistry.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNEscVariablesTestAccess.h"
#include "ZYNLiveObjects.h"
#include "ZYNTestDictionary.h"
#include "ZYNTestFiles.h"

namespace {

// The harness flag is the one the library read when it loaded: a setting
// changed later changes nothing of what it answers.
TEST(VariablesHarnessFlag, ReadOnceWhenTheLibraryLoads) {
  const bool bAtLoad = ZYNEscVariablesManager::IsUnderHarness();
  EXPECT_EQ(bAtLoad, ZYNEscVariablesTestAccess::InODT() == 1);
  {
    zyntest::ScopedEnv flipped(
        kZYNEscHarnessSetting,
        bAtLoad ? std::nullopt : std::optional<std::string>(""));
    EXPECT_EQ(ZYNEscVariablesManager::IsUnderHarness(), bAtLoad);
  }
  EXPECT_EQ(ZYNEscVariablesManager::IsUnderHarness(), bAtLoad);
}

// Every reason has its own name and its own words; a value outside the
// enumeration has neither.
TEST(VariablesReasonWords, OnePerReasonNoneOutside) {
  std::map<std::string, int> names;
  std::map<std::string, int> texts;
  const int nReasons =
      static_cast<int>(ZYNEscDecisionReason::RecordingLevel) + 1;
  for (int i = 0; i < nReasons; ++i) {
    const auto eReason = static_cast<ZYNEscDecisionReason>(i);
    EXPECT_NE(std::string(ZYNEscDecisionReasonName(eReason)), "") << i;
    EXPECT_NE(std::string(ZYNEscDecisionReasonText(eReason)), "") << i;
    names[ZYNEscDecisionReasonName(eReason)] += 1;
    texts[ZYNEscDecisionReasonText(eReason)] += 1;
  }
  EXPECT_EQ(static_cast<int>(names.size()), nReasons);
  EXPECT_EQ(static_cast<int>(texts.size()), nReasons);
  const auto eOutside = static_cast<ZYNEscDecisionReason>(nReasons);
  EXPECT_STREQ(ZYNEscDecisionReasonName(eOutside), "");
  EXPECT_STREQ(ZYNEscDecisionReasonText(eOutside), "");
}

TEST(VariableInfo, ConstructorsFillEveryField) {
  const struct_EscVariableInfo full("V", "note", 3, 2, "G", 1);
  EXPECT_EQ(full._Name, ZYNString("V"));
  EXPECT_EQ(full._Annotation, ZYNString("note"));
  EXPECT_EQ(full._iLevel, 3);
  EXPECT_EQ(full._iSubLevel, 2);
  ASSERT_EQ(full._GlobalVariables.Size(), 1);
  EXPECT_EQ(full._GlobalVariables[1], ZYNString("G"));
  EXPECT_EQ(full._RecordInODT, 1);

  const struct_EscVariableInfo shortForm("W", "", 4, nullptr, 0);
  EXPECT_EQ(shortForm._iSubLevel, -1);
  EXPECT_EQ(shortForm._GlobalVariables.Size(), 0);
  EXPECT_EQ(shortForm._RecordInODT, 0);
}

TEST(VariableInfo, CopyAndMove) {
  struct_EscVariableInfo source("V", "note", 3, 2, "G", 1);
  struct_EscVariableInfo copy(source);
  EXPECT_EQ(copy._Name, source._Name);
  EXPECT_EQ(copy._GlobalVariables, source._GlobalVariables);

  struct_EscVariableInfo moved(std::move(source));
  EXPECT_EQ(moved._Name, ZYNString("V"));
  EXPECT_EQ(moved._Annotation, ZYNString("note"));
  EXPECT_EQ(moved._iSubLevel, 2);
  // The list is copied, not moved.
  EXPECT_EQ(source._GlobalVariables.Size(),
            1);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(moved._GlobalVariables.Size(), 1);

  struct_EscVariableInfo target("T", "", 1, nullptr, 0);
  target = copy;
  EXPECT_EQ(target._Name, ZYNString("V"));
  EXPECT_EQ(target._iLevel, 3);
  EXPECT_EQ(target._GlobalVariables.Size(), 1);

  struct_EscVariableInfo other("O", "o", 7, 5, "H", 0);
  target = std::move(other);
  EXPECT_EQ(target._Name, ZYNString("O"));
  EXPECT_EQ(target._iLevel, 7);
  EXPECT_EQ(target._GlobalVariables[1], ZYNString("H"));
  EXPECT_EQ(other._GlobalVariables.Size(),
            1);  // NOLINT(bugprone-use-after-move)

  struct_EscVariableInfo& self = target;
  target = std::move(self);
  EXPECT_EQ(target._Name, ZYNString("O"));
}

class TestDictionaryComponent : public zyntest::LiveObjectTest {};

TEST_F(TestDictionaryComponent, HandsOverRecordsAndCountsCreations) {
  zyntest::TestDictionaryContent content;
  zyntest::TestVariable variable;
  variable.name = "A";
  variable.level = 2;
  variable.globals = {"G1", "G2"};
  content.variables = {variable, std::nullopt};
  content.forbiddenForRecord = {"F"};
  content.deactivationLimit = 4;
  zyntest::RegisterTestDictionary("InProcComponent", content);
  {
    void* pRaw = nullptr;
    ASSERT_GE(ZYNInstantiateComponent("InProcComponent",
                                      IID_ZYNIEscVariablesDictionary, &pRaw),
              0);
    ZYNIEscVariablesDictionary_var hDico(
        static_cast<ZYNIEscVariablesDictionary*>(pRaw));
    static_cast<ZYNIEscVariablesDictionary*>(pRaw)->Release();
    ZYNRawCollPV infos(0);
    hDico->GetVariablesInfo(infos);
    ASSERT_EQ(infos.Size(), 2);
    auto* pInfo = static_cast<struct_EscVariableInfo*>(infos[1]);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pInfo->_GlobalVariables.Size(), 2);
    EXPECT_EQ(pInfo->_GlobalVariables[2], ZYNString("G2"));
    EXPECT_EQ(infos[2], nullptr);
    delete pInfo;
    EXPECT_EQ(hDico->GetDeactivationLimit(), 4);
    EXPECT_EQ(hDico->GetForbiddenVariablesForRecord().Size(), 1);
  }
  EXPECT_EQ(zyntest::TestDictionaryCreationCount("InProcComponent"), 1);
  zyntest::UnregisterTestDictionary("InProcComponent");
}

// A long run of decisions and resets over a large dictionary, checked
// against a plain model: every cached answer stays the one first given, and
// every index agrees with its list.
class VariablesCaches : public zyntest::LiveObjectTest {};

TEST_F(VariablesCaches, IndexesFollowDecisionsAndResets) {
  if (ZYNEscVariablesTestAccess::InODT() ||
      ZYNEscVariablesTestAccess::RecordCapture())
    GTEST_SKIP() << "needs a run outside the harness";
  const int iLevel = ZYNEscVariablesTestAccess::MovraLevel();
  constexpr int kCount = 120;
  zyntest::TestDictionaryContent content;
  for (int i = 0; i < kCount; ++i) {
    zyntest::TestVariable variable;
    variable.name = "INPROC_V" + std::to_string(i);
    // Even ones are active by level, odd ones are not.
    variable.level = i % 2 == 0 ? iLevel : iLevel + 1;
    content.variables.push_back(variable);
  }
  const char* kDico = "InProcCaches";
  zyntest::RegisterTestDictionary(kDico, content);

  std::mt19937 random(12345);
  std::map<std::string, int> decided;  // the model of the cache
  for (int step = 0; step < 1500; ++step) {
    const int i = static_cast<int>(random() % kCount);
    const std::string name = "INPROC_V" + std::to_string(i);
    const unsigned action = random() % 10;
    if (action < 6) {
      // Flip the own variable: a cached answer must not follow it.
      if (random() % 2)
        ::setenv(name.c_str(), "1", 1);
      else
        ::unsetenv(name.c_str());
      const int status = ZYNEscVariablesManager::IsActive(kDico, name.c_str());
      auto it = decided.find(name);
      if (it != decided.end()) {
        ASSERT_EQ(status, it->second) << name << " at step " << step;
      } else {
        const bool bExpected = i % 2 == 0 || ::getenv(name.c_str()) != nullptr;
        ASSERT_EQ(status, bExpected ? 1 : 0) << name << " at step " << step;
        decided[name] = status;
      }
    } else if (action < 9) {
      const HRESULT hr =
          ZYNEscVariablesManager::ResetVariable(kDico, name.c_str());
      ASSERT_EQ(hr, decided.erase(name) ? S_OK : S_FALSE) << step;
    } else {
      const HRESULT hr = ZYNEscVariablesManager::ResetAllVariables(kDico);
      ASSERT_EQ(hr, decided.empty() ? S_FALSE : S_OK) << step;
      decided.clear();
    }
    struct_EscVariableDico* pDico = ZYNEscVariablesTestAccess::Dico(kDico);
    ASSERT_NE(pDico, nullptr);
    ASSERT_EQ(ZYNEscVariablesTestAccess::Decisions(*pDico).size(),
              decided.size());
    ASSERT_TRUE(ZYNEscVariablesTestAccess::IndexesAgree(*pDico)) << step;
  }
  for (int i = 0; i < kCount; ++i)
    ::unsetenv(("INPROC_V" + std::to_string(i)).c_str());
  EXPECT_TRUE(ZYNEscVariablesTestAccess::DataIndexesAgree());
  EXPECT_EQ(zyntest::TestDictionaryCreationCount(kDico), 1);
  zyntest::UnregisterTestDictionary(kDico);
}

// One run of decisions and resets on a dictionary of iCount variables: in
// percent, iDecide decides, iReset forgets one, the rest forgets all; the
// whole lists are read every iReadEvery steps.
struct ForgettingRun {
  unsigned iSeed;
  int iCount;
  unsigned iDecide;
  unsigned iReset;
  int iReadEvery;
};

// Decisions forgotten in bulk between two reads of the whole lists (the
// forgotten places wait in the lists, then are dropped at once): every
// answer stays right meanwhile, and the dump data keep the order in which
// the remaining decisions were taken, names above the inline limit
// included.
void CheckForgettingRun(const ForgettingRun& iRun) {
  const int iLevel = ZYNEscVariablesTestAccess::MovraLevel();
  auto nameOf = [](int i) {
    return i % 2 ? "INPROC_F" + std::to_string(i)
                 : "INPROC_FORGOTTEN_PLACES_LONG_NAME_" + std::to_string(i);
  };
  zyntest::TestDictionaryContent content;
  for (int i = 0; i < iRun.iCount; ++i) {
    zyntest::TestVariable variable;
    variable.name = nameOf(i);
    variable.level = i % 3 == 0 ? iLevel : iLevel + 1;
    content.variables.push_back(variable);
  }
  // A dictionary of its own per run: a loaded dictionary stays loaded.
  const std::string dicoName = "InProcForgotten" + std::to_string(iRun.iSeed);
  const char* kDico = dicoName.c_str();
  zyntest::RegisterTestDictionary(kDico, content);
  ZYNEscVariablesTestAccess::SetPendingDump(kDico);

  std::mt19937 random(iRun.iSeed);
  std::vector<std::pair<std::string, int>> order;  // the model, in order
  auto position = [&](const std::string& iName) {
    for (std::size_t k = 0; k < order.size(); ++k)
      if (order[k].first == iName) return static_cast<int>(k);
    return -1;
  };
  for (int step = 1; step <= 6000; ++step) {
    const int i = static_cast<int>(random() % iRun.iCount);
    const std::string name = nameOf(i);
    const int iAt = position(name);
    const unsigned action = random() % 100;
    if (action < iRun.iDecide) {
      const int status = ZYNEscVariablesManager::IsActive(kDico, name.c_str());
      ASSERT_EQ(status, i % 3 == 0 ? 1 : 0) << name << " at step " << step;
      if (iAt < 0) order.emplace_back(name, status);
    } else if (action < iRun.iDecide + iRun.iReset) {
      ASSERT_EQ(ZYNEscVariablesManager::ResetVariable(kDico, name.c_str()),
                iAt >= 0 ? S_OK : S_FALSE)
          << name << " at step " << step;
      if (iAt >= 0) order.erase(order.begin() + iAt);
    } else {
      ASSERT_EQ(ZYNEscVariablesManager::ResetAllVariables(kDico),
                order.empty() ? S_FALSE : S_OK)
          << step;
      order.clear();
    }
    if (step % iRun.iReadEvery != 0) continue;
    ZYNListValZYNString names;
    ZYNRawCollint statuses(0);
    ZYNListValZYNString globals;
    ZYNRawCollint globalStatuses(0);
    ZYNEscVariablesTestAccess::Data().GetDumpInfo(names, statuses, globals,
                                                  globalStatuses);
    ASSERT_EQ(names.Size(), static_cast<int>(order.size())) << step;
    ASSERT_EQ(statuses.Size(), static_cast<int>(order.size())) << step;
    for (std::size_t k = 0; k < order.size(); ++k) {
      const int iPos = static_cast<int>(k + 1);
      ASSERT_EQ(names[iPos].ConvertToChar(), order[k].first) << step;
      ASSERT_EQ(statuses[iPos], order[k].second) << step;
    }
    ASSERT_TRUE(ZYNEscVariablesTestAccess::IndexesAgree(
        *ZYNEscVariablesTestAccess::Dico(kDico)))
        << step;
  }
  ZYNEscVariablesTestAccess::ClearPendingDump();
  zyntest::UnregisterTestDictionary(kDico);
}

TEST_F(VariablesCaches, ForgottenDecisionsLeaveTheOrderOfTheOthers) {
  if (ZYNEscVariablesTestAccess::InODT() ||
      ZYNEscVariablesTestAccess::RecordCapture())
    GTEST_SKIP() << "needs a run outside the harness";
  for (const ForgettingRun& run : {
           // Rare reads, an occasional reset of all.
           ForgettingRun{777, 200, 55, 44, 500},
           // A small dictionary never reset whole, read now and then: the
           // forgotten places outnumber the decisions kept between two
           // reads, so they are dropped while the lists hold both names
           // already read and decisions not read yet.
           ForgettingRun{778, 40, 50, 50, 150},
       }) {
    SCOPED_TRACE("seed " + std::to_string(run.iSeed));
    CheckForgettingRun(run);
    if (HasFatalFailure()) return;
  }
}

TEST_F(VariablesCaches, GlobalEvaluatedOnceAndNullRecordIgnored) {
  struct_EscVariableDico* pNull = nullptr;
  EXPECT_EQ(
      ZYNEscVariablesTestAccess::IsGlobalActive(pNull, "INPROC_G", "None"), 0);

  zyntest::TestDictionaryContent content;
  zyntest::TestVariable variable;
  variable.name = "INPROC_X";
  content.variables = {variable};
  zyntest::RegisterTestDictionary("InProcGlobals", content);
  struct_EscVariableDico* pDico =
      ZYNEscVariablesTestAccess::Dico("InProcGlobals");
  ASSERT_NE(pDico, nullptr);
  ::setenv("INPROC_G", "", 1);
  EXPECT_EQ(ZYNEscVariablesTestAccess::IsGlobalActive(pDico, "INPROC_G",
                                                      "InProcGlobals"),
            1);
  ::unsetenv("INPROC_G");
  EXPECT_EQ(ZYNEscVariablesTestAccess::IsGlobalActive(pDico, "INPROC_G",
                                                      "InProcGlobals"),
            1);
  EXPECT_EQ(pDico->_GlobalNames.Size(), 1);
  EXPECT_TRUE(ZYNEscVariablesTestAccess::IndexesAgree(*pDico));
  zyntest::UnregisterTestDictionary("InProcGlobals");
}

// An error raised by a dictionary passes through to the caller; nothing is
// registered, nothing leaks, the component is released.
TEST_F(VariablesCaches, DictionaryErrorPassesThroughAndIsRetried) {
  zyntest::TestDictionaryContent content;
  zyntest::TestVariable variable;
  variable.name = "INPROC_T";
  variable.level = 1;
  content.variables = {variable, std::nullopt};
  content.throwInGetVariablesInfo = true;
  zyntest::RegisterTestDictionary("InProcThrowing", content);
  EXPECT_THROW(ZYNEscVariablesManager::IsActive("InProcThrowing", "INPROC_T"),
               std::runtime_error);
  EXPECT_THROW(ZYNEscVariablesManager::ResetAllVariables("InProcThrowing"),
               std::runtime_error);
  EXPECT_EQ(zyntest::TestDictionaryCreationCount("InProcThrowing"), 2);
  zyntest::UnregisterTestDictionary("InProcThrowing");
}

}  // namespace
