// The text of the report of one dictionary's decisions:
//
//   # ZYNEscVariableODTDump report of DICO
//   variable NAME STATUS
//   ...
//   global NAME STATUS
//   ...
//
// one line per decided variable, in the order of their first decision, then
// one per evaluated global variable; STATUS is the decimal status (0
// inactive, non-zero active). The header names the dictionary when it is
// known ("# ZYNEscVariableODTDump report" otherwise).
#pragma once

#include <string>

#include "ZYNListValZYNString.h"
#include "ZYNRawColl.h"

// The report's text; ipDicoName may be null.
std::string ZYNFormatODTDumpReport(const char* ipDicoName,
                                   const ZYNListValZYNString& iNames,
                                   const ZYNRawCollint& iStatus,
                                   const ZYNListValZYNString& iGlobalNames,
                                   const ZYNRawCollint& iGlobalStatus);
