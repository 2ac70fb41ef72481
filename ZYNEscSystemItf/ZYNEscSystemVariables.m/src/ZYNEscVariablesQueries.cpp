// Activation variables: the read-only questions about a dictionary that
// decide nothing (why a variable has its status, which variables it holds)
// and the two texts a variable gives (its status, its name as a setting).
#include <string_view>

#include "ZYNEscDecisionRecord.h"
#include "ZYNEscDicoLoading.h"
#include "ZYNEscOneThreadCheck.h"
#include "ZYNEscOverrideAccess.h"
#include "ZYNEscVariableDico.h"
#include "ZYNEscVariablesManager.h"

namespace {

// The setting a packed reason names, or the empty text.
std::string DetailText(int iPacked, const ZYNEscVariableTable& iVariables,
                       int iPos, const ZYNString& isDicoName,
                       const ZYNString& isVarName) {
  // The packed value carries a reason and a detail number, and the reason decides how the detail
  // is read: a position among the globals for GlobalVariable, a choice of form for ForcedOff,
  // unused otherwise.
  const int iDetail = ZYNEscDetailOf(iPacked);
  switch (ZYNEscReasonOf(iPacked)) {
    case ZYNEscDecisionReason::OnlyGA:
      return std::string("ZYNEscOnlyGA") + isDicoName.ConvertToChar();
    case ZYNEscDecisionReason::GlobalVariable:
      // Positions count from 1: with two globals, 1 and 2 give a name, while 0 or 3 give the empty
      // text instead of reading outside the list.
      if (iDetail >= 1 && iDetail <= iVariables.GlobalCount(iPos))
        return iVariables.Global(iPos, iDetail).data();
      return std::string();
    case ZYNEscDecisionReason::OwnSetting:
      return isVarName.ConvertToChar();
    case ZYNEscDecisionReason::ForcedOff:
      // For a variable ABC the text is NO_ABC with this detail, and ABC_Deactivated with any
      // other.
      if (iDetail == kZYNEscForcedByNo)
        return std::string("NO_") + isVarName.ConvertToChar();
      return std::string(isVarName.ConvertToChar()) + "_Deactivated";
    default:
      return std::string();
  }
}

}  // namespace

// An override answers first, even before the check for empty names; otherwise the answer comes
// from the decision kept in the dictionary. S_FALSE means the variable exists but is not decided
// yet, E_INVALIDARG an empty or unknown name, E_FAIL no dictionary. oInfo is written only when
// S_OK is returned, so callers must not read it after S_FALSE, which is a success code too.
HRESULT ZYNEscVariablesManager::GetDecisionInfo(const ZYNString& isDicoName,
                                                const ZYNString& isVarName,
                                                ZYNEscDecisionInfo& oInfo) {
  const ZYNEscOneThreadScope oneThread(
      "ZYNEscVariablesManager::GetDecisionInfo");
  if (ZYNEscOverrideAccess::AnyAlive()) {
    if (const ZYNEscVariableOverride* pOverride =
            ZYNEscOverrideAccess::Find(isDicoName, isVarName)) {
      // The levels come from the dictionary only when it is loaded already:
      // an override loads nothing.
      oInfo._iLevel = 0;
      // Level 0 and sub-level -1 are what the caller gets when the dictionary is not loaded or
      // does not hold the variable.
      oInfo._iSubLevel = -1;
      if (const struct_EscVariableDico* pDico =
              ZYNEscLoadedDicos::Peek(s_Data, isDicoName.View())) {
        const ZYNEscVariableTable& variables = pDico->_Variables;
        const int iPos = pDico->_VariableIndex.Find(isVarName.View());
        // Find gives 0 for a name it does not hold, and a position it does give may still be a
        // null row, so both are tested before the levels are read.
        if (iPos && !variables.IsNull(iPos)) {
          oInfo._iLevel = variables.Level(iPos);
          oInfo._iSubLevel = variables.SubLevel(iPos);
        }
      }
      oInfo._Status = ZYNEscOverrideAccess::Status(*pOverride);
      oInfo._eReason = ZYNEscDecisionReason::Override;
      oInfo._Detail.clear();
      oInfo._iCurrentLevel = s_Data._iMovraLevel;
      return S_OK;
    }
  }
  if (isDicoName == "" || isVarName == "") return E_INVALIDARG;
  struct_EscVariableDico* pDico = GetVariableDico(isDicoName);
  if (!pDico) return E_FAIL;
  const std::string_view name = isVarName.View();
  const struct_EscVariableDico::Entry* pEntry =
      pDico->_VariableIndex.FindEntry(name, ZYNEscVariableIndex::HashOf(name));
  const ZYNEscVariableTable& variables = pDico->_Variables;
  if (!pEntry || variables.IsNull(pEntry->Position())) return E_INVALIDARG;
  const int iPos = pEntry->Position();
  // This test must stay ahead of the reads below, which make sense only for a decided entry;
  // asking here does not cause a decision.
  if (!pDico->IsDecided(*pEntry)) return S_FALSE;
  const int iPacked = pDico->PackedReason(*pEntry);
  oInfo._Status = pDico->DecidedStatus(*pEntry);
  oInfo._eReason = ZYNEscReasonOf(iPacked);
  oInfo._Detail = DetailText(iPacked, variables, iPos, isDicoName, isVarName);
  oInfo._iLevel = variables.Level(iPos);
  oInfo._iSubLevel = variables.SubLevel(iPos);
  // This is the level of the run, not the variable's: under the harness, a run at level 5 that
  // simulates the next level reports 6.
  oInfo._iCurrentLevel = s_Data._iMovraLevel;
  return S_OK;
}

// Peek looks only among the dictionaries already loaded, so E_FAIL means not loaded rather than
// nonexistent. A missing variable gives S_FALSE, so compare the result with S_OK: SUCCEEDED would
// accept both.
HRESULT ZYNEscVariablesManager::FindLoadedVariable(const ZYNString& isDicoName,
                                                   const ZYNString& isVarName) {
  const ZYNEscOneThreadScope oneThread(
      "ZYNEscVariablesManager::FindLoadedVariable");
  const struct_EscVariableDico* pDico =
      ZYNEscLoadedDicos::Peek(s_Data, isDicoName.View());
  if (!pDico) return E_FAIL;
  const int iInfo = pDico->_VariableIndex.Find(isVarName.View());
  return iInfo && !pDico->_Variables.IsNull(iInfo) ? S_OK : S_FALSE;
}

// The list is emptied before anything can fail, so a failure never leaves old names in it. Names
// follow the table's order, and null rows are skipped, so there may be fewer than Size().
HRESULT ZYNEscVariablesManager::GetVariableNames(const ZYNString& isDicoName,
                                                 ZYNListValZYNString& oNames) {
  const ZYNEscOneThreadScope oneThread(
      "ZYNEscVariablesManager::GetVariableNames");
  oNames.RemoveAll();
  // No component has the empty name: nothing is asked of the platform.
  if (isDicoName == "") return E_FAIL;
  struct_EscVariableDico* pDico = GetVariableDico(isDicoName);
  if (!pDico) return E_FAIL;
  const ZYNEscVariableTable& variables = pDico->_Variables;
  for (int iPos = 1; iPos <= variables.Size(); ++iPos)
    if (!variables.IsNull(iPos)) oNames.Append(ZYNString(variables.Name(iPos)));
  return S_OK;
}

// The text has no error form: whatever makes IsActive answer false reads as FALSE.
ZYNUnicodeString ZYNEscVariablesManager::GetAfrValueFromVarName(
    const ZYNString& isDicoName, const ZYNString& isVarName) {
  const ZYNEscOneThreadScope oneThread(
      "ZYNEscVariablesManager::GetAfrValueFromVarName");
  return ZYNUnicodeString(IsActive(isDicoName, isVarName) ? "TRUE" : "FALSE");
}

// The name is not looked up in any dictionary: ABC gives $ABC, and an empty name gives $ alone.
ZYNUnicodeString ZYNEscVariablesManager::GetAfrVarNameFromVarName(
    const ZYNString& isVarName) {
  const ZYNEscOneThreadScope oneThread(
      "ZYNEscVariablesManager::GetAfrVarNameFromVarName");
  ZYNUnicodeString result("$");
  result += ZYNUnicodeString(isVarName.ConvertToChar());
  return result;
}
