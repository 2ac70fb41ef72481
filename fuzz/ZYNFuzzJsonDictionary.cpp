// Fuzz target: the JSON dictionary reader.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ZYNFuzzTargets.h"
#include "ZYNJsonDictionaryParser.h"

namespace {

using nlohmann::json;

constexpr std::string_view kFileName = "/fuzz/D.json";

// The dictionary written back with every key.
std::string Write(const ZYNJsonDictionaryData& iData) {
  json variables = json::array();
  for (const auto& variable : iData._Variables) {
    if (!variable) {
      // An empty entry is written as null to keep its place, since SameData compares the lists
      // index by index.
      variables.push_back(nullptr);
      continue;
    }
    // Each inner list is a pair that starts with a string, so the library builds an object here
    // and not an array of arrays.
    variables.push_back({{"name", variable->_Name},
                         {"annotation", variable->_Annotation},
                         {"level", variable->_iLevel},
                         {"subLevel", variable->_iSubLevel},
                         {"globals", variable->_Globals},
                         {"recordInODT", variable->_bRecordInODT}});
  }
  json top = {{"deactivationLimit", iData._iDeactivationLimit},
              {"forbiddenForRecord", iData._ForbiddenForRecord},
              {"variables", variables}};
  // dump() throws on text that is not valid UTF-8, so the strings taken from the reader must be
  // valid.
  return top.dump();
}

bool SameVariable(const ZYNJsonVariable& iA, const ZYNJsonVariable& iB) {
  return iA._Name == iB._Name && iA._Annotation == iB._Annotation &&
         iA._iLevel == iB._iLevel && iA._iSubLevel == iB._iSubLevel &&
         iA._Globals == iB._Globals && iA._bRecordInODT == iB._bRecordInODT;
}

bool SameData(const ZYNJsonDictionaryData& iA,
              const ZYNJsonDictionaryData& iB) {
  if (iA._iDeactivationLimit != iB._iDeactivationLimit ||
      iA._ForbiddenForRecord != iB._ForbiddenForRecord ||
      iA._Variables.size() != iB._Variables.size())
    return false;
  // The sizes are equal by now, so one index serves both lists.
  for (size_t i = 0; i < iA._Variables.size(); ++i) {
    const auto& a = iA._Variables[i];
    const auto& b = iB._Variables[i];
    // Past this line both entries are filled or both are empty, so testing a alone is enough
    // before both are dereferenced.
    if (a.has_value() != b.has_value()) return false;
    if (a && !SameVariable(*a, *b)) return false;
  }
  return true;
}

}  // namespace

namespace zynfuzz {

// Returns 0 for refused and accepted input alike; a broken property ends in CheckFailed, which
// does not return.
int JsonDictionary(const std::uint8_t* ipData, std::size_t iSize) {
  std::string_view text(reinterpret_cast<const char*>(ipData), iSize);
  ZYNJsonDictionaryReading read = ZYNReadJsonDictionary(text, kFileName);
  // Every fault and warning is one line naming the file, at most the limit
  // of them, the last one alone counting the others.
  const std::string prefix = "json dictionary " + std::string(kFileName) + ": ";
  for (const std::vector<std::string>* pLines :
       {&read._Faults, &read._Warnings}) {
    ZYN_FUZZ_CHECK(pLines->size() <= kZYNJsonDictionaryMaxLines + 1);
    for (std::size_t i = 0; i < pLines->size(); ++i) {
      const std::string& line = (*pLines)[i];
      // The explicit length 3 puts the zero byte into the searched set; without it the view would
      // stop before that byte.
      ZYN_FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) ==
                     std::string::npos);
      if (i == kZYNJsonDictionaryMaxLines)
        ZYN_FUZZ_CHECK(line.compare(0, 8, "... and ") == 0);
      else
        ZYN_FUZZ_CHECK(line.compare(0, prefix.size(), prefix) == 0 &&
                       line.size() > prefix.size());
    }
  }
  // Only faults end the check here: a text read with warnings still goes through the round trip.
  if (!read._Faults.empty()) return 0;
  const ZYNJsonDictionaryData& data = read._Data;
  for (const auto& variable : data._Variables)
    ZYN_FUZZ_CHECK(!variable || variable->_Name.size() <= iSize);
  ZYNJsonDictionaryReading again =
      ZYNReadJsonDictionary(Write(data), kFileName);
  ZYN_FUZZ_CHECK(again._Faults.empty());
  // Only the data is compared, so the second reading may give other warnings than the first.
  ZYN_FUZZ_CHECK(SameData(data, again._Data));
  return 0;
}

}  // namespace zynfuzz
