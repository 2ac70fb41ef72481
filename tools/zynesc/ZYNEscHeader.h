// zynesc header: a C++ header with one ZYNEscVariableHandle per variable
// of the dictionaries named, so that a misspelt variable is found when the
// program is built instead of when it runs.
//
// The identifier rule: each byte of a name that is not an ASCII letter,
// digit or "_" becomes "_", and each run of "_" becomes one. A variable's
// handle is named "k" followed by that; a dictionary's handles sit in a
// namespace named by it alone, "d" put before it when it is empty, starts
// with a digit or "_", or is a C++ keyword. Two variables of a dictionary,
// or two dictionaries, that get one identifier are an error naming both.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ZYNEscCommand;

// One dictionary as the header names it: its name and its variables'
// names, in its order (a repeated name once).
struct ZYNEscHeaderDictionary {
  std::string _Name;
  std::vector<std::string> _Variables;
};

// The identifier of a variable's handle. Linear in the name.
std::string ZYNEscHandleIdentifier(std::string_view isVarName);
// The identifier of a dictionary's namespace, by the rule above. Linear in
// the name.
std::string ZYNEscDictionaryIdentifier(std::string_view isDicoName);

// The header's text for iDictionaries, inside namespace isNamespace ("" for
// none; "a::b" allowed) when it is given; or, in oError, the line that
// names the two variables or dictionaries that would get one identifier
// (the text is then empty). Linear in the names.
std::string ZYNEscHeaderText(
    const std::vector<ZYNEscHeaderDictionary>& iDictionaries,
    const std::string& isNamespace, std::string& oError);

// Whether isNamespace can open a namespace: identifiers that are not C++
// keywords, joined by "::".
bool ZYNEscIsNamespaceName(std::string_view isNamespace);

// Runs "zynesc header DICO... [--namespace NS] [-o FILE]", its words
// checked by the command line's reading as its row of the command table
// says: the dictionaries found as every command finds them, the header
// written to FILE (replaced whole, never through a link) or to standard
// output. 0 when written; 1, with a line on standard error and nothing
// written, when a dictionary cannot be loaded, two names get one
// identifier or FILE cannot be written; 2 when NS is no namespace name.
// Under --json the result is one JSON object (the text, or the file and
// the number of handles).
int ZYNEscRunHeader(const ZYNEscCommand& iCommand, bool ibJson);
