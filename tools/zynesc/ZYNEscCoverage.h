// What a campaign of runs decided, read from their decision logs (the JSON
// Lines that the library appends to ZYN_DECISION_LOG at the end of each
// run): per dictionary and variable, the runs that asked it, how many
// decisions found it active and inactive, the reasons seen and the labels
// (ZYN_RUN_LABEL) of the runs that saw each state; and of the campaign, the
// logs read, the runs by kind and the first and last run's time. Free of the
// library, so that tests and benchmarks drive it on texts. Every count is 64
// bits wide: no campaign wraps one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The labels of the runs that saw a variable in one state.
struct ZYNEscRunLabels {
  std::vector<std::string> _Names;  // sorted, each once
  bool _bUnlabelled = false;        // a run without a label saw it too
};

// One variable of one dictionary, over every run read.
struct ZYNEscVariableCoverage {
  std::int64_t _nRuns = 0;            // runs with a decision on it
  std::int64_t _nActive = 0;          // decisions with a non-zero status
  std::int64_t _nInactive = 0;        // decisions with status 0
  std::vector<std::string> _Reasons;  // sorted, each once
  ZYNEscRunLabels _ActiveLabels;      // runs that found it active
  ZYNEscRunLabels _InactiveLabels;    // runs that found it inactive
};

// What a campaign made of a variable.
enum class ZYNEscVariableState { Never, Active, Inactive, Both };

// The state of an asked variable (never Never).
ZYNEscVariableState ZYNEscStateOf(const ZYNEscVariableCoverage& iCoverage);

// One dictionary, over every run read.
struct ZYNEscDictionaryCoverage {
  std::string _Name;
  std::int64_t _nLoadedBy = 0;  // runs that loaded it
  // The variables asked, sorted by name (bytewise).
  std::vector<std::pair<std::string, ZYNEscVariableCoverage>> _Asked;
  // The variables of the dictionary no run asked, sorted by name; nullopt
  // when the dictionary's variables were not given (--dictionaries).
  std::optional<std::vector<std::string>> _NeverAsked;
  std::int64_t _nBothStates = 0;  // asked variables seen active and inactive
  std::int64_t _nOneState = 0;    // asked variables seen in one state only
};

// One log read, as named, and the runs it held.
struct ZYNEscLogRead {
  std::string _Name;
  std::int64_t _nRuns = 0;
};

// The campaign as a whole: its logs and its runs by kind. A run's kind: a
// capture or a replay when the record service was on under the harness, a
// harness run otherwise under it, plain without it.
struct ZYNEscCampaignRuns {
  std::vector<ZYNEscLogRead> _Logs;  // in the order read
  std::int64_t _nPlain = 0;
  std::int64_t _nHarness = 0;
  std::int64_t _nCapture = 0;
  std::int64_t _nReplay = 0;
  // The earliest and latest "time" of the run records (UTC, as written);
  // empty when no run record held one.
  std::string _FirstTime;
  std::string _LastTime;
  // Lines passed over because a run was cut short while appending them: a
  // log's last line, or a line followed by a run record, that is no whole
  // JSON object. The first one's log and line, when there is one.
  std::int64_t _nSkippedLines = 0;
  std::string _FirstSkippedLog;
  std::int64_t _iFirstSkippedLine = 0;
};

// What changed from a baseline campaign to this one for one variable: lost
// (from both states to one, or from asked to never asked) or new (asked
// for the first time, or in both states for the first time).
struct ZYNEscCoverageChange {
  std::string _Dictionary;
  std::string _Variable;
  ZYNEscVariableState _eBefore = ZYNEscVariableState::Never;
  ZYNEscVariableState _eNow = ZYNEscVariableState::Never;
  bool _bLost = false;
};

// This campaign against a baseline.
struct ZYNEscBaselineComparison {
  std::int64_t _nRuns = 0;
  ZYNEscCampaignRuns _Campaign;
  // The lost ones first, then the new ones, each sorted by dictionary and
  // variable.
  std::vector<ZYNEscCoverageChange> _Changes;
  std::int64_t _nLost = 0;
  std::int64_t _nNew = 0;
};

// The whole report, dictionaries sorted by name.
struct ZYNEscCoverageReport {
  std::int64_t _nLogs = 0;
  std::int64_t _nRuns = 0;
  ZYNEscCampaignRuns _Campaign;
  std::vector<ZYNEscDictionaryCoverage> _Dictionaries;
  std::optional<ZYNEscBaselineComparison> _Baseline;  // with --baseline
};

class ZYNEscCoverage {
 public:
  // Reads one log's text, the records of each run following its run
  // record, as BeginLog, ReadLine per line and EndLog do. Linear in the
  // text.
  bool ReadLog(std::string_view iText, std::int64_t& oLine, std::string& oError,
               std::string iName = {});

  // Starts a log, named iName in the report.
  void BeginLog(std::string iName);

  // Reads the next line of the log begun (without its '\n'). On a line that
  // is not a record of the log (malformed JSON, a missing or mistyped key, a
  // record before any run record) returns false with the line's number
  // (from 1) and what is wrong; the records before it are kept. A line that
  // is not a whole JSON object is held until the next one: when that is a
  // whole run record, it was cut short by a run that ended while appending
  // and is passed over (counted); otherwise it is the fault, named on that
  // call. Costs one parse of the line.
  bool ReadLine(std::string_view iLine, std::int64_t& oLine,
                std::string& oError);

  // Ends the log begun: a line held is its last one, passed over (counted).
  void EndLog();

  // The variables dictionary iName holds, for the never-asked list: the
  // dictionary is reported even when no run loaded it.
  void SetDictionaryVariables(const std::string& iName,
                              const std::vector<std::string>& iVariables);

  // The report of everything read so far. Sorts: O(V log V) in the
  // variables, and the labels of each.
  ZYNEscCoverageReport Report() const;

 private:
  // Labels are numbered from 1 in m_Labels; 0 is a run without one. A
  // state's list gets a run's label once per run, so it stays small when
  // many runs share their label.
  struct VariableCounts {
    std::int64_t _nRuns = 0;
    std::int64_t _nActive = 0;
    std::int64_t _nInactive = 0;
    std::int64_t _iLastRun = -1;          // the last run counted in _nRuns
    std::int64_t _iLastActiveRun = -1;    // the last run in _ActiveLabels
    std::int64_t _iLastInactiveRun = -1;  // the last run in _InactiveLabels
    std::vector<std::size_t> _Reasons;    // ids in m_Reasons
    std::vector<std::size_t> _ActiveLabels;
    std::vector<std::size_t> _InactiveLabels;
  };
  struct DictionaryCounts {
    std::int64_t _nLoadedBy = 0;
    std::int64_t _iLastRun = -1;
    std::unordered_map<std::string, VariableCounts> _Variables;
    std::optional<std::vector<std::string>> _Known;
  };

  bool ReadRecord(std::string_view iLine, std::string& oError);
  void SkipHeldLine();
  // Texts seen many times, each kept once and numbered in order.
  struct Names {
    std::unordered_map<std::string, std::size_t> _Ids;
    std::vector<std::string> _Names;
  };
  static std::size_t Interned(Names& ioNames, const std::string& iName);
  ZYNEscRunLabels Labels(std::vector<std::size_t> iIds) const;

  std::unordered_map<std::string, DictionaryCounts> m_Dictionaries;
  Names m_Reasons;
  Names m_Labels{{}, {""}};
  ZYNEscCampaignRuns m_Campaign;
  std::int64_t m_nRuns = 0;
  // The log being read: the run its records belong to (-1 before its first
  // run record), its run's label, its line count, and the line held.
  std::int64_t m_iRun = -1;
  std::size_t m_iRunLabel = 0;
  std::int64_t m_iLine = 0;
  std::int64_t m_iHeldLine = 0;  // 0: none
  std::string m_HeldFault;
};
