// Activation variables: the profile of a variable, and the level rule it
// holds the answer of.
#include "ZYNEscVariableProfile.h"

namespace {

// Whether the software level activates the variable.
bool LevelActivates(const struct_EscVariableInfo& iInfo, int iMovraLevel,
                    int iInODT) {
  if (iInfo._iLevel <= 0) return false;
  if (iInfo._iLevel < iMovraLevel) return true;
  return iInfo._iLevel == iMovraLevel && (iInfo._iSubLevel <= 0 || iInODT == 1);
}

}  // namespace

unsigned char zyn::variables::ProfileOf(const struct_EscVariableInfo* ipInfo,
                                        int iMovraLevel, int iInODT) {
  if (!ipInfo) return kProfileNullRecord;
  unsigned char profile = 0;
  if (ipInfo->_iLevel > 0) profile |= kProfilePositiveLevel;
  if (LevelActivates(*ipInfo, iMovraLevel, iInODT))
    profile |= kProfileLevelActivates;
  if (ipInfo->_GlobalVariables.Size() > 0) profile |= kProfileGlobals;
  if (ipInfo->_RecordInODT) profile |= kProfileRecordInODT;
  return profile;
}
