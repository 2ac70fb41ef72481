#include "ZYNEscCoverage.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

enum class Kind { String, Integer, Boolean };

const char* KindName(Kind ieKind) {
  switch (ieKind) {
    case Kind::String:
      return "a string";
    case Kind::Integer:
      return "an integer";
    case Kind::Boolean:
      return "true or false";
  }
  return "";
}

bool IsOfKind(const Json& iValue, Kind ieKind) {
  switch (ieKind) {
    case Kind::String:
      return iValue.is_string();
    case Kind::Integer:
      return iValue.is_number_integer();
    case Kind::Boolean:
      return iValue.is_boolean();
  }
  return false;
}

// The value of iKey in iRecord when it is of kind ieKind; null with oError
// set otherwise.
const Json* Field(const Json& iRecord, const char* iKey, Kind ieKind,
                  std::string& oError) {
  const auto it = iRecord.find(iKey);
  if (it == iRecord.end()) {
    oError = std::string("missing key \"") + iKey + "\"";
    return nullptr;
  }
  if (!IsOfKind(*it, ieKind)) {
    oError = std::string("key \"") + iKey + "\": expected " + KindName(ieKind);
    return nullptr;
  }
  return &*it;
}

// The line parsed as one JSON object, or nullopt with oError.
std::optional<Json> ParseRecord(std::string_view iLine, std::string& oError) {
  Json record = Json::parse(iLine.begin(), iLine.end(), nullptr, false);
  if (record.is_discarded()) {
    // Parsed again only to learn where it failed.
    try {
      [[maybe_unused]] const Json ignored =
          Json::parse(iLine.begin(), iLine.end());
    } catch (const Json::parse_error& iError) {
      oError = "malformed JSON at byte " + std::to_string(iError.byte);
      return std::nullopt;
    } catch (const Json::exception&) {
      // A number too large for a double (out_of_range) is no syntax error.
      oError = "malformed JSON: a number out of range";
      return std::nullopt;
    }
    oError = "malformed JSON";
    return std::nullopt;
  }
  if (!record.is_object()) {
    oError = "not a JSON object";
    return std::nullopt;
  }
  return record;
}

}  // namespace

ZYNEscCoverage::DictionaryCounts& ZYNEscCoverage::Dictionary(
    const std::string& iName) {
  return m_Dictionaries[iName];
}

std::uint16_t ZYNEscCoverage::ReasonId(const std::string& iReason) {
  const auto it = m_ReasonIds.find(iReason);
  if (it != m_ReasonIds.end()) return it->second;
  const auto id = static_cast<std::uint16_t>(m_ReasonNames.size());
  m_ReasonNames.push_back(iReason);
  m_ReasonIds.emplace(iReason, id);
  return id;
}

bool ZYNEscCoverage::ReadLog(std::string_view iText, int& oLine,
                             std::string& oError) {
  ++m_nLogs;
  // The run the records belong to: none until the log's first run record.
  int iRun = -1;
  int iLine = 0;
  while (!iText.empty()) {
    ++iLine;
    const std::size_t eol = iText.find('\n');
    const std::string_view line = iText.substr(0, eol);
    iText.remove_prefix(eol == std::string_view::npos ? iText.size() : eol + 1);
    if (line.empty()) continue;
    oLine = iLine;
    const std::optional<Json> record = ParseRecord(line, oError);
    if (!record) return false;
    const Json* pKind = Field(*record, "record", Kind::String, oError);
    if (!pKind) return false;
    const std::string& kind = pKind->get_ref<const std::string&>();
    if (kind == "run") {
      iRun = m_nRuns++;
      continue;
    }
    if (kind != "dictionary" && kind != "decision") continue;  // a later kind
    if (iRun < 0) {
      oError = "a " + kind + " record before any run record";
      return false;
    }
    const Json* pDico = Field(*record, "dictionary", Kind::String, oError);
    if (!pDico) return false;
    if (kind == "dictionary") {
      DictionaryCounts& dico = Dictionary(pDico->get_ref<const std::string&>());
      if (dico._iLastRun != iRun) {
        dico._iLastRun = iRun;
        ++dico._nLoadedBy;
      }
      continue;
    }
    const Json* pVariable = Field(*record, "variable", Kind::String, oError);
    const Json* pStatus =
        pVariable ? Field(*record, "status", Kind::Integer, oError) : nullptr;
    const Json* pReason =
        pStatus ? Field(*record, "reason", Kind::String, oError) : nullptr;
    if (!pReason || !Field(*record, "override", Kind::Boolean, oError))
      return false;
    VariableCounts& counts =
        Dictionary(pDico->get_ref<const std::string&>())
            ._Variables[pVariable->get_ref<const std::string&>()];
    if (counts._iLastRun != iRun) {
      counts._iLastRun = iRun;
      ++counts._nRuns;
    }
    ++(pStatus->get<long long>() != 0 ? counts._nActive : counts._nInactive);
    const std::uint16_t reason =
        ReasonId(pReason->get_ref<const std::string&>());
    if (std::find(counts._Reasons.begin(), counts._Reasons.end(), reason) ==
        counts._Reasons.end())
      counts._Reasons.push_back(reason);
  }
  return true;
}

void ZYNEscCoverage::SetDictionaryVariables(
    const std::string& iName, const std::vector<std::string>& iVariables) {
  Dictionary(iName)._Known = iVariables;
}

ZYNEscCoverageReport ZYNEscCoverage::Report() const {
  ZYNEscCoverageReport report;
  report._nLogs = m_nLogs;
  report._nRuns = m_nRuns;
  for (const auto& [name, counts] : m_Dictionaries) {
    ZYNEscDictionaryCoverage dico;
    dico._Name = name;
    dico._nLoadedBy = counts._nLoadedBy;
    for (const auto& [variable, varCounts] : counts._Variables) {
      ZYNEscVariableCoverage coverage{
          varCounts._nRuns, varCounts._nActive, varCounts._nInactive, {}};
      for (std::uint16_t id : varCounts._Reasons)
        coverage._Reasons.push_back(m_ReasonNames[id]);
      std::sort(coverage._Reasons.begin(), coverage._Reasons.end());
      ++(coverage._nActive && coverage._nInactive ? dico._nBothStates
                                                  : dico._nOneState);
      dico._Asked.emplace_back(variable, std::move(coverage));
    }
    std::sort(
        dico._Asked.begin(), dico._Asked.end(),
        [](const auto& iA, const auto& iB) { return iA.first < iB.first; });
    if (counts._Known) {
      std::vector<std::string> never;
      for (const std::string& variable : *counts._Known)
        if (!counts._Variables.count(variable)) never.push_back(variable);
      std::sort(never.begin(), never.end());
      never.erase(std::unique(never.begin(), never.end()), never.end());
      dico._NeverAsked = std::move(never);
    }
    report._Dictionaries.push_back(std::move(dico));
  }
  std::sort(report._Dictionaries.begin(), report._Dictionaries.end(),
            [](const auto& iA, const auto& iB) { return iA._Name < iB._Name; });
  return report;
}
