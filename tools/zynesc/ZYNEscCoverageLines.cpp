#include "ZYNEscCoverageLines.h"

#include <nlohmann/json.hpp>

#include "ZYNEscCommandLine.h"
#include "ZYNEscCounted.h"

namespace {

using OrderedJson = nlohmann::ordered_json;

std::string Dumped(const OrderedJson& iObject) {
  return iObject.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace

std::string ZYNEscCoverageSummaryText(const ZYNEscDictionaryCoverage& iDico) {
  std::string summary =
      "loaded by " + ZYNEscCounted(iDico._nLoadedBy, "run", "runs") + ", " +
      std::to_string(iDico._Asked.size()) + " asked, " +
      std::to_string(iDico._nBothStates) + " in both states, " +
      std::to_string(iDico._nOneState) + " in one state only";
  if (iDico._NeverAsked)
    summary +=
        ", " + std::to_string(iDico._NeverAsked->size()) + " never asked";
  return summary;
}

std::string ZYNEscCoverageTotalText(const ZYNEscCoverageReport& iReport) {
  return ZYNEscCounted(iReport._nRuns, "run", "runs") + " in " +
         ZYNEscCounted(iReport._nLogs, "log", "logs");
}

std::vector<std::string> ZYNEscCoverageTextLines(
    const ZYNEscCoverageReport& iReport) {
  std::vector<std::string> lines;
  for (const ZYNEscDictionaryCoverage& dico : iReport._Dictionaries) {
    const std::string dicoName = ZYNEscOneLineWord(dico._Name);
    for (const auto& [variable, coverage] : dico._Asked) {
      std::string line =
          dicoName + " " + ZYNEscOneLineWord(variable) + ": asked by " +
          ZYNEscCounted(coverage._nRuns, "run", "runs") + ", active " +
          std::to_string(coverage._nActive) + ", inactive " +
          std::to_string(coverage._nInactive) + ", reasons";
      for (const std::string& reason : coverage._Reasons)
        line += " " + ZYNEscOneLineWord(reason);
      lines.push_back(std::move(line));
    }
    if (dico._NeverAsked)
      for (const std::string& variable : *dico._NeverAsked)
        lines.push_back(dicoName + " " + ZYNEscOneLineWord(variable) +
                        ": never asked");
    lines.push_back(dicoName + ": " + ZYNEscCoverageSummaryText(dico));
  }
  lines.push_back(ZYNEscCoverageTotalText(iReport));
  return lines;
}

std::vector<std::string> ZYNEscCoverageJsonLines(
    const ZYNEscCoverageReport& iReport) {
  std::vector<std::string> lines;
  for (const ZYNEscDictionaryCoverage& dico : iReport._Dictionaries) {
    for (const auto& [variable, coverage] : dico._Asked)
      lines.push_back(Dumped({{"dictionary", dico._Name},
                              {"variable", variable},
                              {"asked", true},
                              {"runs", coverage._nRuns},
                              {"active", coverage._nActive},
                              {"inactive", coverage._nInactive},
                              {"reasons", coverage._Reasons}}));
    if (dico._NeverAsked)
      for (const std::string& variable : *dico._NeverAsked)
        lines.push_back(Dumped({{"dictionary", dico._Name},
                                {"variable", variable},
                                {"asked", false}}));
    OrderedJson summary = {
        {"dictionary", dico._Name},    {"loadedBy", dico._nLoadedBy},
        {"asked", dico._Asked.size()}, {"bothStates", dico._nBothStates},
        {"oneState", dico._nOneState}, {"neverAsked", nullptr}};
    if (dico._NeverAsked) summary["neverAsked"] = dico._NeverAsked->size();
    lines.push_back(Dumped(summary));
  }
  lines.push_back(Dumped({{"logs", iReport._nLogs}, {"runs", iReport._nRuns}}));
  return lines;
}
