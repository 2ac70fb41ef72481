// Activation variables: the decision's traces under the harness, the
// messages of a recording.
#include "ZYNEscDecisionTraces.h"

#include <cstdio>
#include <limits>

#include "ZYNEscDecisionReasons.h"
#include "ZYNEscSharedMode.h"
#include "ZYNEscVariableDico.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNEscVariablesReport.h"
#include "ZYNProcess.h"

using zyn::variables::kUnitPath;

namespace {

const char* const kRecordBanner =
    "=======================ERROR=======================\n";
const char* const kRecordEnvMessage =
    "ZYNEscVariables line %d \n You must remove from the shell the %s variable "
    "before recoring this ODT anew\n";

const char* StatusText(unsigned char iStatus) {
  return iStatus ? "ACTIVATED" : "DEACTIVATED";
}

// Counts a forced deactivation down; the check fails when the dictionary's
// limit is reached. The countdown stops at the smallest value (a limit given
// as that value never reaches 0).
void CountForcedDeactivation(struct_EscVariableDico& ioDico) {
  if (ioDico._iDeactivationLimit > std::numeric_limits<int>::min())
    ioDico._iDeactivationLimit -= 1;
  if (ioDico._iDeactivationLimit == 0) {
    std::printf(
        "=============ZYNEscVariables ERROR : This ODT is deactivating too "
        "many variables! Re-record-it\n");
    ZYNSysCheckFailureSimple("pDico->_iDeactivationLimit != 0", kUnitPath, 319);
  }
}

}  // namespace

void zyn::variables::TraceDecision(const ZYNEscDecisionInput& iIn,
                                   const ZYNEscDecision& iDecision) {
  // In the shared mode the parts of the line are printed under standard
  // output's own lock, so that no other thread's output falls between them.
  const bool bWholeLine = zyn::variables::IsShared();
  if (bWholeLine) ::flockfile(stdout);
  std::printf("ZYNEscVariables : Variable %40s %11s in dico %s",
              iIn._VarName.ConvertToChar(), StatusText(iDecision._Status),
              iIn._DicoName.ConvertToChar());
  if (iDecision._eTrace == ZYNEscTraceReason::ForcedOff)
    CountForcedDeactivation(iIn._Dico);
  std::printf(" : %s%s\n", zyn::variables::TraceReasonText(iDecision._eTrace),
              iDecision._bChangedByRecord
                  ? " STATUS HAS BEEN CHANGED BECAUSE OF capture.ver FILE VALUE"
                  : "");
  if (bWholeLine) ::funlockfile(stdout);
}

void zyn::variables::TraceGlobalVariable(const ZYNString& isGlobalVarName,
                                         unsigned char iIsSet,
                                         const ZYNString& isDicoName) {
  std::printf("ZYNEscVariables : Global Variable %33s %11s in Dico %15s\n",
              isGlobalVarName.ConvertToChar(), StatusText(iIsSet),
              isDicoName.ConvertToChar());
}

void zyn::variables::StopRecordingWith(const ZYNString& iVariable, int iLine) {
  std::printf("%s", kRecordBanner);
  std::printf(kRecordEnvMessage, iLine, iVariable.ConvertToChar());
  ZYNFatalErrorSimple("FALSE", kUnitPath, iLine);
}

void zyn::variables::StopRecordingDeactivation(const ZYNString& isVarName) {
  std::printf("%s", kRecordBanner);
  std::printf(
      "ZYNEscVariables line %d \n You must remove from the shell the %s "
      "variable deactivation before recoring this ODT anew\n",
      281, isVarName.ConvertToChar());
  ZYNFatalErrorSimple("FALSE", kUnitPath, 282);
}

void zyn::variables::TellForcedByRecording(const ZYNString& isVarName) {
  std::printf(
      "ZYNEscVariables line %d \n As the ODT is being recorded, status of "
      "variable %s has been forced to TRUE\n",
      292, isVarName.ConvertToChar());
}
