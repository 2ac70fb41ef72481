/*
 * Renders a finished coverage report as text lines or as JSON Lines, and supplies the wording that
 * the HTML page shares. Both renderings follow one order: the campaign and its logs, the baseline
 * if there is one, the headlines with the most gaps first, each dictionary's details in the
 * report's order, then the totals. Text passes names through a function that makes them showable,
 * while JSON keeps them as they are and leaves escaping to the serializer. An absent never-asked
 * list means the count is not known: text omits it and JSON writes null, whereas an empty list
 * counts as 0.
 */
#include "ZYNEscCoverageLines.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "ZYNEscCommandLine.h"
#include "ZYNEscCounted.h"

namespace {

using OrderedJson = nlohmann::ordered_json;
using State = ZYNEscVariableState;

// An indent of -1 keeps the object on one line, as JSON Lines needs; line breaks inside strings
// come out escaped. The replace handler puts U+FFFD for bytes that are not UTF-8, where the
// default handler would throw on such a name.
std::string Dumped(const OrderedJson& iObject) {
  return iObject.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// A state's name in the JSON Lines and its words in the text.
struct StateWords {
  const char* _Name;
  const char* _Text;
};

// Keeps the two wordings of a state side by side so that the outputs agree. Never leaves the
// switch for the final return, which gives the function a value on every path.
StateWords WordsOf(State ieState) {
  switch (ieState) {
    case State::Both:
      return {"both", "both states"};
    case State::Active:
      return {"active", "active only"};
    case State::Inactive:
      return {"inactive", "inactive only"};
    case State::Never:
      break;
  }
  return {"never", "never asked"};
}

// Besides the JSON, the text headline uses this short form after each variable's name.
const char* StateName(State ieState) { return WordsOf(ieState)._Name; }

// Asked plus never asked: 3 and 2 give 5. Without a never-asked list this is only the number
// asked, not the size of the dictionary.
std::int64_t VariableCount(const ZYNEscDictionaryCoverage& iDico) {
  return static_cast<std::int64_t>(iDico._Asked.size()) +
         (iDico._NeverAsked
              ? static_cast<std::int64_t>(iDico._NeverAsked->size())
              : 0);
}

// Gives "active a b (no label)" for two labels and a run without one. Labels are parted by spaces,
// each made a single word first.
std::string LabelsText(const char* isState, const ZYNEscRunLabels& iLabels) {
  std::string text = isState;
  for (const std::string& label : iLabels._Names)
    text += " " + ZYNEscOneLineWord(label);
  if (iLabels._bUnlabelled) text += " (no label)";
  return text;
}

// A run without a label becomes null, which no label's text can be mistaken for. Starting from an
// explicit array makes an empty set come out as [] and not as null.
OrderedJson LabelsJson(const ZYNEscRunLabels& iLabels) {
  OrderedJson labels = OrderedJson::array();
  for (const std::string& label : iLabels._Names) labels.push_back(label);
  if (iLabels._bUnlabelled) labels.push_back(nullptr);
  return labels;
}

// The number of runs is passed in because the report and the baseline each keep it beside their
// campaign, not in it.
OrderedJson CampaignJson(const char* isWhich,
                         const ZYNEscCampaignRuns& iCampaign,
                         std::int64_t inRuns) {
  // Both branches are spelled as JSON values because a conditional needs a common type; a campaign
  // without a time gets null instead of an empty string.
  const auto timeOrNull = [](const std::string& iTime) {
    return iTime.empty() ? OrderedJson(nullptr) : OrderedJson(iTime);
  };
  // A braced list of pairs that each start with a string becomes an object, and the ordered type
  // writes the keys in the order given here.
  return {{"campaign", isWhich},
          {"logs", iCampaign._Logs.size()},
          {"runs", inRuns},
          {"first", timeOrNull(iCampaign._FirstTime)},
          {"last", timeOrNull(iCampaign._LastTime)},
          {"plain", iCampaign._nPlain},
          {"harness", iCampaign._nHarness},
          {"capture", iCampaign._nCapture},
          {"replay", iCampaign._nReplay},
          {"skipped", iCampaign._nSkippedLines}};
}

}  // namespace

const char* ZYNEscCoverageStateText(State ieState) {
  return WordsOf(ieState)._Text;
}

// One state only plus never asked: 2 and 3 give 5. Without a never-asked list only the first part
// counts, so such a dictionary may rank lower than its real gaps.
std::int64_t ZYNEscCoverageGaps(const ZYNEscDictionaryCoverage& iDico) {
  return iDico._nOneState +
         (iDico._NeverAsked
              ? static_cast<std::int64_t>(iDico._NeverAsked->size())
              : 0);
}

// The pointers lead into the report, which must outlive the result and keep its dictionaries in
// place.
std::vector<const ZYNEscDictionaryCoverage*> ZYNEscCoverageGapsFirst(
    const ZYNEscCoverageReport& iReport) {
  std::vector<const ZYNEscDictionaryCoverage*> dicos;
  for (const ZYNEscDictionaryCoverage& dico : iReport._Dictionaries)
    dicos.push_back(&dico);
  // The report is sorted by name: a stable sort keeps that order among
  // dictionaries of as many gaps.
  std::stable_sort(dicos.begin(), dicos.end(), [](auto* ipA, auto* ipB) {
    // Strictly greater, as the sort requires: gaps of 1, 4 and 4 for a, b and c give b, c, a.
    return ZYNEscCoverageGaps(*ipA) > ZYNEscCoverageGaps(*ipB);
  });
  return dicos;
}

// Counts and fixed words only, so it takes no function for names and the page can insert it
// without escaping.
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

// With a active, b both, c inactive and d never asked, gives "3 of 4 asked, 1 of 4 in both states,
// 2 in one state only (a active, c inactive), 1 never asked (d)". The caller chooses how names are
// shown; any escaping for HTML comes after.
std::string ZYNEscCoverageHeadlineText(const ZYNEscDictionaryCoverage& iDico,
                                       ZYNEscShownName iShown) {
  // Without a never-asked list the total equals the number asked, so "3 of 3 asked" would say
  // nothing and the first use is dropped.
  const std::string of = " of " + std::to_string(VariableCount(iDico));
  std::string text = std::to_string(iDico._Asked.size()) +
                     (iDico._NeverAsked ? of : std::string()) + " asked, " +
                     std::to_string(iDico._nBothStates) + of +
                     " in both states, " + std::to_string(iDico._nOneState) +
                     " in one state only";
  std::string names;
  for (const auto& [variable, coverage] : iDico._Asked) {
    const State state = ZYNEscStateOf(coverage);
    if (state == State::Both) continue;
    names +=
        (names.empty() ? "" : ", ") + iShown(variable) + " " + StateName(state);
  }
  if (!names.empty()) text += " (" + names + ")";
  // An absent list ends the headline here; an empty one goes on to print "0 never asked" without
  // parentheses.
  if (!iDico._NeverAsked) return text;
  text += ", " + std::to_string(iDico._NeverAsked->size()) + " never asked";
  // The string is used again for the second list; without clearing it the one-state names would be
  // repeated there.
  names.clear();
  for (const std::string& variable : *iDico._NeverAsked)
    names += (names.empty() ? "" : " ") + iShown(variable);
  if (!names.empty()) text += " (" + names + ")";
  return text;
}

// The two times are printed as a pair, and an empty first one leaves both out. They go through
// iShown like names, since they are text from the logs.
std::string ZYNEscCoverageCampaignText(const ZYNEscCampaignRuns& iCampaign,
                                       std::int64_t inRuns,
                                       ZYNEscShownName iShown) {
  std::string text =
      ZYNEscCounted(inRuns, "run", "runs") + " in " +
      ZYNEscCounted(static_cast<std::int64_t>(iCampaign._Logs.size()), "log",
                    "logs");
  if (!iCampaign._FirstTime.empty())
    text += ", " + iShown(iCampaign._FirstTime) + " to " +
            iShown(iCampaign._LastTime);
  return text + ", " + std::to_string(iCampaign._nPlain) + " plain, " +
         std::to_string(iCampaign._nHarness) + " harness, " +
         std::to_string(iCampaign._nCapture) + " capture, " +
         std::to_string(iCampaign._nReplay) + " replay";
}

// Closes both the text output and the page. Like the summary it has no names in it, so the page
// inserts it without escaping.
std::string ZYNEscCoverageTotalText(const ZYNEscCoverageReport& iReport) {
  return ZYNEscCounted(iReport._nRuns, "run", "runs") + " in " +
         ZYNEscCounted(iReport._nLogs, "log", "logs");
}

// Returns lines without line ends. ZYNEscOneLineWord is applied to each name, label and reason
// taken from the report.
std::vector<std::string> ZYNEscCoverageTextLines(
    const ZYNEscCoverageReport& iReport, const ZYNEscCoverageView& iView) {
  std::vector<std::string> lines;
  lines.push_back("campaign: " + ZYNEscCoverageCampaignText(iReport._Campaign,
                                                            iReport._nRuns,
                                                            ZYNEscOneLineWord));
  for (const ZYNEscLogRead& log : iReport._Campaign._Logs)
    lines.push_back("log: " + ZYNEscOneLineWord(log._Name) + ", " +
                    ZYNEscCounted(log._nRuns, "run", "runs"));
  // Binds and tests the baseline in one step; without one, none of its lines appear.
  if (const auto& baseline = iReport._Baseline) {
    lines.push_back("baseline: " +
                    ZYNEscCoverageCampaignText(baseline->_Campaign,
                                               baseline->_nRuns,
                                               ZYNEscOneLineWord) +
                    ", " + std::to_string(baseline->_nLost) + " lost, " +
                    std::to_string(baseline->_nNew) + " new");
    for (const ZYNEscLogRead& log : baseline->_Campaign._Logs)
      lines.push_back("baseline log: " + ZYNEscOneLineWord(log._Name) + ", " +
                      ZYNEscCounted(log._nRuns, "run", "runs"));
    for (const ZYNEscCoverageChange& change : baseline->_Changes)
      lines.push_back(std::string(change._bLost ? "lost " : "new ") +
                      ZYNEscOneLineWord(change._Dictionary) + " " +
                      ZYNEscOneLineWord(change._Variable) + ": " +
                      ZYNEscCoverageStateText(change._eBefore) + " before, " +
                      ZYNEscCoverageStateText(change._eNow) + " now");
  }
  // Headlines come together, most gaps first, ahead of the details, which keep the report's own
  // order in the loop after this one.
  for (const ZYNEscDictionaryCoverage* pDico : ZYNEscCoverageGapsFirst(iReport))
    lines.push_back(ZYNEscOneLineWord(pDico->_Name) + ": " +
                    ZYNEscCoverageHeadlineText(*pDico, ZYNEscOneLineWord));
  for (const ZYNEscDictionaryCoverage& dico : iReport._Dictionaries) {
    const std::string dicoName = ZYNEscOneLineWord(dico._Name);
    for (const auto& [variable, coverage] : dico._Asked) {
      const std::string name = dicoName + " " + ZYNEscOneLineWord(variable);
      std::string line =
          name + ": asked by " + ZYNEscCounted(coverage._nRuns, "run", "runs") +
          ", active " + std::to_string(coverage._nActive) + ", inactive " +
          std::to_string(coverage._nInactive) + ", reasons";
      // Each reason brings its own leading space, so a variable without reasons ends its line at
      // the word "reasons".
      for (const std::string& reason : coverage._Reasons)
        line += " " + ZYNEscOneLineWord(reason);
      lines.push_back(std::move(line));
      if (!iView._bByLabel) continue;
      std::string labels;
      // A state without decisions is left out, and the comma appears only when both are present:
      // "active a b, inactive c".
      if (coverage._nActive)
        labels = LabelsText("active", coverage._ActiveLabels);
      if (coverage._nInactive)
        labels += (labels.empty() ? "" : ", ") +
                  LabelsText("inactive", coverage._InactiveLabels);
      lines.push_back(name + " labels: " + labels);
    }
    if (dico._NeverAsked)
      for (const std::string& variable : *dico._NeverAsked)
        lines.push_back(dicoName + " " + ZYNEscOneLineWord(variable) +
                        ": never asked");
    // The summary ends the dictionary's block, after its asked and never-asked variables.
    lines.push_back(dicoName + ": " + ZYNEscCoverageSummaryText(dico));
  }
  lines.push_back(ZYNEscCoverageTotalText(iReport));
  return lines;
}

// Mirrors the order of the text lines, one object per line. A reader tells the kinds of line apart
// by their keys, so renaming or dropping one changes the format.
std::vector<std::string> ZYNEscCoverageJsonLines(
    const ZYNEscCoverageReport& iReport, const ZYNEscCoverageView& iView) {
  std::vector<std::string> lines;
  lines.push_back(
      Dumped(CampaignJson("current", iReport._Campaign, iReport._nRuns)));
  for (const ZYNEscLogRead& log : iReport._Campaign._Logs)
    lines.push_back(Dumped(
        {{"log", log._Name}, {"campaign", "current"}, {"runs", log._nRuns}}));
  if (const auto& baseline = iReport._Baseline) {
    OrderedJson campaign =
        CampaignJson("baseline", baseline->_Campaign, baseline->_nRuns);
    // Only the baseline's line has these two keys; assigning them afterwards puts them last in the
    // object.
    campaign["lost"] = baseline->_nLost;
    campaign["new"] = baseline->_nNew;
    lines.push_back(Dumped(campaign));
    for (const ZYNEscLogRead& log : baseline->_Campaign._Logs)
      lines.push_back(Dumped({{"log", log._Name},
                              {"campaign", "baseline"},
                              {"runs", log._nRuns}}));
    for (const ZYNEscCoverageChange& change : baseline->_Changes)
      lines.push_back(Dumped({{"change", change._bLost ? "lost" : "new"},
                              {"dictionary", change._Dictionary},
                              {"variable", change._Variable},
                              {"before", StateName(change._eBefore)},
                              {"now", StateName(change._eNow)}}));
  }
  for (const ZYNEscDictionaryCoverage* pDico :
       ZYNEscCoverageGapsFirst(iReport)) {
    // As this is already an array, pushing a braced list appends it as one object. It also makes a
    // dictionary without one-state variables show [] rather than null.
    OrderedJson oneState = OrderedJson::array();
    for (const auto& [variable, coverage] : pDico->_Asked)
      if (ZYNEscStateOf(coverage) != State::Both)
        oneState.push_back({{"variable", variable},
                            {"state", StateName(ZYNEscStateOf(coverage))}});
    // The keys that depend on the never-asked list are first set to null to hold their places;
    // filling them in below does not move them, and they stay null when there is no list.
    OrderedJson headline = {
        {"headline", pDico->_Name},      {"variables", nullptr},
        {"asked", pDico->_Asked.size()}, {"bothStates", pDico->_nBothStates},
        {"oneState", pDico->_nOneState}, {"oneStateVariables", oneState},
        {"neverAsked", nullptr},         {"neverAskedVariables", nullptr}};
    if (pDico->_NeverAsked) {
      headline["variables"] = VariableCount(*pDico);
      headline["neverAsked"] = pDico->_NeverAsked->size();
      headline["neverAskedVariables"] = *pDico->_NeverAsked;
    }
    lines.push_back(Dumped(headline));
  }
  for (const ZYNEscDictionaryCoverage& dico : iReport._Dictionaries) {
    for (const auto& [variable, coverage] : dico._Asked) {
      lines.push_back(Dumped({{"dictionary", dico._Name},
                              {"variable", variable},
                              {"asked", true},
                              {"runs", coverage._nRuns},
                              {"active", coverage._nActive},
                              {"inactive", coverage._nInactive},
                              {"reasons", coverage._Reasons}}));
      // Unlike the text, both states are written here even without decisions, the missing one as
      // an empty array, so the shape of the line does not vary.
      if (iView._bByLabel)
        lines.push_back(
            Dumped({{"dictionary", dico._Name},
                    {"variable", variable},
                    {"labels",
                     {{"active", LabelsJson(coverage._ActiveLabels)},
                      {"inactive", LabelsJson(coverage._InactiveLabels)}}}}));
    }
    // These lines carry "asked" as false and no counts, where the asked variables have true.
    if (dico._NeverAsked)
      for (const std::string& variable : *dico._NeverAsked)
        lines.push_back(Dumped({{"dictionary", dico._Name},
                                {"variable", variable},
                                {"asked", false}}));
    OrderedJson summary = {
        {"dictionary", dico._Name},    {"loadedBy", dico._nLoadedBy},
        {"asked", dico._Asked.size()}, {"bothStates", dico._nBothStates},
        {"oneState", dico._nOneState}, {"neverAsked", nullptr}};
    // Stays null when there is no list, which differs from 0, the count of an empty one.
    if (dico._NeverAsked) summary["neverAsked"] = dico._NeverAsked->size();
    lines.push_back(Dumped(summary));
  }
  // The last line has only these two keys; the campaign's line has them too, but along with
  // "campaign".
  lines.push_back(Dumped({{"logs", iReport._nLogs}, {"runs", iReport._nRuns}}));
  return lines;
}
