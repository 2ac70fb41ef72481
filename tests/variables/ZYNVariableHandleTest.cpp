// Handles in this process, on names of every length around the one a handle
// keeps from when it is made (longer names are measured at each ask): each
// answers, explains and resets as the by-name calls do, and a decided one
// asked again is read inline, whatever its names' lengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZYNEscHandleAsks.h"
#include "ZYNEscVariableHandle.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNEscVariablesTestAccess.h"
#include "ZYNLiveObjects.h"
#include "ZYNTestDictionary.h"

namespace {

// Made before main runs, without code: the constructor is a constant
// expression for literal names.
constinit const ZYNEscVariableHandle kConstant("InProcHandles", "V");

// A name of iLength bytes starting with iPrefix.
std::string NameOfLength(const std::string& iPrefix, std::size_t iLength) {
  std::string name = iPrefix;
  name.resize(iLength, 'x');
  return name;
}

class VariableHandles : public zyntest::LiveObjectTest {};

TEST_F(VariableHandles, NamesOfEveryLengthAnswerAsByName) {
  if (ZYNEscVariablesTestAccess::InODT() ||
      ZYNEscVariablesTestAccess::RecordCapture())
    GTEST_SKIP() << "needs a run outside the harness";
  const int iLevel = ZYNEscVariablesTestAccess::MovraLevel();
  constexpr std::size_t kKept = kZYNEscHandleKeptLength;
  const std::vector<std::size_t> lengths = {
      1, 2, kKept - 1, kKept, kKept + 1, kKept + 2, kKept + 40};
  // Two dictionaries: one with a short name, one with a name too long to
  // be kept; the same variables in each, active by level one in two.
  const std::vector<std::string> dicos = {"InProcHandles",
                                          NameOfLength("InProcHandles", 90)};
  zyntest::TestDictionaryContent content;
  std::vector<std::string> vars = {"V"};
  for (std::size_t length : lengths)
    if (length > 1) vars.push_back(NameOfLength("V", length));
  for (std::size_t k = 0; k < vars.size(); ++k) {
    zyntest::TestVariable variable;
    variable.name = vars[k];
    variable.level = k % 2 == 0 ? iLevel : iLevel + 1;
    content.variables.push_back(variable);
  }
  for (const std::string& dico : dicos)
    zyntest::RegisterTestDictionary(dico, content);

  for (const std::string& dico : dicos) {
    for (std::size_t k = 0; k < vars.size(); ++k) {
      const std::string& var = vars[k];
      SCOPED_TRACE(std::to_string(dico.size()) + "-byte dictionary, " +
                   std::to_string(var.size()) + "-byte variable");
      const ZYNEscVariableHandle handle(dico.c_str(), var.c_str());
      const unsigned char expected = k % 2 == 0 ? 1 : 0;
      // The first ask decides through the library; a copy of the handle
      // asked then, and the handle again, are read inline.
      const ZYNEscVariableHandle neverAsked = handle;
      EXPECT_EQ(handle.IsActive(), expected);
      EXPECT_EQ(ZYNEscVariablesManager::IsActive(dico.c_str(), var.c_str()),
                expected);
      const std::uint64_t asks = ZYNEscHandleLibraryAsks();
      const ZYNEscVariableHandle copy = handle;
      EXPECT_EQ(copy.IsActive(), expected);
      EXPECT_EQ(handle.IsActive(), expected);
      EXPECT_EQ(ZYNEscHandleLibraryAsks(), asks);
      // A copy made before the first ask asks the library once, and is
      // then read inline too.
      EXPECT_EQ(neverAsked.IsActive(), expected);
      EXPECT_EQ(neverAsked.IsActive(), expected);
      EXPECT_EQ(ZYNEscHandleLibraryAsks(), asks + 1);

      ZYNEscDecisionInfo byHandle;
      ZYNEscDecisionInfo byName;
      EXPECT_EQ(handle.GetDecisionInfo(byHandle), S_OK);
      EXPECT_EQ(ZYNEscVariablesManager::GetDecisionInfo(dico.c_str(),
                                                        var.c_str(), byName),
                S_OK);
      EXPECT_EQ(byHandle._eReason, byName._eReason);
      EXPECT_EQ(byHandle._Status, byName._Status);

      // A reset through a handle never asked forgets the decision that
      // the other handles read: the next ask goes through the library.
      EXPECT_EQ(ZYNEscVariableHandle(dico.c_str(), var.c_str()).Reset(), S_OK);
      EXPECT_EQ(
          ZYNEscVariablesManager::ResetVariable(dico.c_str(), var.c_str()),
          S_FALSE);
      EXPECT_EQ(copy.IsActive(), expected);
      EXPECT_EQ(ZYNEscHandleLibraryAsks(), asks + 2);
    }
  }
  EXPECT_EQ(kConstant.IsActive(), 1);
  EXPECT_EQ(kConstant.IsActive(), 1);

  for (const std::string& dico : dicos) {
    ZYNEscVariablesManager::ResetAllVariables(dico.c_str());
    zyntest::UnregisterTestDictionary(dico);
  }
}

}  // namespace
