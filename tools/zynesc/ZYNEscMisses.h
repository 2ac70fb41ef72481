// Saying, in zynesc's words, that a command met a dictionary that cannot be
// created or a variable that its dictionary does not hold: where zynesc
// looked, which file names it tried, and a close name when there is one.
#pragma once

#include <string>
#include <vector>

#include "ZYNComponentRegistry.h"
#include "ZYNEscResultWriter.h"
#include "ZYNTypes.h"

// After a command on dictionary isDicoName (and variable *ipVarName, when
// given) has run: false, with one line on standard error, when the
// dictionary could not be created or does not hold the variable, and the
// miss in *opError when given (DictionaryNotFound or VariableNotFound, the
// line's text). Empty names are left to the library's own answer (true).
// Constant time when found (one question to the library, nothing copied).
bool ZYNEscCheckFound(const char* isCommand, const std::string& isDicoName,
                      const std::string* ipVarName,
                      ZYNEscError* opError = nullptr);
// The same with the library's answer iFound of FindLoadedVariable already
// asked.
bool ZYNEscCheckFound(const char* isCommand, const std::string& isDicoName,
                      const std::string* ipVarName, HRESULT iFound,
                      ZYNEscError* opError = nullptr);

// Where a component name comes from, in the platform's search order.
struct ZYNEscSource {
  enum class Kind { None, Factory, File, Module };
  Kind _eKind = Kind::None;
  std::string _Path;                   // File, Module: the file used
  std::vector<std::string> _Shadowed;  // files further down the search
  ZYNComponentSearch _Search;          // the search it came from
};
ZYNEscSource ZYNEscFindSource(const std::string& isName);

// The line for a dictionary that cannot be created, without "zynesc: " and
// without line break.
std::string ZYNEscDictionaryMissText(const std::string& isDicoName);
