// The dictionary component built from a JSON file.
#pragma once

#include "ZYNComponent.h"
#include "ZYNIEscVariablesDictionary.h"
#include "ZYNJsonDictionaryParser.h"

class ZYNEJsonDictionary : public ZYNComponent<ZYNIEscVariablesDictionary> {
 public:
  explicit ZYNEJsonDictionary(ZYNJsonDictionaryData iData);

  // Appends one new record per entry (null for a null entry).
  HRESULT GetVariablesInfo(ZYNRawCollPV& oVariableInfos) override;
  ZYNListValZYNString GetForbiddenVariablesForRecord() override;
  int GetDeactivationLimit() override;

  // Reads the file iPath; when it is accepted creates the component and
  // answers iIID on it, after writing its warnings on standard error (kept
  // back under the test harness when the library will stop at a repeated
  // name). On a refusal writes each fault on a line of standard error and
  // returns E_FAIL; a reading that fails (no memory) is one line and E_FAIL
  // too. E_INVALIDARG for a null path or output.
  static HRESULT CreateFromFile(const char* iPath, const GUID& iIID,
                                void** oppv);

 private:
  ZYNJsonDictionaryData m_Data;
};
