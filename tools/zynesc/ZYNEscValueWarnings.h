// Warnings about values that read as "off" but turn things on: any
// non-empty value of a variable's own setting activates it, and a global
// variable activates whatever its value, so DarkMode=0 or T_ALL=off
// activates. zynesc says so at the end of the run, once per setting, on
// standard error, when such a value decided a variable; and when the dump
// setting names a dictionary that the run never loaded.
#pragma once

#include <string>

// Reads the environment once: true when a setting's value is 0, false, off
// or no in any case, so that a decision may need a warning. Constant after
// the first call.
bool ZYNEscValueWarningsPending();

// Notes that a command asked about dictionary isDicoName, whose decisions
// the warnings then look at. Cheap when it is the last one noted.
void ZYNEscNoteDictionary(const std::string& isDicoName);

// At the end of the run: the warning for each setting of such a value that
// decided a variable of a dictionary asked about (once per setting). Asks
// the library about each of their variables, only when some setting has
// such a value.
void ZYNEscWarnAboutValues();

// At the end of the run: the warning when ESC_DUMP_VAR_REPORT_AT_END names a
// dictionary that was never loaded, so that nothing is dumped.
void ZYNEscWarnAboutDump();
