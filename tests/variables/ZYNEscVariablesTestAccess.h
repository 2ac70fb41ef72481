// Test access to the private state of the activation variables.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ZYNEscLookupState.h"
#include "ZYNEscNameIndex.h"
#include "ZYNEscVariableDico.h"
#include "ZYNEscVariablesManager.h"

class ZYNEscVariablesTestAccess {
 public:
  static ZYNEscVariablesData& Data() { return ZYNEscVariablesManager::s_Data; }
  // The indexes of names, the recent dictionaries and the overrides' head.
  static ZYNEscLookupState& Lookups() { return ZYNEscLookupStateForTests(); }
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
  // The dictionary's record (loading it if needed).
  static struct_EscVariableDico* Dico(const ZYNString& isDicoName) {
    return ZYNEscVariablesManager::GetVariableDico(isDicoName);
  }
  // The names and statuses of its decisions, in the order taken.
  static std::vector<std::pair<std::string, int>> Decisions(
      const struct_EscVariableDico& iDico) {
    std::vector<std::pair<std::string, int>> decisions;
    iDico.ForEachDecision(
        [&](std::string_view iName, unsigned char iStatus, int) {
          decisions.emplace_back(std::string(iName), iStatus);
        });
    return decisions;
  }
  static unsigned char IsGlobalActive(struct_EscVariableDico* ipDico,
                                      const ZYNString& isName,
                                      const ZYNString& isDicoName) {
    return ZYNEscVariablesManager::_IsGlobalVariableActive(ipDico, isName,
                                                           isDicoName);
  }
  // True when every index agrees with the first occurrence in its list (and
  // holds the status found at that position, for the globals), and the
  // order of decisions agrees with the entries of their variables.
  static bool IndexesAgree(struct_EscVariableDico& ioDico) {
    return Agree(ioDico._Variables.Names(), ioDico._VariableIndex, nullptr) &&
           Agree(ioDico._GlobalNames, ioDico._GlobalIndex,
                 &ioDico._GlobalStatus) &&
           DecisionsAgree(ioDico);
  }
  // Whether the order of decisions names each decided variable once, with
  // the status its entry gives, and no other variable's entry says it is
  // decided.
  static bool DecisionsAgree(struct_EscVariableDico& ioDico) {
    const auto decisions = Decisions(ioDico);
    if (static_cast<int>(decisions.size()) != ioDico.DecisionCount())
      return false;
    std::set<std::string> named;
    for (const auto& [name, status] : decisions) {
      const auto* pEntry = ioDico._VariableIndex.FindEntry(
          name, ZYNEscVariableIndex::HashOf(name));
      if (!pEntry || !ioDico.IsDecided(*pEntry) ||
          ioDico.DecidedStatus(*pEntry) != status || !named.insert(name).second)
        return false;
    }
    int iDecided = 0;
    for (int iPos = 1; iPos <= ioDico._Variables.Size(); ++iPos) {
      const std::string_view name = ioDico._Variables.Name(iPos);
      const auto* pEntry = ioDico._VariableIndex.FindEntry(
          name, ZYNEscVariableIndex::HashOf(name));
      if (pEntry->Position() == iPos && ioDico.IsDecided(*pEntry)) ++iDecided;
    }
    return iDecided == static_cast<int>(decisions.size());
  }
  static bool DataIndexesAgree() {
    return Agree(Data()._DicoNames, Lookups().DicoIndex(), nullptr) &&
           Agree(Data()._RecordVarNames, Lookups().RecordVarIndex(), nullptr);
  }
  // The dictionary a run of calls skips the index for, or null.
  static struct_EscVariableDico* LastDico() { return Lookups().LastDico(); }
  static ZYNString LastDicoName() {
    return LastDico() ? LastDico()->_Name : ZYNString();
  }

  // Whether iIndex gives, for every name of iNames, the position of its
  // first occurrence (and, for the globals, the low byte of ipValues there),
  // and holds no other name.
  template <class Index>
  static bool Agree(const ZYNListValZYNString& iNames, const Index& iIndex,
                    const ZYNRawCollint* ipValues) {
    int iDistinct = 0;
    for (int i = 1; i <= iNames.Size(); ++i) {
      const int iFirst = iNames.Locate(iNames[i], 1);
      if (iFirst == i) ++iDistinct;
      typename Index::Entry const* pEntry =
          iIndex.FindEntry(iNames[i].View(), Index::HashOf(iNames[i].View()));
      if ((pEntry ? pEntry->Position() : 0) != iFirst) return false;
      if constexpr (std::is_same_v<Index, ZYNEscGlobalIndex>) {
        if (ipValues && pEntry->Value() != ((*ipValues)[iFirst] & 0xFF))
          return false;
      }
    }
    return iIndex.Size() == iDistinct;
  }
};
