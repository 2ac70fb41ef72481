// The activation decision's vocabulary, shared by the units that load a
// dictionary, decide and trace: a variable's profile, and a decision while
// its rules run.
#pragma once

#include <string_view>

#include "ZYNEscVariableDico.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNString.h"

namespace zyn::variables {

// What a decision needs from a variable's info record, kept as the value
// byte of the dictionary's index, so that a decision reads the record (and
// the list of records) only for its global variables.
enum ZYNEscVariableProfile : unsigned char {
  kProfileNullRecord = 1,
  kProfilePositiveLevel = 2,   // _iLevel > 0
  kProfileLevelActivates = 4,  // the level activates it at the running level
  kProfileGlobals = 8,         // has global variables
  kProfileRecordInODT = 16,    // _RecordInODT
};

// The profile of ipInfo (null allowed) under the running level and
// harness setting, both fixed when the library loads.
unsigned char ProfileOf(const struct_EscVariableInfo* ipInfo, int iMovraLevel,
                        int iInODT);

// The reason a decision's trace line gives; the codes are those of the
// traces' readers.
enum class ZYNEscTraceReason : int {
  ForcedOff = -1,      // activated, then deactivated by a setting
  NotSet = 0,          // no rule activated it
  OwnSetting = 1,      // its own setting had a value
  GlobalVariable = 2,  // a global variable was set
  Level = 3            // the run's level activates it (or only-GA mode)
};

// What a first decision works on: the dictionary, both names and the
// harness settings of the run.
struct ZYNEscDecisionInput {
  struct_EscVariableDico& _Dico;
  const ZYNString& _DicoName;
  const ZYNString& _VarName;
  std::string_view _Name;
  int _iInODT;
  int _iRecordCapture;
};

// A decision while its rules run: the status, the reason its trace line
// gives, and the reason and detail the cache keeps.
struct ZYNEscDecision {
  unsigned char _Status = 0;
  ZYNEscTraceReason _eTrace = ZYNEscTraceReason::NotSet;
  ZYNEscDecisionReason _eReason = ZYNEscDecisionReason::NotActive;
  int _iDetail = 0;
  bool _bChangedByRecord = false;  // the record gave another status
};

}  // namespace zyn::variables
