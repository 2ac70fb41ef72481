// Activation variables: forgetting decisions (one variable or a whole
// dictionary), and the end-of-run dump with the data it reads.
#include <string_view>

#include "ZYNBaseUnknown.h"
#include "ZYNComponentRegistry.h"
#include "ZYNEscOneThreadCheck.h"
#include "ZYNEscOverrideAccess.h"
#include "ZYNEscVariableDico.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNEscVariablesReport.h"

using zyn::variables::ReportUnexpected;

namespace {

const char* const kResetVariable = "ZYNEscVariablesManager::ResetVariable";
const char* const kResetAllVariables =
    "ZYNEscVariablesManager::ResetAllVariables";
const char* const kGetDumpInfo = "ZYNEscVariablesData::GetDumpInfo";
const char* const kGetDumpOverrides = "ZYNEscVariablesData::GetDumpOverrides";
const char* const kLaunchDump = "ZYNEscVariablesData::LaunchDump";

}  // namespace

// Runs at most once per pending name: the name is cleared at the end, so a second call returns at
// the null test. When the component can't be created, pDump stays null and the name is freed all
// the same.
void ZYNEscVariablesData::LaunchDump() {
  // Held across the component's creation; its call back into GetDumpInfo on this thread is a
  // nested entry, which passes.
  const ZYNEscOneThreadScope oneThread(kLaunchDump);
  if (!_pDumpDicoName) return;
  // The dump component does its work while it is created, reading
  // GetDumpInfo, which needs the pending name: free it only afterwards.
  void* pDump = nullptr;
  ZYNInstantiateComponent("ZYNEscVariableODTDump", CLSID_ZYNBaseUnknown,
                          &pDump);
  if (pDump) static_cast<ZYNBaseUnknown*>(pDump)->Release();
  delete _pDumpDicoName;
  _pDumpDicoName = nullptr;
}

// With no pending dictionary name, or a name that no dictionary answers to, the four outputs keep
// what the caller passed in.
void ZYNEscVariablesData::GetDumpInfo(ZYNListValZYNString& oNames,
                                      ZYNRawCollint& oStatus,
                                      ZYNListValZYNString& oGlobalNames,
                                      ZYNRawCollint& oGlobalStatus) {
  const ZYNEscOneThreadScope oneThread(kGetDumpInfo);
  if (!_pDumpDicoName) return;
  struct_EscVariableDico* pDico =
      ZYNEscVariablesManager::GetVariableDico(*_pDumpDicoName);
  if (!pDico) {
    ReportUnexpected("!pDico", 541, kGetDumpInfo);
    return;
  }
  // Both lists start empty and grow in step, so that a position in oNames is also the position of
  // its status in oStatus.
  oNames.RemoveAll();
  oStatus.RemoveAll();
  pDico->ForEachDecision(
      [&](std::string_view iName, unsigned char iStatus, int) {
        oNames.Append(ZYNString(iName));
        oStatus.Append(iStatus);
      });
  oGlobalNames = pDico->_GlobalNames;
  oGlobalStatus = pDico->_GlobalStatus;
  // Live overrides are laid over the copied decisions, not written to the dictionary. With
  // decisions A=0, B=0 and overrides B=1, C=1, B is replaced in place and C appended: A, B, C with
  // 0, 1, 1. The global lists are left as copied.
  if (ZYNEscOverrideAccess::AnyAlive()) {
    ZYNListValZYNString overridden;
    ZYNRawCollint overriddenStatus(0);
    ZYNEscOverrideAccess::OverriddenIn(*_pDumpDicoName, overridden,
                                       overriddenStatus);
    for (int i = 1; i <= overridden.Size(); ++i) {
      // Positions count from 1, so 0 means the name has no decision yet.
      if (const int iPos = oNames.Locate(overridden[i], 1)) {
        oStatus[iPos] = overriddenStatus[i];
      } else {
        oNames.Append(overridden[i]);
        oStatus.Append(overriddenStatus[i]);
      }
    }
  }
}

void ZYNEscVariablesData::GetDumpOverrides(ZYNListValZYNString& oNames) {
  const ZYNEscOneThreadScope oneThread(kGetDumpOverrides);
  if (!_pDumpDicoName || !ZYNEscOverrideAccess::AnyAlive()) return;
  ZYNRawCollint ignored(0);
  ZYNEscOverrideAccess::OverriddenIn(*_pDumpDicoName, oNames, ignored);
}

// Returns S_FALSE when there was no decision to forget; it is a success code, so a caller that
// tests only SUCCEEDED can't tell it from S_OK.
HRESULT ZYNEscVariablesManager::ResetVariable(const ZYNString& isDicoName,
                                              const ZYNString& isVarName) {
  const ZYNEscOneThreadScope oneThread(kResetVariable);
  if (isVarName == "") {
    ReportUnexpected("isVarName == \"\"", 406, kResetVariable);
    return E_INVALIDARG;
  }
  if (isDicoName == "") {
    ReportUnexpected("isDicoName == \"\"", 407, kResetVariable);
    return E_INVALIDARG;
  }
  struct_EscVariableDico* pDico = GetVariableDico(isDicoName);
  if (!pDico) {
    ReportUnexpected("!pDico", 410, kResetVariable);
    return E_FAIL;
  }
  // The hash must come from the index's own HashOf, as the lookup compares it with the tags stored
  // in the slots.
  const std::string_view name = isVarName.View();
  return pDico->ForgetDecision(name, ZYNEscVariableIndex::HashOf(name))
             ? S_OK
             : S_FALSE;
}

HRESULT ZYNEscVariablesManager::ResetAllVariables(const ZYNString& isDicoName) {
  const ZYNEscOneThreadScope oneThread(kResetAllVariables);
  if (isDicoName == "") {
    ReportUnexpected("isDicoName == \"\"", 425, kResetAllVariables);
    return E_INVALIDARG;
  }
  struct_EscVariableDico* pDico = GetVariableDico(isDicoName);
  if (!pDico) {
    ReportUnexpected("!pDico", 428, kResetAllVariables);
    return E_FAIL;
  }
  // An empty dictionary gives S_FALSE, matching ResetVariable's answer when nothing was forgotten.
  if (pDico->DecisionCount() == 0) return S_FALSE;
  pDico->ForgetAllDecisions();
  return S_OK;
}
