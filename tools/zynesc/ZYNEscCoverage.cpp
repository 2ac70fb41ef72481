/*
 * Reads run logs, one JSON object a line, and sums up which variables were asked, in which states,
 * for which reasons and under which labels. A log goes through BeginLog, ReadLine for each line
 * and EndLog, or through ReadLog, which does all three; counts build up over the logs until Report
 * copies them out in sorted order. Each run gets a number that is unique over all logs, and the
 * counters compare it with the last one they saw to count once per run. A line that cannot be
 * parsed is held until the next one shows whether it was merely cut short.
 */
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

// Integer accepts signed and unsigned numbers but not 1.0, which the JSON library holds as a
// floating-point value.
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
  // Points into iRecord, so it must not be used after the record is gone or changed.
  return &*it;
}

// The value of iKey when iRecord holds it with kind ieKind; null when it
// does not hold it, or holds null (a run record of an older writer).
const Json* OptionalField(const Json& iRecord, const char* iKey, Kind ieKind) {
  const auto it = iRecord.find(iKey);
  // A value of the wrong kind counts as absent and raises no error, unlike in Field.
  if (it == iRecord.end() || !IsOfKind(*it, ieKind)) return nullptr;
  return &*it;
}

// The line parsed as one JSON object, or nullopt with oError.
std::optional<Json> ParseRecord(std::string_view iLine, std::string& oError) {
  // The last argument turns exceptions off, so a bad line gives a discarded value and good lines
  // never pay for a throw.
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
  // Valid JSON such as 42 or [1] is refused here too, and ReadLine then holds that line just as it
  // does a malformed one.
  if (!record.is_object()) {
    oError = "not a JSON object";
    return std::nullopt;
  }
  return record;
}

// The kind is tested before get_ref, which throws when the value is not a string.
bool IsRunRecord(const Json& iRecord) {
  const auto it = iRecord.find("record");
  return it != iRecord.end() && it->is_string() &&
         it->get_ref<const std::string&>() == "run";
}

// Appends iId to a state's labels once per run.
void AddLabel(std::vector<std::size_t>& ioLabels, std::int64_t& ioLastRun,
              std::int64_t iRun, std::size_t iId) {
  // Only neighbouring repeats are dropped: runs labelled 3, 3, 5, 3 leave 3, 5, 3. Labels()
  // removes the rest, so this merely keeps the list short.
  if (ioLastRun == iRun) return;
  ioLastRun = iRun;
  if (ioLabels.empty() || ioLabels.back() != iId) ioLabels.push_back(iId);
}

}  // namespace

// With both counts at zero the answer would be Inactive; Report does not meet that case, since a
// variable's entry is made by a decision that raises one of them.
ZYNEscVariableState ZYNEscStateOf(const ZYNEscVariableCoverage& iCoverage) {
  if (iCoverage._nActive && iCoverage._nInactive)
    return ZYNEscVariableState::Both;
  return iCoverage._nActive ? ZYNEscVariableState::Active
                            : ZYNEscVariableState::Inactive;
}

// An id is the name's index in _Names, so names may only be appended: removing or reordering them
// would make ids already stored point at other names.
std::size_t ZYNEscCoverage::Interned(Names& ioNames, const std::string& iName) {
  const auto it = ioNames._Ids.find(iName);
  if (it != ioNames._Ids.end()) return it->second;
  const std::size_t id = ioNames._Names.size();
  ioNames._Names.push_back(iName);
  ioNames._Ids.emplace(iName, id);
  return id;
}

bool ZYNEscCoverage::ReadLog(std::string_view iText, std::int64_t& oLine,
                             std::string& oError, std::string iName) {
  BeginLog(std::move(iName));
  while (!iText.empty()) {
    const std::size_t eol = iText.find('\n');
    const std::string_view line = iText.substr(0, eol);
    // Without a newline the rest of the text is the last line. "a\nb\n" gives "a" and "b", with no
    // empty third line.
    iText.remove_prefix(eol == std::string_view::npos ? iText.size() : eol + 1);
    // Stops at the first error without calling EndLog; what was counted before it stays counted.
    if (!ReadLine(line, oLine, oError)) return false;
  }
  EndLog();
  return true;
}

// Resets what belongs to one log. m_nRuns is deliberately not among it: were run numbers to start
// again at 0, a counter last touched by run 0 of an earlier log would miss this one.
void ZYNEscCoverage::BeginLog(std::string iName) {
  m_Campaign._Logs.push_back({std::move(iName), 0});
  m_iRun = -1;
  m_iRunLabel = 0;
  m_iLine = 0;
  m_iHeldLine = 0;
}

void ZYNEscCoverage::SkipHeldLine() {
  if (!m_iHeldLine) return;
  // The old count is tested before it goes up, so only the first skipped line of the whole
  // campaign has its log and number kept.
  if (!m_Campaign._nSkippedLines++) {
    m_Campaign._FirstSkippedLog = m_Campaign._Logs.back()._Name;
    m_Campaign._iFirstSkippedLine = m_iHeldLine;
  }
  m_iHeldLine = 0;
}

// A line still held here was the last non-empty one of the log, so it is counted as cut short and
// is no error.
void ZYNEscCoverage::EndLog() { SkipHeldLine(); }

bool ZYNEscCoverage::ReadLine(std::string_view iLine, std::int64_t& oLine,
                              std::string& oError) {
  ++m_iLine;
  // Empty lines are counted, to keep line numbers true, but do not settle a held line.
  if (iLine.empty()) return true;
  std::string fault;
  std::optional<Json> record = ParseRecord(iLine, fault);
  if (m_iHeldLine) {
    // The line held was cut short only when a whole run record follows it.
    if (!record || !IsRunRecord(*record)) {
      oLine = m_iHeldLine;
      oError = m_HeldFault;
      return false;
    }
    SkipHeldLine();
  }
  if (!record) {
    m_iHeldLine = m_iLine;
    m_HeldFault = std::move(fault);
    return true;
  }
  oLine = m_iLine;
  const Json* pKind = Field(*record, "record", Kind::String, oError);
  if (!pKind) return false;
  const std::string& kind = pKind->get_ref<const std::string&>();
  if (kind == "run") {
    const Json* pLabel = nullptr;
    // A label may be missing, but one that is there must be a string; even null is refused.
    if (record->contains("label") &&
        !(pLabel = Field(*record, "label", Kind::String, oError)))
      return false;
    // The first run gets number 0, which is why BeginLog uses -1 for "no run yet".
    m_iRun = m_nRuns++;
    ++m_Campaign._Logs.back()._nRuns;
    // Id 0 stands for a run without a label, here and in Labels(), so it must not be given to a
    // real name in m_Labels.
    m_iRunLabel =
        pLabel ? Interned(m_Labels, pLabel->get_ref<const std::string&>()) : 0;
    const Json* pHarness = OptionalField(*record, "harness", Kind::Boolean);
    const Json* pMode = OptionalField(*record, "recordMode", Kind::String);
    const Json* pCapture =
        OptionalField(*record, "recordCapture", Kind::Boolean);
    const std::string mode =
        pMode ? pMode->get_ref<const std::string&>() : std::string();
    // Each run falls in exactly one group, and the order decides: without a true "harness" it is
    // plain whatever its mode, and capture wins over replay when both are stated.
    if (!pHarness || !pHarness->get<bool>())
      ++m_Campaign._nPlain;
    else if (mode == "capture" || (pCapture && pCapture->get<bool>()))
      ++m_Campaign._nCapture;
    else if (mode == "replay")
      ++m_Campaign._nReplay;
    else
      ++m_Campaign._nHarness;
    if (const Json* pTime = OptionalField(*record, "time", Kind::String)) {
      const std::string& time = pTime->get_ref<const std::string&>();
      // Times are compared as text, which follows the clock only if they share one fixed-width
      // format, largest unit first. The first time needs the empty test, as an empty string sorts
      // before any other.
      if (m_Campaign._FirstTime.empty() || time < m_Campaign._FirstTime)
        m_Campaign._FirstTime = time;
      if (time > m_Campaign._LastTime) m_Campaign._LastTime = time;
    }
    return true;
  }
  if (kind != "dictionary" && kind != "decision") return true;  // later kind
  if (m_iRun < 0) {
    oError = "a " + kind + " record before any run record";
    return false;
  }
  const Json* pDico = Field(*record, "dictionary", Kind::String, oError);
  if (!pDico) return false;
  if (kind == "dictionary") {
    DictionaryCounts& dico =
        m_Dictionaries[pDico->get_ref<const std::string&>()];
    // A dictionary recorded twice in one run still counts as loaded by one run.
    if (dico._iLastRun != m_iRun) {
      dico._iLastRun = m_iRun;
      ++dico._nLoadedBy;
    }
    return true;
  }
  const Json* pVariable = Field(*record, "variable", Kind::String, oError);
  const Json* pStatus =
      pVariable ? Field(*record, "status", Kind::Integer, oError) : nullptr;
  const Json* pReason =
      pStatus ? Field(*record, "reason", Kind::String, oError) : nullptr;
  // The override is required to be a boolean, but its value is not used. All fields are checked
  // before the lookup below, so a refused line creates no entry.
  if (!pReason || !Field(*record, "override", Kind::Boolean, oError))
    return false;
  VariableCounts& counts =
      m_Dictionaries[pDico->get_ref<const std::string&>()]
          ._Variables[pVariable->get_ref<const std::string&>()];
  // _nRuns counts runs while the active and inactive counts are of decisions: five questions in
  // one run give 1 and a total of 5.
  if (counts._iLastRun != m_iRun) {
    counts._iLastRun = m_iRun;
    ++counts._nRuns;
  }
  // An unsigned status: "status":-0 or a value past 64 bits still decides.
  const bool bActive = pStatus->is_number_unsigned()
                           ? pStatus->get<std::uint64_t>() != 0
                           : pStatus->get<std::int64_t>() != 0;
  if (bActive) {
    ++counts._nActive;
    AddLabel(counts._ActiveLabels, counts._iLastActiveRun, m_iRun, m_iRunLabel);
  } else {
    ++counts._nInactive;
    AddLabel(counts._InactiveLabels, counts._iLastInactiveRun, m_iRun,
             m_iRunLabel);
  }
  const std::size_t reason =
      Interned(m_Reasons, pReason->get_ref<const std::string&>());
  // Keeps each reason once per variable, however many decisions gave it.
  if (std::find(counts._Reasons.begin(), counts._Reasons.end(), reason) ==
      counts._Reasons.end())
    counts._Reasons.push_back(reason);
  return true;
}

// Creates the dictionary's entry when no log mentioned it, so it shows up in the report with all
// its variables never asked. A second call replaces the list.
void ZYNEscCoverage::SetDictionaryVariables(
    const std::string& iName, const std::vector<std::string>& iVariables) {
  m_Dictionaries[iName]._Known = iVariables;
}

// Takes the ids by value because it sorts them and drops repeats. Names are then sorted again,
// since ids follow the order of first appearance and not the alphabet.
ZYNEscRunLabels ZYNEscCoverage::Labels(std::vector<std::size_t> iIds) const {
  std::sort(iIds.begin(), iIds.end());
  iIds.erase(std::unique(iIds.begin(), iIds.end()), iIds.end());
  ZYNEscRunLabels labels;
  for (std::size_t id : iIds) {
    if (id == 0)
      labels._bUnlabelled = true;
    else
      labels._Names.push_back(m_Labels._Names[id]);
  }
  std::sort(labels._Names.begin(), labels._Names.end());
  return labels;
}

ZYNEscCoverageReport ZYNEscCoverage::Report() const {
  ZYNEscCoverageReport report;
  report._nLogs = static_cast<std::int64_t>(m_Campaign._Logs.size());
  report._nRuns = m_nRuns;
  report._Campaign = m_Campaign;
  for (const auto& [name, counts] : m_Dictionaries) {
    ZYNEscDictionaryCoverage dico;
    dico._Name = name;
    dico._nLoadedBy = counts._nLoadedBy;
    for (const auto& [variable, varCounts] : counts._Variables) {
      ZYNEscVariableCoverage coverage;
      coverage._nRuns = varCounts._nRuns;
      coverage._nActive = varCounts._nActive;
      coverage._nInactive = varCounts._nInactive;
      for (std::size_t id : varCounts._Reasons)
        coverage._Reasons.push_back(m_Reasons._Names[id]);
      std::sort(coverage._Reasons.begin(), coverage._Reasons.end());
      coverage._ActiveLabels = Labels(varCounts._ActiveLabels);
      coverage._InactiveLabels = Labels(varCounts._InactiveLabels);
      // The increment applies to whichever counter the condition picks. It must come before
      // coverage is moved from below.
      ++(ZYNEscStateOf(coverage) == ZYNEscVariableState::Both
             ? dico._nBothStates
             : dico._nOneState);
      dico._Asked.emplace_back(variable, std::move(coverage));
    }
    std::sort(
        dico._Asked.begin(), dico._Asked.end(),
        [](const auto& iA, const auto& iB) { return iA.first < iB.first; });
    // Without a known list _NeverAsked is left unset, which differs from an empty list, where
    // every known variable was asked. Knowing a, b, b, c with only a asked gives b, c.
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
