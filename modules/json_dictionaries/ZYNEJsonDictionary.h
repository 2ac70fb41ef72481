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

  // Reads and parses the file iPath; on success creates the component and
  // answers iIID on it. On a refusal writes one line on standard error and
  // returns E_FAIL.
  static HRESULT CreateFromFile(const char* iPath, const GUID& iIID,
                                void** oppv);

 private:
  ZYNJsonDictionaryData m_Data;
};
