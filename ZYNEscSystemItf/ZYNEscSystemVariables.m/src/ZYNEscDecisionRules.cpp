// Activation variables: the activation decision. IsActive answers from the
// decision kept in the variable's entry, or runs the rules in their order
// (global variables, own setting, level, deactivation settings, recording,
// the record under the harness) and keeps what they decide.
#include "ZYNEscDecisionRules.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "ZYNEscDecisionRecord.h"
#include "ZYNEscDecisionTraces.h"
#include "ZYNEscDicoLoading.h"
#include "ZYNEscNameIndex.h"
#include "ZYNEscOneThreadCheck.h"
#include "ZYNEscOverrideAccess.h"
#include "ZYNEscSharedReads.h"
#include "ZYNEscVariableDico.h"
#include "ZYNEscVariableProfile.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNEscVariablesReport.h"
#include "ZYNProcess.h"
#include "ZYNRecord.h"

using zyn::variables::kProfileGlobals;
using zyn::variables::kProfileLevelActivates;
using zyn::variables::kProfileNullRecord;
using zyn::variables::kProfilePositiveLevel;
using zyn::variables::kProfileRecordInODT;
using zyn::variables::ReportUnexpected;
using zyn::variables::ZYNEscDecision;
using zyn::variables::ZYNEscDecisionInput;
using zyn::variables::ZYNEscTraceReason;

namespace {

const char* const kIsActive = "ZYNEscVariablesManager::IsActive";

// The status a recorded value gives. The low 8 bits, except that a non-zero
// value whose low 8 bits are 0 (256, 512...) stays active (1) instead of
// silently becoming inactive.
unsigned char StatusFromRecordedValue(int iValue) {
  const unsigned char status = static_cast<unsigned char>(iValue & 0xFF);
  if (status == 0 && iValue != 0) return 1;
  return status;
}

// Whether the setting named iPrefix, iName and iSuffix joined exists. Names
// that fit are joined in a buffer on the stack, so that a decision
// allocates nothing; the bytes of iName are all copied, so that a name with
// a NUL inside reads the same setting as its joined text would.
bool IsSettingSet(std::string_view iPrefix, std::string_view iName,
                  std::string_view iSuffix) {
  constexpr std::size_t kBufferSize = 256;
  const std::size_t length = iPrefix.size() + iName.size() + iSuffix.size();
  if (length >= kBufferSize) {
    std::string joined;
    joined.reserve(length);
    joined.append(iPrefix).append(iName).append(iSuffix);
    return ZYNGetEnv(joined.c_str()) != nullptr;
  }
  char buffer[kBufferSize];
  char* pEnd = buffer;
  for (std::string_view part : {iPrefix, iName, iSuffix}) {
    if (!part.empty()) std::memcpy(pEnd, part.data(), part.size());
    pEnd += part.size();
  }
  *pEnd = '\0';
  return ZYNGetEnv(buffer) != nullptr;
}

// Whether a global variable is set, evaluated once per dictionary (then
// kept in its global lists); the first evaluation is traced under the
// harness.
unsigned char IsGlobalVariableSet(struct_EscVariableDico& ioDico,
                                  const ZYNString& isGlobalVarName,
                                  const ZYNString& isDicoName, int iInODT) {
  unsigned char globalStatus = 0;
  if (ioDico._GlobalIndex.Find(isGlobalVarName.View(), globalStatus))
    return globalStatus;
  const unsigned char isSet = ZYNGetEnv(isGlobalVarName) ? 1 : 0;
  ioDico._GlobalNames.Append(isGlobalVarName);
  ioDico._GlobalStatus.Append(isSet);
  ioDico._GlobalIndex.Add(isGlobalVarName.View(), isSet);
  if (iInODT == 1)
    zyn::variables::TraceGlobalVariable(isGlobalVarName, isSet, isDicoName);
  return isSet;
}

// Whether iEntry (null when the dictionary does not hold the variable) is
// the entry of a variable that can be decided; reported when not.
bool CanDecide(const ZYNEscDecisionInput& iIn,
               const struct_EscVariableDico::Entry* iEntry) {
  if (!iEntry) {
    std::printf("Variable %s not found in dico %s",
                iIn._VarName.ConvertToChar(), iIn._DicoName.ConvertToChar());
    ReportUnexpected("iVarLocationInDico <= 0", 193, kIsActive);
    return false;
  }
  if (iEntry->Value()._Profile & kProfileNullRecord) {
    ReportUnexpected("!pInfo", 196, kIsActive);
    return false;
  }
  return true;
}

// Only-GA mode: the level alone decides a variable of a positive level.
ZYNEscDecision DecideByLevelOnly(unsigned char iProfile) {
  ZYNEscDecision decision;
  decision._eReason = ZYNEscDecisionReason::OnlyGA;
  if (iProfile & kProfileLevelActivates) {
    decision._Status = 1;
    decision._eTrace = ZYNEscTraceReason::Level;
  }
  return decision;
}

// The first of its global variables that is set activates the variable
// (the last of its list asked first).
void ApplyGlobalVariables(const ZYNEscDecisionInput& iIn, int iInfoPos,
                          ZYNEscDecision& ioDecision) {
  const ZYNEscVariableTable& variables = iIn._Dico._Variables;
  for (int iGlobal = variables.GlobalCount(iInfoPos); iGlobal >= 1; --iGlobal) {
    if (IsGlobalVariableSet(iIn._Dico,
                            ZYNString(variables.Global(iInfoPos, iGlobal)),
                            iIn._DicoName, iIn._iInODT) == 1) {
      ioDecision._Status = 1;
      ioDecision._eTrace = ZYNEscTraceReason::GlobalVariable;
      ioDecision._eReason = ZYNEscDecisionReason::GlobalVariable;
      ioDecision._iDetail = iGlobal;
      return;
    }
  }
}

// The rules, in their order: a global variable, then its own setting, then
// the level activate; an active variable is then deactivated by its
// "_Deactivated" or "NO_" setting.
ZYNEscDecision DecideByRules(const ZYNEscDecisionInput& iIn,
                             unsigned char iProfile, int iInfoPos) {
  ZYNEscDecision decision;
  if (iProfile & kProfileGlobals) ApplyGlobalVariables(iIn, iInfoPos, decision);
  if (decision._Status == 0) {
    const char* pOwnValue = ZYNGetEnv(iIn._VarName);
    if (pOwnValue && *pOwnValue) {
      decision._Status = 1;
      decision._eTrace = ZYNEscTraceReason::OwnSetting;
      decision._eReason = ZYNEscDecisionReason::OwnSetting;
    } else if (iProfile & kProfileLevelActivates) {
      decision._Status = 1;
      decision._eTrace = ZYNEscTraceReason::Level;
      decision._eReason = ZYNEscDecisionReason::Level;
    }
  }
  if (decision._Status == 1) {
    int iForcedBy = 0;
    if (IsSettingSet("", iIn._Name, "_Deactivated"))
      iForcedBy = kZYNEscForcedByDeactivated;
    else if (IsSettingSet("NO_", iIn._Name, ""))
      iForcedBy = kZYNEscForcedByNo;
    if (iForcedBy) {
      decision._Status = 0;
      decision._eTrace = ZYNEscTraceReason::ForcedOff;
      decision._eReason = ZYNEscDecisionReason::ForcedOff;
      decision._iDetail = iForcedBy;
    }
  }
  return decision;
}

// While recording: a forced deactivation stops the process, and a variable
// of a positive level that the rules left inactive is forced active.
void ApplyRecordingRules(const ZYNEscDecisionInput& iIn, unsigned char iProfile,
                         ZYNEscDecision& ioDecision) {
  if (iIn._iRecordCapture != 1) return;
  if (ioDecision._eTrace == ZYNEscTraceReason::ForcedOff)
    zyn::variables::StopRecordingDeactivation(iIn._VarName);
  if (ioDecision._Status == 0 && (iProfile & kProfilePositiveLevel)) {
    ioDecision._Status = 1;
    ioDecision._eReason = ZYNEscDecisionReason::RecordingLevel;
    ioDecision._iDetail = 0;
    zyn::variables::TellForcedByRecording(iIn._VarName);
  }
}

// Under the harness, a variable recorded in the ODT takes the status the
// capture stores or the replay reads, when it differs.
void ApplyRecordedValue(const ZYNEscDecisionInput& iIn, unsigned char iProfile,
                        ZYNEscDecision& ioDecision) {
  if (!(iProfile & kProfileRecordInODT)) return;
  ZYNRecord* pRecord = ZYNRecord::GetMain();
  if (!pRecord || (!pRecord->IsCapture() && !pRecord->IsReplay())) return;
  const int iValue =
      ZYNEscVariablesManager::GetRecordODTVersion(iIn._VarName, 1);
  if (iValue == ioDecision._Status) return;
  ioDecision._bChangedByRecord = true;
  ioDecision._Status = StatusFromRecordedValue(iValue);
  ioDecision._eReason = pRecord->IsCapture() ? ZYNEscDecisionReason::Recorded
                                             : ZYNEscDecisionReason::Replayed;
  ioDecision._iDetail = 0;
}

// Whether a live override answers for the variable, its status then in
// oStatus. Out of line: the cached path only asks whether one is alive.
[[gnu::noinline]] bool OverriddenStatus(const ZYNString& isDicoName,
                                        const ZYNString& isVarName,
                                        unsigned char& oStatus) {
  const ZYNEscVariableOverride* pOverride =
      ZYNEscOverrideAccess::Find(isDicoName, isVarName);
  if (!pOverride) return false;
  oStatus = ZYNEscOverrideAccess::Status(*pOverride);
  return true;
}

// A variable's first decision (or first since it was forgotten): its rules,
// the recording rules, the record under the harness, the trace, and the
// decision kept in the variable's entry (ipEntry, null when the dictionary
// does not hold the variable: 0 then, reported and not kept). Kept out of
// line and given its arguments in registers, so that the cached path stays
// small and ends in a jump here.
[[gnu::noinline]] unsigned char DecideAndKeep(
    struct_EscVariableDico& ioDico, struct_EscVariableDico::Entry* ipEntry,
    const ZYNString& isDicoName, const ZYNString& isVarName, int iInODT,
    int iRecordCapture) {
  const ZYNEscDecisionInput input{ioDico,           isDicoName, isVarName,
                                  isVarName.View(), iInODT,     iRecordCapture};
  if (!CanDecide(input, ipEntry)) return 0;
  const unsigned char profile = ipEntry->Value()._Profile;
  const int iInfoPos = ipEntry->Position();
  ZYNEscDecision decision;
  if (ioDico._OnlyGA && (profile & kProfilePositiveLevel)) {
    decision = DecideByLevelOnly(profile);
  } else {
    decision = DecideByRules(input, profile, iInfoPos);
    ApplyRecordingRules(input, profile, decision);
  }
  if (iInODT == 1) {
    ApplyRecordedValue(input, profile, decision);
    zyn::variables::TraceDecision(input, decision);
  }
  // The index's entries never move once the dictionary is loaded (only
  // their data change): the entry found before the rules ran is still the
  // variable's.
  ioDico.AddDecision(*ipEntry, decision._Status,
                     ZYNEscPackReason(decision._eReason, decision._iDetail));
  return decision._Status;
}

// The decision kept for the variable in ioDico, or else its first decision
// (iDecide, out of line, given the entry found or null). One hash and one
// entry of the dictionary's index serve both.
template <class Decide>
inline unsigned char DecidedOrDecide(struct_EscVariableDico& ioDico,
                                     const ZYNString& isDicoName,
                                     const ZYNString& isVarName,
                                     Decide iDecide) {
  const std::string_view name = isVarName.View();
  struct_EscVariableDico::Entry* pEntry =
      ioDico._VariableIndex.FindEntry(name, ZYNEscVariableIndex::HashOf(name));
  if (pEntry) [[likely]] {
    const std::uint16_t state = ioDico.StateOf(*pEntry);
    if (zyn::variables::IsDecidedState(state)) [[likely]]
      return static_cast<unsigned char>(state);
  }
  return iDecide(ioDico, pEntry, isDicoName, isVarName);
}

}  // namespace

unsigned char ZYNEscVariablesManager::IsActive(const ZYNString& isDicoName,
                                               const ZYNString& isVarName) {
  const ZYNEscOneThreadScope oneThread(kIsActive,
                                       ZYNEscOneThreadScope::CheckOnly{});
  // A first decision, with the run's harness settings read there: the
  // cached path reads nothing of the variables data (which the library
  // reaches through the global offset table) and saves no register for it.
  static constexpr auto decide =
      [](struct_EscVariableDico & ioDico,
         struct_EscVariableDico::Entry * ipEntry, const ZYNString& isDico,
         const ZYNString& isVar) __attribute__((noinline))
          ->unsigned char {
    return DecideAndKeep(ioDico, ipEntry, isDico, isVar, s_Data._iInODT,
                         s_Data._iRecordCapture);
  };
  // A run of calls on one dictionary, or alternating between two, skips
  // even the call of GetVariableDico; the one named becomes the last.
  static constexpr auto lastDico =
      [](const ZYNString& isDico) -> struct_EscVariableDico* {
    return ZYNEscLoadedDicos::Recent(s_Data, isDico.View());
  };
  // The way round, out of line: in the shared mode, this call again under
  // the lock; a live override of the variable answers first, then the
  // dictionary is found (or loaded).
  static constexpr auto aroundTheShortcut =
      [](const ZYNString& isDico, const ZYNString& isVar)
          __attribute__((noinline))
              ->unsigned char {
    unsigned char sharedStatus = 0;
    if (zyn::variables::IsShared() &&
        ZYNEscSharedIsActive(isDico, isVar, sharedStatus))
      return sharedStatus;
    unsigned char overridden = 0;
    if (ZYNEscOverrideAccess::AnyAlive() &&
        OverriddenStatus(isDico, isVar, overridden))
      return overridden;
    struct_EscVariableDico* pDico = lastDico(isDico);
    if (!pDico) pDico = GetVariableDico(isDico);
    if (!pDico) {
      ReportUnexpected("!pDico", 184, kIsActive);
      return 0;
    }
    return DecidedOrDecide(*pDico, isDico, isVar, decide);
  };
  // The shortcut: no override alive and one of the two dictionaries asked
  // last. It calls nothing but the decision, so that it stays small. The
  // shared mode records no dictionary there: after two loads it reads its
  // own way. The default mode asks the mode only while an override is alive
  // or before it found a dictionary.
  if (!ZYNEscOverrideAccess::AnyAlive()) [[likely]] {
    if (ZYNEscLoadedDicos::AnyRecent()) [[likely]] {
      if (struct_EscVariableDico* pLast = lastDico(isDicoName)) [[likely]]
        return DecidedOrDecide(*pLast, isDicoName, isVarName, decide);
      return aroundTheShortcut(isDicoName, isVarName);
    }
  }
  // The shared mode's cached read, without the lock: past the default
  // mode's shortcut, so that its path stays as it is.
  if (zyn::variables::IsShared()) {
    unsigned char sharedStatus = 0;
    if (ZYNEscSharedCachedStatus(isDicoName, isVarName, sharedStatus))
      return sharedStatus;
  }
  return aroundTheShortcut(isDicoName, isVarName);
}

unsigned char ZYNEscVariablesManager::_IsGlobalVariableActive(
    struct_EscVariableDico* ipDico, const ZYNString& isGlobalVarName,
    const ZYNString& isDicoName) {
  if (!ipDico) return 0;
  return IsGlobalVariableSet(*ipDico, isGlobalVarName, isDicoName,
                             s_Data._iInODT);
}
