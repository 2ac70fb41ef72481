// An in-process dictionary of activation variables for tests: a component
// answering ZYNIEscVariablesDictionary from a description the test gives,
// registered under a chosen component name, counting its creations.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ZYNComponent.h"
#include "ZYNIEscVariablesDictionary.h"

namespace zyntest {

// One variable of a test dictionary. The first global name goes through the
// record's constructor; further ones are appended to its list.
struct TestVariable {
  std::string name;
  int level = 0;
  int subLevel = -1;
  std::vector<std::string> globals;
  unsigned char recordInODT = 0;
  std::string annotation;
};

// What a test dictionary hands over; a std::nullopt variable is handed over
// as a null info record.
struct TestDictionaryContent {
  std::vector<std::optional<TestVariable>> variables;
  std::vector<std::string> forbiddenForRecord;
  int deactivationLimit = 0;
  // The factory refuses to create the component (E_FAIL), still counting
  // the attempt.
  bool failCreation = false;
  // GetVariablesInfo raises std::runtime_error after handing its records
  // over, as a faulty dictionary would.
  bool throwInGetVariablesInfo = false;
};

class ZYNTestDictionary : public ZYNComponent<ZYNIEscVariablesDictionary> {
 public:
  explicit ZYNTestDictionary(TestDictionaryContent iContent);

  // Appends one new record per variable of the description (null for a
  // std::nullopt one); the caller owns them.
  HRESULT GetVariablesInfo(ZYNRawCollPV& oVariableInfos) override;
  ZYNListValZYNString GetForbiddenVariablesForRecord() override;
  int GetDeactivationLimit() override;

 private:
  TestDictionaryContent m_Content;
};

// Registers (or replaces) the factory of component iName: each request makes
// a ZYNTestDictionary from iContent and counts one creation attempt.
void RegisterTestDictionary(const std::string& iName,
                            TestDictionaryContent iContent);
// Removes the factory of iName; its count stays.
void UnregisterTestDictionary(const std::string& iName);
// How many times the factory of iName was asked for a component, failed
// requests included.
int TestDictionaryCreationCount(const std::string& iName);

}  // namespace zyntest
