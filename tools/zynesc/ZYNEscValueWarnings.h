// Warnings about values that read as "off" but turn things on: any
// non-empty value of a variable's own setting activates it, and a global
// variable activates whatever its value, so DarkMode=0 or T_ALL=off
// activates. zynesc says so once per setting, on standard error, when such a
// value decided a variable; and, at the end, when the dump setting names a
// dictionary that the run never loaded.
#pragma once

#include <string>

// Reads the environment once: true when a setting's value is 0, false, off
// or no in any case, so that a decision may need a warning. Constant after
// the first call.
bool ZYNEscValueWarningsPending();

// After a decision of VAR in DICO: the warning when its reason is the own
// setting or a global variable whose value is such a word (once per
// setting). One question to the library.
void ZYNEscWarnAboutValue(const std::string& isDicoName,
                          const std::string& isVarName);

// At the end of the run: the warning when ESC_DUMP_VAR_REPORT_AT_END names a
// dictionary that was never loaded, so that nothing is dumped.
void ZYNEscWarnAboutDump();
