// The profile of a variable: what a decision needs from its info record
// under the running level and harness setting, worked out when its
// dictionary is loaded and kept in its entry of the dictionary's index, so
// that a decision reads the table only for its global variables.
#pragma once

#include "ZYNEscVariablesManager.h"

namespace zyn::variables {

enum ZYNEscVariableProfile : unsigned char {
  kProfileNullRecord = 1,
  kProfilePositiveLevel = 2,   // _iLevel > 0
  kProfileLevelActivates = 4,  // the level activates it at the running level
  kProfileGlobals = 8,         // has global variables
  kProfileRecordInODT = 16,    // _RecordInODT
};

// The profile of ipInfo (null allowed) under the running level and
// harness setting, both fixed when the library loads. O(1).
unsigned char ProfileOf(const struct_EscVariableInfo* ipInfo, int iMovraLevel,
                        int iInODT);

}  // namespace zyn::variables
