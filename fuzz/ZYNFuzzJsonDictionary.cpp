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
      variables.push_back(nullptr);
      continue;
    }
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
  for (size_t i = 0; i < iA._Variables.size(); ++i) {
    const auto& a = iA._Variables[i];
    const auto& b = iB._Variables[i];
    if (a.has_value() != b.has_value()) return false;
    if (a && !SameVariable(*a, *b)) return false;
  }
  return true;
}

}  // namespace

namespace zynfuzz {

int JsonDictionary(const std::uint8_t* ipData, std::size_t iSize) {
  std::string_view text(reinterpret_cast<const char*>(ipData), iSize);
  ZYNJsonDictionaryParse parsed = ZYNParseJsonDictionary(text, kFileName);
  if (const auto* pError = std::get_if<std::string>(&parsed)) {
    const std::string prefix = "json dictionary " + std::string(kFileName);
    ZYN_FUZZ_CHECK(pError->compare(0, prefix.size() + 2, prefix + ": ") == 0);
    ZYN_FUZZ_CHECK(pError->size() > prefix.size() + 2);
    ZYN_FUZZ_CHECK(pError->find_first_of("\r\n") == std::string::npos);
    return 0;
  }
  const auto& data = std::get<ZYNJsonDictionaryData>(parsed);
  for (const auto& variable : data._Variables)
    ZYN_FUZZ_CHECK(!variable || variable->_Name.size() <= iSize);
  ZYNJsonDictionaryParse again = ZYNParseJsonDictionary(Write(data), kFileName);
  const auto* pAgain = std::get_if<ZYNJsonDictionaryData>(&again);
  ZYN_FUZZ_CHECK(pAgain != nullptr);
  ZYN_FUZZ_CHECK(SameData(data, *pAgain));
  return 0;
}

}  // namespace zynfuzz
