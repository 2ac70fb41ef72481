// Test access to the private state of the activation variables.
#pragma once

#include <string_view>

#include "ZYNEscNameIndex.h"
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
  // No dump pending any more, without launching it.
  static void ClearPendingDump() {
    delete Data()._pDumpDicoName;
    Data()._pDumpDicoName = nullptr;
  }
  static int LaunchDumpOnExit() {
    return ZYNEscVariablesData::LaunchDumpOnExit(0);
  }
  // The dictionary's record, its decision lists compacted so that tests
  // read them as a whole reader of the library would.
  static struct_EscVariableDico* Dico(const ZYNString& isDicoName) {
    struct_EscVariableDico* pDico =
        ZYNEscVariablesManager::GetVariableDico(isDicoName);
    if (pDico) pDico->CompactDecisions();
    return pDico;
  }
  static unsigned char IsGlobalActive(struct_EscVariableDico* ipDico,
                                      const ZYNString& isName,
                                      const ZYNString& isDicoName) {
    return ZYNEscVariablesManager::_IsGlobalVariableActive(ipDico, isName,
                                                           isDicoName);
  }
  // True when every index agrees with the first occurrence in its list (and
  // holds the status found at that position, for the globals), and the
  // decisions, compacted, agree with the entries of their variables.
  static bool IndexesAgree(struct_EscVariableDico& ioDico) {
    return Agree(ioDico._Variables.Names(), ioDico._VariableIndex, nullptr) &&
           Agree(ioDico._GlobalNames, ioDico._GlobalIndex,
                 &ioDico._GlobalStatus) &&
           DecisionsAgree(ioDico);
  }
  // Whether the decision log, compacted, names each decided variable once,
  // at the place its entry gives with the status its entry gives, and no
  // other variable's entry says it is decided.
  static bool DecisionsAgree(struct_EscVariableDico& ioDico) {
    ioDico.CompactDecisions();
    const ZYNListValZYNString& names = ioDico._Decisions.Names();
    const ZYNRawCollint& statuses = ioDico._Decisions.Statuses();
    if (names.Size() != ioDico.DecisionCount() ||
        statuses.Size() != names.Size())
      return false;
    for (int iPlace = 1; iPlace <= names.Size(); ++iPlace) {
      const std::string_view name = names[iPlace].View();
      const auto* pEntry =
          ioDico._VariableIndex.FindEntry(name, ZYNEscNameIndex::HashOf(name));
      if (!pEntry || static_cast<int>(pEntry->Data()) != iPlace ||
          pEntry->DataByte() != statuses[iPlace] ||
          ioDico._Decisions.At(iPlace)._pEntry != pEntry)
        return false;
    }
    int iDecided = 0;
    for (int iPos = 1; iPos <= ioDico._Variables.Size(); ++iPos) {
      const std::string_view name = ioDico._Variables.Name(iPos);
      const auto* pEntry =
          ioDico._VariableIndex.FindEntry(name, ZYNEscNameIndex::HashOf(name));
      if (pEntry->Position() == iPos &&
          struct_EscVariableDico::IsDecided(*pEntry))
        ++iDecided;
    }
    return iDecided == names.Size();
  }
  static bool DataIndexesAgree() {
    return Agree(Data()._DicoNames, *Data()._pDicoIndex, nullptr) &&
           Agree(Data()._RecordVarNames, *Data()._pRecordVarIndex, nullptr);
  }
  // The dictionary a run of calls skips the index for, or null.
  static struct_EscVariableDico* LastDico() { return Data()._pLastDico; }
  static ZYNString LastDicoName() {
    return Data()._pLastDico ? Data()._pLastDico->_Name : ZYNString();
  }

  // Whether iIndex gives, for every name of iNames, the position of its
  // first occurrence (and the low byte of ipValues there), and holds no
  // other name.
  template <class Index>
  static bool Agree(const ZYNListValZYNString& iNames, const Index& iIndex,
                    const ZYNRawCollint* ipValues) {
    int iDistinct = 0;
    for (int i = 1; i <= iNames.Size(); ++i) {
      const int iFirst = iNames.Locate(iNames[i], 1);
      if (iFirst == i) ++iDistinct;
      unsigned char value = 0;
      if (iIndex.Find(iNames[i].View(), value) != iFirst) return false;
      if (ipValues && value != ((*ipValues)[iFirst] & 0xFF)) return false;
    }
    return iIndex.Size() == iDistinct;
  }
};
