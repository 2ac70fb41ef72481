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
  // answers iIID on it, after writing its warnings on standard error (but
  // under the test harness, which stops on them). On a refusal writes each
  // fault on a line of standard error and returns E_FAIL.
  static HRESULT CreateFromFile(const char* iPath, const GUID& iIID,
                                void** oppv);

 private:
  ZYNJsonDictionaryData m_Data;
};
