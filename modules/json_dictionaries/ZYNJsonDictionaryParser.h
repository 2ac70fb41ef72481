// Reading a dictionary of activation variables written as JSON:
//
//   { "deactivationLimit": int, "forbiddenForRecord": [string, ...],
//     "variables": [ { "name": string, "annotation": string, "level": int,
//                      "subLevel": int, "globals": [string, ...],
//                      "recordInODT": bool } or null, ... ] }
//
// Every key but "name" may be left out. Integers are 32-bit.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZYNTextArena.h"

// One variable of a JSON dictionary; its texts are held by the dictionary's
// text arena, each followed by a NUL byte.
struct ZYNJsonVariable {
  std::string_view _Name;
  std::string_view _Annotation;
  int _iLevel = 0;
  int _iSubLevel = -1;
  std::vector<std::string_view> _Globals;
  bool _bRecordInODT = false;
  int _iLine = 0;  // the line of the file where the entry starts, from 1
};

// What a JSON dictionary holds; a null entry of "variables" is nullopt.
// Moved, never copied: the variables' texts stay in _Texts.
struct ZYNJsonDictionaryData {
  int _iDeactivationLimit = 0;
  std::vector<std::string> _ForbiddenForRecord;
  std::vector<std::optional<ZYNJsonVariable>> _Variables;
  ZYNTextArena _Texts;
};

// At most this many faults (and as many warnings) are listed; a last line
// "... and N more" counts the others.
inline constexpr std::size_t kZYNJsonDictionaryMaxLines = 20;

// What reading a JSON dictionary found. Each fault and warning is one line
// without line break starting "json dictionary FILE: ", in file order, but
// for the closing "... and N more".
struct ZYNJsonDictionaryReading {
  ZYNJsonDictionaryData _Data;         // whole only when _Faults is empty
  std::vector<std::string> _Faults;    // empty when the file is accepted
  std::vector<std::string> _Warnings;  // names that repeat or are empty
};

// Reads iText, the content of the file isFileName (named in every line), in
// one pass. Refuses malformed JSON (which ends the reading), a NUL byte, a
// key given twice in one object, unknown keys, wrong types, integers out of
// the 32-bit range, a variable without "name", a name holding a control
// character or '=', and a name marked "recordInODT" that the record cannot
// store; every such fault is listed. Warns of a variable name that is empty
// or repeats an earlier one. Never throws but for lack of memory.
ZYNJsonDictionaryReading ZYNReadJsonDictionary(std::string_view iText,
                                               std::string_view isFileName);

// The largest dictionary file read when ZYN_DICTIONARY_MAX_BYTES is absent
// or empty: 1 GiB.
inline constexpr std::size_t kZYNJsonDictionaryDefaultMaxBytes = std::size_t{1}
                                                                 << 30;

// Reads the file at isPath whole, then as ZYNReadJsonDictionary does. A
// file that cannot be read is a fault: one that is not a regular file (a
// FIFO, a device) is refused at once, without waiting for a writer, and one
// larger than ZYN_DICTIONARY_MAX_BYTES bytes (read at each call; default
// kZYNJsonDictionaryDefaultMaxBytes) before it is read. Never throws but for
// lack of memory.
ZYNJsonDictionaryReading ZYNReadJsonDictionaryFile(const std::string& isPath);

// Why reading a dictionary file threw iError, for the line that names the
// file: "not enough memory to read it" when memory ran out, else its text.
std::string ZYNJsonDictionaryFailure(const std::exception& iError);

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
