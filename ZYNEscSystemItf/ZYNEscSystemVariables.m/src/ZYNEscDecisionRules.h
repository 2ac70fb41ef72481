// The activation decision's vocabulary, shared by the units that decide and
// trace: a decision while its rules run.
#pragma once

#include <string_view>

#include "ZYNEscDecisionReasons.h"
#include "ZYNEscVariableDico.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNString.h"

namespace zyn::variables {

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
