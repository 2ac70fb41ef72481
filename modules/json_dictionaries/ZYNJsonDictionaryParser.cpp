#include "ZYNJsonDictionaryParser.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using nlohmann::json;

// A refusal: where it was found and what is wrong.
struct Refusal {
  std::string _Text;
};

std::string Describe(const json& iValue) {
  switch (iValue.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "an integer";
    case json::value_t::number_float:
      return "a number with a fraction or exponent";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    default:
      return "a value of another kind";
  }
}

[[noreturn]] void Refuse(const std::string& iWhere, const std::string& iWhat) {
  throw Refusal{iWhere.empty() ? iWhat : iWhere + ": " + iWhat};
}

int ReadInt32(const json& iValue, const std::string& iWhere) {
  if (iValue.is_number_integer()) {
    if (iValue.is_number_unsigned()) {
      auto value = iValue.get<std::uint64_t>();
      if (value <=
          static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return static_cast<int>(value);
    } else {
      auto value = iValue.get<std::int64_t>();
      if (value >= std::numeric_limits<std::int32_t>::min() &&
          value <= std::numeric_limits<std::int32_t>::max())
        return static_cast<int>(value);
    }
    Refuse(iWhere, "expected a 32-bit integer, got " + iValue.dump() +
                       " (out of range)");
  }
  Refuse(iWhere, "expected a 32-bit integer, got " + Describe(iValue));
}

std::string ReadString(const json& iValue, const std::string& iWhere) {
  if (!iValue.is_string())
    Refuse(iWhere, "expected a string, got " + Describe(iValue));
  return iValue.get<std::string>();
}

std::vector<std::string> ReadStrings(const json& iValue,
                                     const std::string& iWhere) {
  if (!iValue.is_array())
    Refuse(iWhere, "expected an array of strings, got " + Describe(iValue));
  std::vector<std::string> result;
  for (size_t i = 0; i < iValue.size(); ++i)
    result.push_back(
        ReadString(iValue[i], iWhere + "[" + std::to_string(i) + "]"));
  return result;
}

std::string KeyPlace(const std::string& iEntry, const std::string& iKey) {
  return (iEntry.empty() ? std::string() : iEntry + ", ") + "key " +
         json(iKey).dump();
}

ZYNJsonVariable ReadVariable(const json& iEntry, const std::string& iWhere) {
  if (!iEntry.is_object())
    Refuse(iWhere, "expected an object or null, got " + Describe(iEntry));
  ZYNJsonVariable variable;
  auto name = iEntry.find("name");
  if (name == iEntry.end()) Refuse(iWhere, "missing key \"name\"");
  variable._Name = ReadString(*name, KeyPlace(iWhere, "name"));
  // From here on the entry is named too.
  std::string entry = iWhere + " (" + json(variable._Name).dump() + ")";
  for (const auto& [key, value] : iEntry.items()) {
    std::string place = KeyPlace(entry, key);
    if (key == "name") {
      continue;
    } else if (key == "annotation") {
      variable._Annotation = ReadString(value, place);
    } else if (key == "level") {
      variable._iLevel = ReadInt32(value, place);
    } else if (key == "subLevel") {
      variable._iSubLevel = ReadInt32(value, place);
    } else if (key == "globals") {
      variable._Globals = ReadStrings(value, place);
    } else if (key == "recordInODT") {
      if (!value.is_boolean())
        Refuse(place, "expected true or false, got " + Describe(value));
      variable._bRecordInODT = value.get<bool>();
    } else {
      Refuse(entry, "unknown key " + json(key).dump());
    }
  }
  return variable;
}

ZYNJsonDictionaryData ReadDictionary(const json& iTop) {
  if (!iTop.is_object())
    Refuse("", "the top level must be an object, got " + Describe(iTop));
  ZYNJsonDictionaryData data;
  for (const auto& [key, value] : iTop.items()) {
    std::string place = KeyPlace("", key);
    if (key == "deactivationLimit") {
      data._iDeactivationLimit = ReadInt32(value, place);
    } else if (key == "forbiddenForRecord") {
      data._ForbiddenForRecord = ReadStrings(value, place);
    } else if (key == "variables") {
      if (!value.is_array())
        Refuse(place, "expected an array, got " + Describe(value));
      for (size_t i = 0; i < value.size(); ++i) {
        const json& entry = value[i];
        if (entry.is_null())
          data._Variables.emplace_back(std::nullopt);
        else
          data._Variables.emplace_back(
              ReadVariable(entry, "variables[" + std::to_string(i) + "]"));
      }
    } else {
      Refuse("", "unknown key " + json(key).dump());
    }
  }
  return data;
}

// Refuses a key met twice in one object while the text is parsed: the
// parsed value would keep only the last one and silently drop the others.
// Follows the containers the parser enters, to name the object.
class DuplicateKeyCheck {
 public:
  bool operator()(int, json::parse_event_t iEvent, const json& iParsed) {
    switch (iEvent) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        EnterElement();
        m_Frames.emplace_back();
        m_Frames.back()._bArray = iEvent == json::parse_event_t::array_start;
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        m_Frames.pop_back();
        break;
      case json::parse_event_t::key: {
        Frame& frame = m_Frames.back();
        frame._Key = iParsed.get<std::string>();
        if (!frame._Keys.insert(frame._Key).second)
          Refuse(Path(m_Frames.size() - 1),
                 "duplicate key " + json(frame._Key).dump());
        break;
      }
      case json::parse_event_t::value:
        EnterElement();
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool _bArray = false;
    std::string _Key;        // object: the key of the member being read
    std::size_t _iNext = 0;  // array: the index of the next element
    std::set<std::string> _Keys;
  };

  void EnterElement() {
    if (!m_Frames.empty() && m_Frames.back()._bArray) ++m_Frames.back()._iNext;
  }
  // Where the container m_Frames[iDepth] is, as the refusals name places:
  // "" for the top level, then keys and [index]es, such as "variables[0]".
  std::string Path(std::size_t iDepth) const {
    std::string path;
    for (std::size_t i = 0; i < iDepth; ++i) {
      const Frame& frame = m_Frames[i];
      if (frame._bArray)
        path += "[" + std::to_string(frame._iNext - 1) + "]";
      else
        path += (path.empty() ? "" : ".") + frame._Key;
    }
    return path;
  }

  std::vector<Frame> m_Frames;
};

// nlohmann's messages start with "[json.exception.NAME.ID] ".
std::string ParseErrorText(const char* iWhat) {
  std::string text = iWhat;
  if (!text.empty() && text[0] == '[') {
    size_t end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

}  // namespace

ZYNJsonDictionaryParse ZYNParseJsonDictionary(std::string_view iText,
                                              std::string_view isFileName) {
  std::string prefix = "json dictionary " + std::string(isFileName) + ": ";
  json top;
  try {
    top = json::parse(iText.begin(), iText.end(), DuplicateKeyCheck());
  } catch (const json::exception& e) {
    return prefix + "malformed JSON: " + ParseErrorText(e.what());
  } catch (const Refusal& e) {
    return prefix + e._Text;
  }
  try {
    return ReadDictionary(top);
  } catch (const Refusal& e) {
    return prefix + e._Text;
  } catch (const json::exception& e) {
    return prefix + ParseErrorText(e.what());
  }
}
