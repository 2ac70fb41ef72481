// Test access to the private state of the activation variables.
#pragma once

#include "ZYNEscVariableDico.h"
#include "ZYNEscVariablesManager.h"

class ZYNEscVariablesTestAccess {
 public:
  static ZYNEscVariablesData& Data() { return ZYNEscVariablesManager::s_Data; }
  static int MovraLevel() { return Data()._iMovraLevel; }
  static int SubLevel() { return Data()._iSubLevel; }
  static int InODT() { return Data()._iInODT; }
  static int RecordCapture() { return Data()._iRecordCapture; }
  static const ZYNString* PendingDump() { return Data()._pDumpDicoName; }
  // Makes a dump pending without registering the end-of-run callback.
  static void SetPendingDump(const char* iDicoName) {
    delete Data()._pDumpDicoName;
    Data()._pDumpDicoName = new ZYNString(iDicoName);
  }
  static int LaunchDumpOnExit() {
    return ZYNEscVariablesData::LaunchDumpOnExit(0);
  }
  static struct_EscVariableDico* Dico(const ZYNString& isDicoName) {
    return ZYNEscVariablesManager::GetVariableDico(isDicoName);
  }
  static unsigned char IsGlobalActive(struct_EscVariableDico* ipDico,
                                      const ZYNString& isName,
                                      const ZYNString& isDicoName) {
    return ZYNEscVariablesManager::_IsGlobalVariableActive(ipDico, isName,
                                                           isDicoName);
  }
  // True when every index agrees with the first occurrence in its list.
  static bool IndexesAgree(const struct_EscVariableDico& iDico) {
    return Agree(iDico._CachedNames, iDico._CachedIndex) &&
           Agree(iDico._VariableNames, iDico._VariableIndex) &&
           Agree(iDico._GlobalNames, iDico._GlobalIndex);
  }
  static bool DataIndexesAgree() {
    return Agree(Data()._DicoNames, Data()._DicoIndex) &&
           Agree(Data()._RecordVarNames, Data()._RecordVarIndex);
  }

 private:
  static bool Agree(const ZYNListValZYNString& iNames,
                    const ZYNEscNameIndex& iIndex) {
    int iDistinct = 0;
    for (int i = 1; i <= iNames.Size(); ++i) {
      const int iFirst = iNames.Locate(iNames[i], 1);
      if (iFirst == i) ++iDistinct;
      auto it = iIndex.find(iNames[i]);
      if (it == iIndex.end() || it->second != iFirst) return false;
    }
    return static_cast<int>(iIndex.size()) == iDistinct;
  }
};
