// Saying, in zynesc's words, that a command met a dictionary that cannot be
// created or a variable that its dictionary does not hold: where zynesc
// looked, which file names it tried, and a close name when there is one.
#pragma once

#include <string>

// After a command on dictionary isDicoName (and variable *ipVarName, when
// given) has run: false, with one line on standard error, when the
// dictionary cannot be created or does not hold the variable. Empty names
// are left to the library's own answer (true).
bool ZYNEscCheckFound(const char* isCommand, const std::string& isDicoName,
                      const std::string* ipVarName);

// The line for a dictionary that cannot be created, without "zynesc: " and
// without line break.
std::string ZYNEscDictionaryMissText(const std::string& isDicoName);
