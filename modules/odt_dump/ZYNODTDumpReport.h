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
// known ("# ZYNEscVariableODTDump report" otherwise). A name that would
// break a line (empty, holding a blank, a control character or DEL, or
// starting with a double quote) is written between double quotes, a quote
// or backslash in it behind a backslash and a control byte as \xHH; every
// other name as it is.
// A variable line whose name is in iOverridden (a live test override answers
// for it) ends with " overridden".
#pragma once

#include <string>
#include <string_view>

#include "ZYNListValZYNString.h"
#include "ZYNRawColl.h"

// Appends iName to ioText as the report writes names (see above).
void ZYNAppendODTDumpName(std::string& ioText, std::string_view iName);

// The report's text; ipDicoName may be null.
std::string ZYNFormatODTDumpReport(
    const char* ipDicoName, const ZYNListValZYNString& iNames,
    const ZYNRawCollint& iStatus, const ZYNListValZYNString& iGlobalNames,
    const ZYNRawCollint& iGlobalStatus,
    const ZYNListValZYNString& iOverridden = ZYNListValZYNString());
