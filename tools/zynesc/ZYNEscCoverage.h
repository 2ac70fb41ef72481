// What a campaign of runs decided, read from their decision logs (the JSON
// Lines that the library appends to ZYN_DECISION_LOG at the end of each
// run): per dictionary and variable, the runs that asked it, how many
// decisions found it active and inactive, and the reasons seen. Free of the
// library, so that tests and benchmarks drive it on texts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One variable of one dictionary, over every run read.
struct ZYNEscVariableCoverage {
  int _nRuns = 0;                     // runs with a decision on it
  int _nActive = 0;                   // decisions with a non-zero status
  int _nInactive = 0;                 // decisions with status 0
  std::vector<std::string> _Reasons;  // sorted, each once
};

// One dictionary, over every run read.
struct ZYNEscDictionaryCoverage {
  std::string _Name;
  int _nLoadedBy = 0;  // runs that loaded it
  // The variables asked, sorted by name (bytewise).
  std::vector<std::pair<std::string, ZYNEscVariableCoverage>> _Asked;
  // The variables of the dictionary no run asked, sorted by name; nullopt
  // when the dictionary's variables were not given (--dictionaries).
  std::optional<std::vector<std::string>> _NeverAsked;
  int _nBothStates = 0;  // asked variables seen active and inactive
  int _nOneState = 0;    // asked variables seen in one state only
};

// The whole report, dictionaries sorted by name.
struct ZYNEscCoverageReport {
  int _nLogs = 0;
  int _nRuns = 0;
  std::vector<ZYNEscDictionaryCoverage> _Dictionaries;
};

class ZYNEscCoverage {
 public:
  // Reads one log's text, the records of each run following its run
  // record. Linear in the text. On a line that is not a record of the log
  // (malformed JSON, a missing or mistyped key, a record before any run
  // record) returns false with the line's number (from 1) and what is wrong;
  // the records before it are kept.
  bool ReadLog(std::string_view iText, int& oLine, std::string& oError);

  // The variables dictionary iName holds, for the never-asked list: the
  // dictionary is reported even when no run loaded it.
  void SetDictionaryVariables(const std::string& iName,
                              const std::vector<std::string>& iVariables);

  // The report of everything read so far. Sorts: O(V log V) in the
  // variables.
  ZYNEscCoverageReport Report() const;

 private:
  struct VariableCounts {
    int _nRuns = 0;
    int _nActive = 0;
    int _nInactive = 0;
    int _iLastRun = -1;                   // the last run counted in _nRuns
    std::vector<std::uint16_t> _Reasons;  // ids in m_ReasonNames
  };
  struct DictionaryCounts {
    int _nLoadedBy = 0;
    int _iLastRun = -1;
    std::unordered_map<std::string, VariableCounts> _Variables;
    std::optional<std::vector<std::string>> _Known;
  };

  DictionaryCounts& Dictionary(const std::string& iName);
  std::uint16_t ReasonId(const std::string& iReason);

  std::unordered_map<std::string, DictionaryCounts> m_Dictionaries;
  std::unordered_map<std::string, std::uint16_t> m_ReasonIds;
  std::vector<std::string> m_ReasonNames;
  int m_nLogs = 0;
  int m_nRuns = 0;
};
