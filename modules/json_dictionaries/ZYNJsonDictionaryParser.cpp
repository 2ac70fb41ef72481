// The JSON dictionary reader: one pass of nlohmann's event parser, each
// event checked against the place it falls in and stored straight into the
// dictionary's records, so that no document tree is built beside them.
#include "ZYNJsonDictionaryParser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "ZYNCloseName.h"
#include "ZYNQuotedText.h"
#include "ZYNRecordNameRule.h"
#include "ZYNUtf8Text.h"
#include "internal/ZYNJsonReportLines.h"

namespace {

using nlohmann::json;

// A string as JSON writes it, quoted and escaped, so that no key or name can
// break a line of a report.
// A code point that hides itself (a bidirectional control, U+FEFF) is
// written as its JSON escape, so that the name shows what it holds.
std::string Quoted(std::string_view iText) {
  const std::string dumped =
      json(std::string(iText))
          .dump(-1, ' ', false, json::error_handler_t::replace);
  if (!zyn::text::HoldsHiddenCodePoint(dumped)) return dumped;
  std::string shown;
  for (std::size_t i = 0; i < dumped.size();) {
    const std::size_t length = zyn::text::Utf8SequenceLength(dumped, i);
    if (length > 1 && zyn::text::IsHiddenCodePoint(dumped, i, length)) {
      // Two or three bytes of UTF-8: the code point fits four hex digits.
      unsigned iCode = length == 2
                           ? (dumped[i] & 0x1Fu) << 6 | (dumped[i + 1] & 0x3Fu)
                           : (dumped[i] & 0x0Fu) << 12 |
                                 (dumped[i + 1] & 0x3Fu) << 6 |
                                 (dumped[i + 2] & 0x3Fu);
      static constexpr char kHex[] = "0123456789abcdef";
      shown += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4)
        shown += kHex[(iCode >> shift) & 15u];
      i += length;
    } else {
      const std::size_t n = length ? length : 1;
      shown.append(dumped, i, n);
      i += n;
    }
  }
  return shown;
}

// A value of the file as a fault shows it: at most kShownValueLength bytes,
// then "..." (never cut inside a UTF-8 sequence), so that no value makes a
// long line.
constexpr std::size_t kShownValueLength = 40;
// A byte that is not UTF-8 (the parser's "last read" may hold one) is
// written \xHH.
std::string ShownValue(std::string_view iText) {
  if (iText.size() <= kShownValueLength) return zyn::text::OneLineText(iText);
  std::size_t end = kShownValueLength;
  while (end > 0 && (static_cast<unsigned char>(iText[end]) & 0xC0) == 0x80)
    --end;
  return zyn::text::OneLineText(iText.substr(0, end)) + "...";
}

// A key as a step of a path ("variables[0].globals"): bare when it is a
// plain word, quoted otherwise.
std::string PathStep(const std::string& iKey) {
  bool bPlain =
      !iKey.empty() && std::all_of(iKey.begin(), iKey.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               (c >= '0' && c <= '9') || c == '_';
      });
  return bPlain ? iKey : Quoted(iKey);
}

// How far the parser has read, so that an entry knows the line it starts
// on, and what it has been spared: outside strings, a run of digits longer
// than kMaxDigits is cut to that length before the parser sees it. No
// number's value beyond 32 bits matters, and a fault shows fewer digits, but
// the parser would take an integer of hundreds of digits for a number too
// large for a double and stop reading there.
struct ReadState {
  static constexpr int kMaxDigits = 64;
  const char* _pRead = nullptr;
  const char* _pEnd = nullptr;
  bool _bInString = false;
  bool _bEscaped = false;
  int _iDigits = 0;                // length of the run of digits just read
  const char* _pNumber = nullptr;  // where the last number read starts
  bool _bInNumber = false;
  std::size_t _iLeftOut = 0;            // digits the parser was not given
  const char* _pLastLeftOut = nullptr;  // where the last of them were

  // The parser moves past iChar; returns how many digits that follow it
  // it must not see.
  std::size_t Pass(char iChar, const char* ipNext) {
    if (_bInString) {
      if (_bEscaped)
        _bEscaped = false;
      else if (iChar == '\\')
        _bEscaped = true;
      else if (iChar == '"')
        _bInString = false;
      return 0;
    }
    if (iChar == '"') _bInString = true;
    const bool bNumberChar = (iChar >= '0' && iChar <= '9') || iChar == '-' ||
                             iChar == '+' || iChar == '.' || iChar == 'e' ||
                             iChar == 'E';
    const bool bStarts = iChar == '-' || (iChar >= '0' && iChar <= '9');
    if (bNumberChar && !_bInNumber && bStarts) _pNumber = ipNext - 1;
    _bInNumber = bNumberChar && (_bInNumber || bStarts);
    if (iChar < '0' || iChar > '9') {
      _iDigits = 0;
      return 0;
    }
    if (++_iDigits < kMaxDigits) return 0;
    const char* p = ipNext;
    while (p != _pEnd && *p >= '0' && *p <= '9') ++p;
    std::size_t iSkipped = static_cast<std::size_t>(p - ipNext);
    if (iSkipped) {
      _iLeftOut += iSkipped;
      _pLastLeftOut = ipNext;
    }
    return iSkipped;
  }
};

// The characters of the text as the parser reads them, through ReadState.
class TrackedChars {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedChars(const char* ipChar, ReadState* iopState)
      : m_pChar(ipChar), m_pState(iopState) {}
  reference operator*() const { return *m_pChar; }
  TrackedChars& operator++() {
    char c = *m_pChar++;
    m_pChar += m_pState->Pass(c, m_pChar);
    m_pState->_pRead = m_pChar;
    return *this;
  }
  TrackedChars operator++(int) {
    TrackedChars before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedChars& iOther) const {
    return m_pChar == iOther.m_pChar;
  }
  bool operator!=(const TrackedChars& iOther) const {
    return m_pChar != iOther.m_pChar;
  }

 private:
  const char* m_pChar;
  ReadState* m_pState;
};

// Line and column (from 1) of the character at iOffset of iText.
std::string LineAndColumn(std::string_view iText, std::size_t iOffset) {
  std::string_view before = iText.substr(0, iOffset);
  std::size_t line = 1 + static_cast<std::size_t>(
                             std::count(before.begin(), before.end(), '\n'));
  std::size_t lastBreak = before.rfind('\n');
  std::size_t column =
      lastBreak == std::string_view::npos ? iOffset + 1 : iOffset - lastBreak;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The kind of a value met, as refusals name it.
enum class Kind { Null, Boolean, Integer, Float, String, Array, Object };

const char* Describe(Kind iKind) {
  switch (iKind) {
    case Kind::Null:
      return "null";
    case Kind::Boolean:
      return "a boolean";
    case Kind::Integer:
      return "an integer";
    case Kind::Float:
      return "a number with a fraction or exponent";
    case Kind::String:
      return "a string";
    case Kind::Array:
      return "an array";
    case Kind::Object:
      return "an object";
  }
  return "a value";
}

// '; did you mean "K"?' when isKey is close to a key known where it is.
std::string KeySuggestion(bool ibEntry, const std::string& isKey) {
  static constexpr std::string_view kTopKeys[] = {
      "$schema", "deactivationLimit", "forbiddenForRecord", "variables"};
  static constexpr std::string_view kEntryKeys[] = {
      "name", "annotation", "level", "subLevel", "globals", "recordInODT"};
  std::optional<std::string> close =
      ibEntry ? zyn::text::CloseName(isKey, kEntryKeys)
              : zyn::text::CloseName(isKey, kTopKeys);
  return close ? "; did you mean \"" + *close + "\"?" : "";
}

// What a container of the file is, so that its members are checked.
enum class Role {
  Top,        // the top-level object
  Forbidden,  // "forbiddenForRecord"
  Variables,  // "variables"
  Entry,      // one object of "variables"
  Globals,    // "globals" of an entry
  Ignored,    // a value already refused, read only for its duplicate keys
};

// The keys known in the top-level object and in an entry, each a bit of a
// container's set of keys met.
enum TopKey : unsigned {
  kDeactivationLimit = 1,
  kForbiddenForRecord = 2,
  kVariables = 4,
  kSchema = 8,  // "$schema": the schema an editor checks the file with
};
enum EntryKey : unsigned {
  kName = 1,
  kAnnotation = 2,
  kLevel = 4,
  kSubLevel = 8,
  kGlobals = 16,
  kRecordInODT = 32,
};

unsigned KnownKey(Role iRole, const std::string& iKey) {
  if (iRole == Role::Top) {
    if (iKey == "deactivationLimit") return kDeactivationLimit;
    if (iKey == "forbiddenForRecord") return kForbiddenForRecord;
    if (iKey == "variables") return kVariables;
    if (iKey == "$schema") return kSchema;
  } else if (iRole == Role::Entry) {
    if (iKey == "name") return kName;
    if (iKey == "annotation") return kAnnotation;
    if (iKey == "level") return kLevel;
    if (iKey == "subLevel") return kSubLevel;
    if (iKey == "globals") return kGlobals;
    if (iKey == "recordInODT") return kRecordInODT;
  }
  return 0;
}

// One open container of the file.
struct Frame {
  Role _Role = Role::Ignored;
  bool _bArray = false;
  unsigned _iKnownKeysMet = 0;
  unsigned _iKey = 0;      // object: the known key being read, or 0
  std::string _Key;        // object: the key of the member being read
  std::size_t _iNext = 0;  // array: the index of the next element
  // The keys met so far that are not known ones: the first few in the
  // reader's key stack from _iFirstOtherKey on, then all in _pManyOtherKeys.
  std::size_t _iFirstOtherKey = 0;
  std::unique_ptr<std::unordered_set<std::string>> _pManyOtherKeys;
};

// The unknown keys of the open objects, innermost last, so that most
// objects (a handful of keys) are checked for repeats with no allocation of
// their own: only the innermost open object meets keys, so its keys are
// always at the top.
class OtherKeyStack {
 public:
  // Past this many keys, an object's keys go to a hash set of its own.
  static constexpr std::size_t kFewKeys = 8;

  // Notes iKey as met in ioFrame, the innermost open object; true when it
  // was met there before. Costs at most kFewKeys comparisons, or a hash.
  bool Repeats(Frame& ioFrame, const std::string& iKey) {
    if (ioFrame._pManyOtherKeys)
      return !ioFrame._pManyOtherKeys->insert(iKey).second;
    const std::size_t iFirst = ioFrame._iFirstOtherKey;
    for (std::size_t i = iFirst; i < m_Ends.size(); ++i)
      if (Key(i) == iKey) return true;
    if (m_Ends.size() - iFirst < kFewKeys) {
      m_Text += iKey;
      m_Ends.push_back(m_Text.size());
      return false;
    }
    ioFrame._pManyOtherKeys =
        std::make_unique<std::unordered_set<std::string>>();
    for (std::size_t i = iFirst; i < m_Ends.size(); ++i)
      ioFrame._pManyOtherKeys->emplace(Key(i));
    ioFrame._pManyOtherKeys->insert(iKey);
    Drop(iFirst);
    return false;
  }
  // Where a new innermost object's keys start.
  std::size_t Top() const { return m_Ends.size(); }
  // Forgets the keys from index iFirst on (an object ends).
  void Drop(std::size_t iFirst) {
    if (iFirst >= m_Ends.size()) return;
    m_Text.resize(iFirst ? m_Ends[iFirst - 1] : 0);
    m_Ends.resize(iFirst);
  }

 private:
  std::string_view Key(std::size_t i) const {
    std::size_t iStart = i ? m_Ends[i - 1] : 0;
    return std::string_view(m_Text).substr(iStart, m_Ends[i] - iStart);
  }
  std::string m_Text;               // the keys, one after the other
  std::vector<std::size_t> m_Ends;  // where each ends in m_Text
};

// The faults of one entry, kept until its end names it.
struct EntryFault {
  bool _bLabelled;    // starts with the entry's label
  std::string _Text;  // what follows the label, or the whole place and text
};

class DictionaryReader {
 public:
  // iOverflowed: the numbers of the text, by offset, that were too large for
  // a double and stand there as a 0 (their text as written given): each is
  // the fault of its entry, and reading goes on.
  DictionaryReader(std::string_view iText, std::string_view isFileName,
                   ZYNJsonDictionaryReading& oReading,
                   const std::unordered_map<std::size_t, std::string>*
                       ipOverflowed = nullptr)
      : m_pBegin(iText.data()),
        m_pOverflowed(ipOverflowed),
        m_Prefix("json dictionary " + zyn::text::OneLineName(isFileName) +
                 ": "),
        m_Reading(oReading),
        m_Faults(m_Prefix, oReading._Faults, kZYNJsonDictionaryMaxLines) {
    m_Read._pRead = m_pBegin;
    m_Read._pEnd = m_pBegin + iText.size();
  }

  // How far the parser has read, which the text's iterators keep.
  ReadState* Read() { return &m_Read; }

  bool null() {
    if (Expects() == Expect::Entry)
      m_Reading._Data._Variables.emplace_back(std::nullopt);
    else
      Unexpected(Kind::Null);
    return Advance();
  }
  bool boolean(bool iValue) {
    if (Expects() == Expect::Boolean)
      EntryVariable()._bRecordInODT = iValue;
    else
      Unexpected(Kind::Boolean);
    return Advance();
  }
  bool number_integer(json::number_integer_t iValue) {
    if (Expects() == Expect::Int32)
      Int32Value(iValue >= std::numeric_limits<std::int32_t>::min() &&
                     iValue <= std::numeric_limits<std::int32_t>::max(),
                 static_cast<int>(iValue), std::to_string(iValue));
    else
      Unexpected(Kind::Integer);
    return Advance();
  }
  bool number_unsigned(json::number_unsigned_t iValue) {
    if (const std::string* pWritten = Overflowed()) {
      if (Expects() == Expect::Int32)
        Int32Value(false, 0, *pWritten);
      else
        Unexpected(Kind::Float);
      return Advance();
    }
    if (Expects() == Expect::Int32)
      Int32Value(iValue <= static_cast<json::number_unsigned_t>(
                               std::numeric_limits<std::int32_t>::max()),
                 static_cast<int>(iValue), std::to_string(iValue));
    else
      Unexpected(Kind::Integer);
    return Advance();
  }
  bool number_float(json::number_float_t, const std::string& iText) {
    // An integer too large for 64 bits comes here, as its digits.
    bool bInteger = iText.find_first_of(".eE") == std::string::npos;
    if (bInteger && Expects() == Expect::Int32)
      Int32Value(false, 0, iText);
    else
      Unexpected(bInteger ? Kind::Integer : Kind::Float);
    return Advance();
  }
  bool string(std::string& ioValue) {
    switch (Expects()) {
      case Expect::String:
        StoreString(ioValue);
        break;
      case Expect::StringElement:
        StoreElement(ioValue);
        break;
      case Expect::Schema:
        // For editors alone: the reader neither follows nor keeps it.
        break;
      default:
        Unexpected(Kind::String);
    }
    return Advance();
  }
  bool binary(json::binary_t&) {
    Unexpected(Kind::String);
    return Advance();
  }

  bool start_object(std::size_t) {
    Role role = Role::Ignored;
    switch (Expects()) {
      case Expect::Top:
        role = Role::Top;
        break;
      case Expect::Entry:
        StartEntry();
        role = Role::Entry;
        break;
      default:
        Unexpected(Kind::Object);
    }
    return Open(role, false);
  }
  bool start_array(std::size_t) {
    Role role = Role::Ignored;
    switch (Expects()) {
      case Expect::Variables:
        role = Role::Variables;
        break;
      case Expect::Strings:
        role = m_Frames.back()._Role == Role::Top ? Role::Forbidden
                                                  : Role::Globals;
        break;
      default:
        Unexpected(Kind::Array);
    }
    return Open(role, true);
  }
  bool key(std::string& ioKey) {
    Frame& frame = m_Frames.back();
    // Copied, not moved: the parser keeps its buffer for the next token.
    frame._Key.assign(ioKey);
    unsigned iKnown = KnownKey(frame._Role, frame._Key);
    bool bRepeated = false;
    if (iKnown) {
      bRepeated = (frame._iKnownKeysMet & iKnown) != 0;
      frame._iKnownKeysMet |= iKnown;
    } else {
      bRepeated = m_OtherKeys.Repeats(frame, frame._Key);
    }
    frame._iKey = iKnown;
    if (bRepeated)
      // An entry's own key names the entry and its line, as its other
      // faults do.
      AddFault(frame._Role == Role::Entry, [&] {
        if (frame._Role == Role::Entry)
          return ": duplicate key " + Quoted(frame._Key);
        return std::string(Path(m_Frames.size() - 1) +
                           (m_Frames.size() > 1 ? ": " : "") +
                           "duplicate key " + Quoted(frame._Key));
      });
    if (!iKnown && (frame._Role == Role::Top || frame._Role == Role::Entry))
      AddFault(frame._Role == Role::Entry, [&] {
        return std::string(
            std::string(frame._Role == Role::Entry ? ": " : "") +
            "unknown key " + Quoted(frame._Key) +
            KeySuggestion(frame._Role == Role::Entry, frame._Key));
      });
    return true;
  }
  bool end_object() {
    bool bEntry = m_Frames.back()._Role == Role::Entry;
    unsigned iKeysMet = m_Frames.back()._iKnownKeysMet;
    m_OtherKeys.Drop(m_Frames.back()._iFirstOtherKey);
    m_Frames.pop_back();
    if (bEntry) EndEntry((iKeysMet & kName) != 0);
    return true;
  }
  bool end_array() {
    m_Frames.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& iError) {
    m_bSyntaxError = true;
    m_SyntaxErrorPosition = static_cast<std::size_t>(m_Read._pRead - m_pBegin);
    m_SyntaxError = iError.what();
    m_bDigitsLeftOut = m_Read._iLeftOut > 0;
    return false;
  }

  // Ends the reading: the faults of an entry left open, then the syntax
  // error if any (iSyntaxFault, when given, replaces nlohmann's text).
  void Finish(const std::string& iSyntaxFault) {
    if (m_bInEntry) FlushEntry();
    if (!iSyntaxFault.empty())
      m_Faults.Add(iSyntaxFault);
    else if (m_bSyntaxError)
      m_Faults.Add("malformed JSON: " + SyntaxFault());
    m_Faults.Close();
  }
  bool SyntaxError() const { return m_bSyntaxError; }
  std::size_t SyntaxErrorPosition() const { return m_SyntaxErrorPosition; }
  // Whether the parser stopped at a number too large for a double.
  bool NumberOverflowed() const {
    return m_bSyntaxError &&
           m_SyntaxError.find("number overflow") != std::string::npos;
  }

 private:
  // What the next value must be, from the container it falls in.
  enum class Expect {
    Top,            // nothing read yet: the top-level object
    Int32,          // "deactivationLimit", "level", "subLevel"
    Strings,        // "forbiddenForRecord", "globals"
    StringElement,  // an element of those
    Variables,      // "variables"
    Entry,          // an element of "variables"
    String,         // "name", "annotation"
    Boolean,        // "recordInODT"
    Schema,         // "$schema", a string
    Ignored,        // inside a refused value or after an unknown key
  };

  Expect Expects() const {
    if (m_Frames.empty()) return Expect::Top;
    const Frame& frame = m_Frames.back();
    switch (frame._Role) {
      case Role::Top:
        switch (frame._iKey) {
          case kDeactivationLimit:
            return Expect::Int32;
          case kForbiddenForRecord:
            return Expect::Strings;
          case kVariables:
            return Expect::Variables;
          case kSchema:
            return Expect::Schema;
        }
        return Expect::Ignored;
      case Role::Entry:
        switch (frame._iKey) {
          case kName:
          case kAnnotation:
            return Expect::String;
          case kLevel:
          case kSubLevel:
            return Expect::Int32;
          case kGlobals:
            return Expect::Strings;
          case kRecordInODT:
            return Expect::Boolean;
        }
        return Expect::Ignored;
      case Role::Forbidden:
      case Role::Globals:
        return Expect::StringElement;
      case Role::Variables:
        return Expect::Entry;
      case Role::Ignored:
        return Expect::Ignored;
    }
    return Expect::Ignored;
  }

  // Refuses a value of kind iKind at the place being read, unless the place
  // is already refused.
  void Unexpected(Kind iKind) {
    Expect expect = Expects();
    if (expect == Expect::Ignored) return;
    std::string got = std::string(", got ") + Describe(iKind);
    switch (expect) {
      case Expect::Top:
        AddFault(false, [&] {
          return std::string("the top level must be an object" + got);
        });
        break;
      case Expect::Int32:
        AddFault(true, [&] {
          return std::string(KeyPlace() + ": expected a 32-bit integer" + got);
        });
        break;
      case Expect::Strings:
        AddFault(true, [&] {
          return std::string(KeyPlace() + ": expected an array of strings" +
                             got);
        });
        break;
      case Expect::StringElement:
        AddFault(true, [&] {
          return std::string(ElementPlace() + ": expected a string" + got);
        });
        break;
      case Expect::Variables:
        AddFault(false, [&] {
          return std::string(KeyPlace() + ": expected an array" + got);
        });
        break;
      case Expect::Entry:
        AddFault(false, [&] {
          return std::string("variables[" +
                             std::to_string(m_Frames.back()._iNext) +
                             "]: expected an object or null" + got);
        });
        break;
      case Expect::String:
        AddFault(true, [&] {
          return std::string(KeyPlace() + ": expected a string" + got);
        });
        break;
      case Expect::Boolean:
        AddFault(true, [&] {
          return std::string(KeyPlace() + ": expected true or false" + got);
        });
        break;
      case Expect::Schema:
        AddFault(false, [&] {
          return std::string(KeyPlace() + ": expected a string" + got);
        });
        break;
      case Expect::Ignored:
        break;
    }
  }

  void Int32Value(bool ibInRange, int iValue, const std::string& iText) {
    if (!ibInRange) {
      AddFault(true, [&] {
        return KeyPlace() + ": expected a 32-bit integer, got " +
               ShownValue(iText) + " (out of range)";
      });
      return;
    }
    const Frame& frame = m_Frames.back();
    if (frame._Role == Role::Top)
      m_Reading._Data._iDeactivationLimit = iValue;
    else if (frame._iKey == kLevel)
      EntryVariable()._iLevel = iValue;
    else
      EntryVariable()._iSubLevel = iValue;
  }

  // Strings are copied, not moved: the parser keeps its buffer for the
  // next token, and the copies go to the dictionary's text arena.
  void StoreString(const std::string& iValue) {
    std::string_view text = m_Reading._Data._Texts.Keep(iValue);
    if (m_Frames.back()._iKey == kName) {
      EntryVariable()._Name = text;
      m_bNameIsString = true;
    } else
      EntryVariable()._Annotation = text;
  }

  void StoreElement(const std::string& iValue) {
    if (m_Frames.back()._Role == Role::Forbidden)
      m_Reading._Data._ForbiddenForRecord.push_back(iValue);
    else
      EntryVariable()._Globals.push_back(m_Reading._Data._Texts.Keep(iValue));
  }

  // Moves past the value just begun in the array holding it; always true,
  // to go on reading.
  bool Advance() {
    if (!m_Frames.empty() && m_Frames.back()._bArray) ++m_Frames.back()._iNext;
    return true;
  }

  // A container begins, read in the role iRole.
  bool Open(Role iRole, bool ibArray) {
    Advance();
    Frame& frame = m_Frames.emplace_back();
    frame._Role = iRole;
    frame._bArray = ibArray;
    frame._iFirstOtherKey = m_OtherKeys.Top();
    return true;
  }

  // An entry of "variables" begins: its record is made, its line noted.
  void StartEntry() {
    Frame& variables = m_Frames.back();
    m_iEntry = variables._iNext;
    const char* pStart = m_Read._pRead - 1;  // the parser has just read '{'
    m_iLine += static_cast<int>(std::count(m_pLineCounted, pStart, '\n'));
    m_pLineCounted = pStart;
    m_Reading._Data._Variables.emplace_back(ZYNJsonVariable{});
    EntryVariable()._iLine = m_iLine;
    m_bInEntry = true;
    m_EntryFaults.clear();
    m_iEntryFaultsDropped = 0;
  }

  // The entry ends: its name is checked, then its faults are given.
  void EndEntry(bool ibNamed) {
    const ZYNJsonVariable& variable = EntryVariable();
    if (!ibNamed) {
      AddFault(true, [&] { return std::string(": missing key \"name\""); });
    } else if (m_bNameIsString) {
      std::string_view name = variable._Name;
      if (std::any_of(name.begin(), name.end(), zyn::text::IsControlByte))
        AddFault(true, [&] {
          return std::string(
              ", key \"name\": a name cannot hold a NUL, a line break or "
              "another control character");
        });
      else if (name.find('=') != std::string_view::npos)
        AddFault(true, [&] {
          return std::string(", key \"name\": a name cannot hold '='");
        });
      else if (variable._bRecordInODT && !ZYNRecordIsValidName(name))
        AddFault(true, [&] {
          return std::string(
              ", key \"recordInODT\": the record cannot store this name "
              "(it needs printable ASCII without blanks)");
        });
    }
    FlushEntry();
  }

  // Gives the faults of the entry being read, now that its label is known.
  void FlushEntry() {
    m_bInEntry = false;
    if (m_EntryFaults.empty() && m_iEntryFaultsDropped == 0) {
      m_bNameIsString = false;
      return;
    }
    std::string label;
    if (!m_EntryFaults.empty()) {
      label = "variables[" + std::to_string(m_iEntry) + "]";
      if (m_bNameIsString) label += " (" + Quoted(EntryVariable()._Name) + ")";
      label += " at line " + std::to_string(EntryVariable()._iLine);
    }
    for (const EntryFault& fault : m_EntryFaults)
      m_Faults.Add(fault._bLabelled ? label + fault._Text : fault._Text);
    m_Faults.AddUnlisted(m_iEntryFaultsDropped);
    m_bNameIsString = false;
    m_EntryFaults.clear();
  }

  // A fault at the place being read. Inside an entry it waits for the
  // entry's end, and its text then follows the entry's label when
  // ibLabelled.
  // iMakeText() gives the text, and is called only when the fault will be
  // listed: past the limit a fault is only counted, whatever its place.
  template <typename MakeText>
  void AddFault(bool ibLabelled, MakeText iMakeText) {
    if (!m_bInEntry) {
      if (m_Faults.HasRoom())
        m_Faults.Add(iMakeText());
      else
        m_Faults.AddUnlisted(1);
      return;
    }
    if (m_Faults.HasRoom(m_EntryFaults.size()))
      m_EntryFaults.push_back(EntryFault{ibLabelled, iMakeText()});
    else
      ++m_iEntryFaultsDropped;
  }

  // ", key K" inside an entry, "key K" at the top, for the key being read.
  std::string KeyPlace() const {
    const Frame& frame = m_Frames.back();
    return std::string(frame._Role == Role::Entry ? ", " : "") + "key " +
           Quoted(frame._Key);
  }
  // The element of "forbiddenForRecord" or "globals" being read.
  std::string ElementPlace() const {
    const Frame& parent = m_Frames[m_Frames.size() - 2];
    return std::string(parent._Role == Role::Entry ? ", " : "") + "key " +
           Quoted(parent._Key) + "[" + std::to_string(m_Frames.back()._iNext) +
           "]";
  }

  // Where the container m_Frames[iDepth] is: "" for the top level, then
  // keys and [index]es, such as "variables[0].globals[1]".
  std::string Path(std::size_t iDepth) const {
    std::string path;
    for (std::size_t i = 0; i < iDepth; ++i) {
      const Frame& frame = m_Frames[i];
      if (frame._bArray)
        path += "[" + std::to_string(frame._iNext - 1) + "]";
      else
        path += (path.empty() ? "" : ".") + PathStep(frame._Key);
    }
    return path;
  }

  ZYNJsonVariable& EntryVariable() {
    return *m_Reading._Data._Variables.back();
  }

  // nlohmann's message of the syntax error, with the text it last read cut
  // as any value shown, and the place counted in the whole text when the
  // parser was not given some digits.
  std::string SyntaxFault() const {
    std::string text = WithoutExceptionName(m_SyntaxError);
    const std::string lastRead = "; last read: '";
    std::size_t start = text.find(lastRead);
    if (start != std::string::npos && text.back() == '\'') {
      start += lastRead.size();
      std::size_t end = text.find("'; expected ", start);
      if (end == std::string::npos) end = text.size() - 1;
      text.replace(
          start, end - start,
          ShownValue(std::string_view(text).substr(start, end - start)));
    }
    const std::string at = "parse error at ";
    std::size_t place = text.rfind(at, 0) == 0 ? at.size() : std::string::npos;
    std::size_t placeEnd =
        place == std::string::npos ? place : text.find(": ", place);
    if (m_bDigitsLeftOut && placeEnd != std::string::npos &&
        m_SyntaxErrorPosition > 0)
      text.replace(
          place, placeEnd - place,
          LineAndColumn(std::string_view(m_pBegin, m_SyntaxErrorPosition),
                        m_SyntaxErrorPosition - 1));
    return text;
  }

  // nlohmann's messages start with "[json.exception.NAME.ID] ".
  static std::string WithoutExceptionName(const std::string& iWhat) {
    if (!iWhat.empty() && iWhat[0] == '[') {
      std::size_t end = iWhat.find("] ");
      if (end != std::string::npos) return iWhat.substr(end + 2);
    }
    return iWhat;
  }

  // The text a number just read was written as, when it was too large for a
  // double (it stands as a 0); null for any other.
  const std::string* Overflowed() const {
    if (!m_pOverflowed || !m_Read._pNumber) return nullptr;
    auto found = m_pOverflowed->find(
        static_cast<std::size_t>(m_Read._pNumber - m_pBegin));
    return found == m_pOverflowed->end() ? nullptr : &found->second;
  }

  const char* m_pBegin;
  const std::unordered_map<std::size_t, std::string>* m_pOverflowed;
  ReadState m_Read;
  std::string m_Prefix;
  ZYNJsonDictionaryReading& m_Reading;
  ZYNJsonReportLines m_Faults;
  std::vector<Frame> m_Frames;
  OtherKeyStack m_OtherKeys;

  // The entry being read.
  bool m_bInEntry = false;
  bool m_bNameIsString = false;
  std::size_t m_iEntry = 0;
  std::vector<EntryFault> m_EntryFaults;
  std::size_t m_iEntryFaultsDropped = 0;

  // Lines counted so far, up to m_pLineCounted.
  const char* m_pLineCounted = m_pBegin;
  int m_iLine = 1;

  bool m_bSyntaxError = false;
  bool m_bDigitsLeftOut = false;  // the parser's position misses some
  std::size_t m_SyntaxErrorPosition = 0;
  std::string m_SyntaxError;
};

}  // namespace

namespace {

// Warns of each variable whose name is empty or is that of an earlier one.
void WarnOfNames(std::string_view isFileName,
                 ZYNJsonDictionaryReading& ioReading) {
  const std::string prefix =
      "json dictionary " + zyn::text::OneLineName(isFileName) + ": warning: ";
  ZYNJsonReportLines warnings(prefix, ioReading._Warnings,
                              kZYNJsonDictionaryMaxLines);
  const auto& variables = ioReading._Data._Variables;
  auto label = [&](std::size_t iIndex) {
    return "variables[" + std::to_string(iIndex) + "] (" +
           Quoted(variables[iIndex]->_Name) + ") at line " +
           std::to_string(variables[iIndex]->_iLine);
  };
  std::unordered_map<std::string_view, std::size_t> firstByName;
  firstByName.reserve(variables.size());
  for (std::size_t i = 0; i < variables.size(); ++i) {
    if (!variables[i]) continue;
    std::string_view name = variables[i]->_Name;
    if (name.empty()) {
      warnings.Add(label(i) + " has an empty name");
      continue;
    }
    if (zyn::text::HoldsHiddenCodePoint(name))
      warnings.Add(label(i) +
                   " has a name holding a bidirectional control or U+FEFF, "
                   "which can make it look like another name");
    auto [it, bFirst] = firstByName.emplace(name, i);
    if (!bFirst)
      warnings.Add(label(i) + " has the name of " + label(it->second));
  }
  warnings.Close();
}

}  // namespace

namespace {

// The numbers of iText (outside strings) too large for a double, by offset,
// each as written; *opNeutral gets iText with each of them as a 0 followed
// by blanks, so that the rest of the text keeps its lines and columns. One
// pass; only numbers with an exponent are converted.
std::unordered_map<std::size_t, std::string> OverflowingNumbers(
    std::string_view iText, std::string* opNeutral) {
  std::unordered_map<std::size_t, std::string> overflowed;
  *opNeutral = std::string(iText);
  bool bInString = false, bEscaped = false;
  for (std::size_t i = 0; i < iText.size(); ++i) {
    const char c = iText[i];
    if (bInString) {
      if (bEscaped)
        bEscaped = false;
      else if (c == '\\')
        bEscaped = true;
      else if (c == '"')
        bInString = false;
      continue;
    }
    if (c == '"') {
      bInString = true;
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) continue;
    std::size_t end = i;
    bool bExponent = false;
    while (end < iText.size() && std::strchr("0123456789+-.eE", iText[end]) &&
           iText[end] != '\0') {
      bExponent = bExponent || iText[end] == 'e' || iText[end] == 'E';
      ++end;
    }
    const std::string written(iText.substr(i, end - i));
    if (bExponent) {
      const double value = std::strtod(written.c_str(), nullptr);
      if (!std::isfinite(value)) {
        overflowed.emplace(i, written);
        (*opNeutral)[i] = '0';
        for (std::size_t j = i + 1; j < end; ++j) (*opNeutral)[j] = ' ';
      }
    }
    i = end - 1;
  }
  return overflowed;
}

// One reading of iText (its first NUL byte at iNul, or npos) into oReading;
// the numbers of iOverflowed stand there as zeros. Whether the parser
// stopped at a number too large for a double.
bool ReadOnce(
    std::string_view iText, std::size_t iNul, std::string_view isFileName,
    ZYNJsonDictionaryReading& oReading,
    const std::unordered_map<std::size_t, std::string>* ipOverflowed) {
  // Room for the entries at once, counted from the braces that could open
  // them (at most one per 16 bytes, so that a text of braces takes no more
  // than a plausible dictionary): no reallocation of a large record list.
  oReading._Data._Variables.reserve(std::min(
      static_cast<std::size_t>(std::count(iText.begin(), iText.end(), '{')),
      iText.size() / 16));
  DictionaryReader reader(iText, isFileName, oReading, ipOverflowed);
  TrackedChars first(iText.data(), reader.Read());
  TrackedChars last(iText.data() + iText.size(), reader.Read());
  json::sax_parse(first, last, &reader);
  if (!ipOverflowed && reader.NumberOverflowed()) return true;
  std::string nulFault;
  if (iNul != std::string_view::npos &&
      (!reader.SyntaxError() || reader.SyntaxErrorPosition() >= iNul))
    nulFault = "malformed JSON: parse error at " +
               LineAndColumn(std::string_view(iText.data(), iNul + 1), iNul) +
               ": a NUL byte, which JSON does not allow";
  reader.Finish(nulFault);
  return false;
}

}  // namespace

ZYNJsonDictionaryReading ZYNReadJsonDictionary(std::string_view iText,
                                               std::string_view isFileName) {
  ZYNJsonDictionaryReading reading;
  // The parser takes a NUL byte for the end of the text: it reads up to the
  // first one, which is then refused wherever it stands.
  std::size_t nul = iText.find('\0');
  std::string_view text = iText.substr(0, nul);
  if (ReadOnce(text, nul, isFileName, reading, nullptr)) {
    // A valid number too large for a double (1e999) stops the parser: read
    // again, each such number a 0 that its entry's fault names as written.
    std::string neutral;
    const auto overflowed = OverflowingNumbers(text, &neutral);
    reading = ZYNJsonDictionaryReading();
    ReadOnce(neutral, nul, isFileName, reading, &overflowed);
  }
  if (reading._Faults.empty()) WarnOfNames(isFileName, reading);
  return reading;
}
