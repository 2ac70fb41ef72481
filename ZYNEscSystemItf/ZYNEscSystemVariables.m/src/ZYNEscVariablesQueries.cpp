// Activation variables: the read-only questions about a dictionary that
// decide nothing (why a variable has its status, which variables it holds)
// and the two texts a variable gives (its status, its name as a setting).
#include <string_view>

#include "ZYNEscDecisionRecord.h"
#include "ZYNEscOneThreadCheck.h"
#include "ZYNEscOverrideAccess.h"
#include "ZYNEscVariableDico.h"
#include "ZYNEscVariablesManager.h"

namespace {

// The setting a packed reason names, or the empty text.
std::string DetailText(int iPacked, const struct_EscVariableInfo& iInfo,
                       const ZYNString& isDicoName,
                       const ZYNString& isVarName) {
  const int iDetail = ZYNEscDetailOf(iPacked);
  switch (ZYNEscReasonOf(iPacked)) {
    case ZYNEscDecisionReason::OnlyGA:
      return std::string("ZYNEscOnlyGA") + isDicoName.ConvertToChar();
    case ZYNEscDecisionReason::GlobalVariable:
      if (iDetail >= 1 && iDetail <= iInfo._GlobalVariables.Size())
        return iInfo._GlobalVariables[iDetail].ConvertToChar();
      return std::string();
    case ZYNEscDecisionReason::OwnSetting:
      return isVarName.ConvertToChar();
    case ZYNEscDecisionReason::ForcedOff:
      if (iDetail == kZYNEscForcedByNo)
        return std::string("NO_") + isVarName.ConvertToChar();
      return std::string(isVarName.ConvertToChar()) + "_Deactivated";
    default:
      return std::string();
  }
}

}  // namespace

const char* ZYNEscDecisionReasonName(ZYNEscDecisionReason ieReason) {
  switch (ieReason) {
    case ZYNEscDecisionReason::NotActive:
      return "NotActive";
    case ZYNEscDecisionReason::OnlyGA:
      return "OnlyGA";
    case ZYNEscDecisionReason::GlobalVariable:
      return "GlobalVariable";
    case ZYNEscDecisionReason::OwnSetting:
      return "OwnSetting";
    case ZYNEscDecisionReason::Level:
      return "Level";
    case ZYNEscDecisionReason::ForcedOff:
      return "ForcedOff";
    case ZYNEscDecisionReason::Recorded:
      return "Recorded";
    case ZYNEscDecisionReason::Replayed:
      return "Replayed";
    case ZYNEscDecisionReason::Override:
      return "Override";
    case ZYNEscDecisionReason::RecordingLevel:
      return "RecordingLevel";
  }
  return "";
}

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
      const struct_EscVariableInfo* pInfo = nullptr;
      if (const int iDico = s_Data._pDicoIndex->Find(isDicoName.View())) {
        const auto* pDico =
            static_cast<const struct_EscVariableDico*>(s_Data._Dicos[iDico]);
        if (const int iInfo = pDico->_VariableIndex.Find(isVarName.View()))
          pInfo = static_cast<const struct_EscVariableInfo*>(
              pDico->_VariableInfos[iInfo]);
      }
      oInfo._Status = ZYNEscOverrideAccess::Status(*pOverride);
      oInfo._eReason = ZYNEscDecisionReason::Override;
      oInfo._Detail.clear();
      oInfo._iLevel = pInfo ? pInfo->_iLevel : 0;
      oInfo._iSubLevel = pInfo ? pInfo->_iSubLevel : -1;
      oInfo._iCurrentLevel = s_Data._iMovraLevel;
      return S_OK;
    }
  }
  if (isDicoName == "" || isVarName == "") return E_INVALIDARG;
  struct_EscVariableDico* pDico = GetVariableDico(isDicoName);
  if (!pDico) return E_FAIL;
  const std::string_view name = isVarName.View();
  const struct_EscVariableDico::Entry* pEntry =
      pDico->_VariableIndex.FindEntry(name, ZYNEscNameIndex::HashOf(name));
  const auto* pInfo = pEntry ? static_cast<const struct_EscVariableInfo*>(
                                   pDico->_VariableInfos[pEntry->Position()])
                             : nullptr;
  if (!pInfo) return E_INVALIDARG;
  const ZYNEscDecisionLog::Decision* pDecision = pDico->DecisionOf(*pEntry);
  if (!pDecision) return S_FALSE;
  const int iPacked = pDecision->_iPackedReason;
  oInfo._Status = pDecision->_Status;
  oInfo._eReason = ZYNEscReasonOf(iPacked);
  oInfo._Detail = DetailText(iPacked, *pInfo, isDicoName, isVarName);
  oInfo._iLevel = pInfo->_iLevel;
  oInfo._iSubLevel = pInfo->_iSubLevel;
  oInfo._iCurrentLevel = s_Data._iMovraLevel;
  return S_OK;
}

HRESULT ZYNEscVariablesManager::GetVariableNames(const ZYNString& isDicoName,
                                                 ZYNListValZYNString& oNames) {
  const ZYNEscOneThreadScope oneThread(
      "ZYNEscVariablesManager::GetVariableNames");
  oNames.RemoveAll();
  struct_EscVariableDico* pDico = GetVariableDico(isDicoName);
  if (!pDico) return E_FAIL;
  const int iCount = pDico->_VariableInfos.Size();
  for (int iInfo = 1; iInfo <= iCount; ++iInfo)
    if (pDico->_VariableInfos[iInfo])
      oNames.Append(pDico->_VariableNames[iInfo]);
  return S_OK;
}

ZYNUnicodeString ZYNEscVariablesManager::GetAfrValueFromVarName(
    const ZYNString& isDicoName, const ZYNString& isVarName) {
  const ZYNEscOneThreadScope oneThread(
      "ZYNEscVariablesManager::GetAfrValueFromVarName");
  return ZYNUnicodeString(IsActive(isDicoName, isVarName) ? "TRUE" : "FALSE");
}

ZYNUnicodeString ZYNEscVariablesManager::GetAfrVarNameFromVarName(
    const ZYNString& isVarName) {
  const ZYNEscOneThreadScope oneThread(
      "ZYNEscVariablesManager::GetAfrVarNameFromVarName");
  ZYNUnicodeString result("$");
  result += ZYNUnicodeString(isVarName.ConvertToChar());
  return result;
}
