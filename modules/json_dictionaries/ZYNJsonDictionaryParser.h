// Reading a dictionary of activation variables written as JSON:
//
//   { "deactivationLimit": int, "forbiddenForRecord": [string, ...],
//     "variables": [ { "name": string, "annotation": string, "level": int,
//                      "subLevel": int, "globals": [string, ...],
//                      "recordInODT": bool } or null, ... ] }
//
// Every key but "name" may be left out. Integers are 32-bit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One variable of a JSON dictionary.
struct ZYNJsonVariable {
  std::string _Name;
  std::string _Annotation;
  int _iLevel = 0;
  int _iSubLevel = -1;
  std::vector<std::string> _Globals;
  bool _bRecordInODT = false;
};

// What a JSON dictionary holds; a null entry of "variables" is nullopt.
struct ZYNJsonDictionaryData {
  int _iDeactivationLimit = 0;
  std::vector<std::string> _ForbiddenForRecord;
  std::vector<std::optional<ZYNJsonVariable>> _Variables;
};

// Either the dictionary, or the one line (without line break) that says
// what is wrong.
using ZYNJsonDictionaryParse = std::variant<ZYNJsonDictionaryData, std::string>;

// Reads iText, the content of the file isFileName (named in error lines).
// Refuses malformed JSON, a key given twice in one object, unknown keys,
// wrong types, integers out of the 32-bit range and a variable without
// "name". Never throws.
ZYNJsonDictionaryParse ZYNParseJsonDictionary(std::string_view iText,
                                              std::string_view isFileName);

// What checking a dictionary file found.
struct ZYNJsonDictionaryCheck {
  bool _bAccepted = false;           // false when loading would refuse the file
  std::vector<std::string> _Faults;  // one line each, no line break, limited
                                     // to 20 then "... and N more"
  std::vector<std::string> _Warnings;  // one line each
};

// Reads and checks the file at isPath exactly as loading it would,
// registering nothing; a file that cannot be read is a fault. Never throws.
ZYNJsonDictionaryCheck ZYNCheckJsonDictionaryFile(const std::string& isPath);
