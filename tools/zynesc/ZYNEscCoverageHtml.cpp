/*
 * Builds the whole coverage page in memory as one string, fixed parts and generated sections
 * appended in reading order. The user's text goes through two steps, once each:
 * ZYNEscCoverageHtmlText makes odd bytes visible, then HtmlEscaped makes the result fit for
 * markup. Escaped does both; the headline and campaign texts take the first step as a callback
 * while they are put together, so only the second is applied to them here. Each dictionary becomes
 * a section whose rows are collected, ranked by state and then written. The class names and data
 * attributes written here are what the page's style sheet and script look for.
 */
#include "ZYNEscCoverageHtml.h"

#include <algorithm>

#include "ZYNEscCoverageHtmlParts.h"
#include "ZYNQuotedText.h"
#include "ZYNUtf8Text.h"

namespace {

using State = ZYNEscVariableState;

// A text the page shows (already through ZYNEscCoverageHtmlText) escaped
// for HTML text and attribute values.
std::string HtmlEscaped(std::string_view iShown) {
  // One pass over the input, so an ampersand written here is not escaped again: < gives &lt; and
  // not &amp;lt;. Working by byte suits UTF-8, as the five characters are ASCII and no byte of a
  // longer sequence equals them.
  std::string out;
  out.reserve(iShown.size());
  for (char c : iShown) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A name or any text of the user's as the page shows it.
std::string Escaped(std::string_view iText) {
  // For raw text only. A text that has already been through ZYNEscCoverageHtmlText takes
  // HtmlEscaped alone, or the backslashes of its escapes would be escaped a second time.
  return HtmlEscaped(ZYNEscCoverageHtmlText(iText));
}

// The order of the rows by default: one state only, never asked, both.
int StateRank(State ieState) {
  // These ranks are also the sort key of the State column. Its heading lacks class "n", so the
  // script compares them as text, which gives the right order only while each rank is a single
  // digit.
  switch (ieState) {
    case State::Active:
      return 0;
    case State::Inactive:
      return 1;
    case State::Never:
      return 2;
    case State::Both:
      break;
  }
  return 3;
}

// Active only and inactive only share the class "one", so a gap has one colour whichever state is
// missing. The names must match the selectors of the style sheet and the swatches of the legend.
const char* StateClass(State ieState) {
  switch (ieState) {
    case State::Both:
      return "both";
    case State::Never:
      return "never";
    default:
      return "one";
  }
}

// Class "n" on the cell only aligns it to the right. Sorting as a number depends on the class of
// the column's heading.
std::string NumberCell(std::int64_t iValue) {
  return "<td class=\"n\">" + std::to_string(iValue) + "</td>";
}

// A whole of zero gives 0 instead of a division by zero; it occurs when a dictionary has no asked
// variable and its largest count stays 0. 1 of 8 gives 12.500000.
std::string Percent(std::int64_t iPart, std::int64_t iWhole) {
  return std::to_string(iWhole ? static_cast<double>(iPart) * 100.0 /
                                     static_cast<double>(iWhole)
                               : 0.0);
}

// The bar of a variable's counts, its parts scaled to iLargest decisions.
std::string BarCell(std::int64_t iActive, std::int64_t iInactive,
                    std::int64_t iLargest) {
  // The inner drawing is 100 units wide and stretched to 160 pixels, so percentages serve directly
  // as positions. With 3 active, 1 inactive and a largest count of 8, the active part is 37.5 wide
  // and the inactive one starts at 37.5 and is 12.5 wide. The title sits in the outer drawing,
  // which is not stretched.
  const std::int64_t iTotal = iActive + iInactive;
  const std::string active = Percent(iActive, iLargest);
  // The column sorts by the active share in thousandths, not by the length of the bar: 3 active
  // and 1 inactive give 750. No decisions give -1, which keeps such rows apart from inactive-only
  // ones, whose share is 0.
  return "<td data-value=\"" +
         std::to_string(iTotal ? iActive * 1000 / iTotal : -1) +
         "\"><svg width=\"160\" height=\"12\" role=\"img\" aria-label=\"" +
         std::to_string(iActive) + " active, " + std::to_string(iInactive) +
         " inactive\"><title>" + std::to_string(iActive) + " active, " +
         std::to_string(iInactive) +
         " inactive</title><svg width=\"160\" height=\"12\" viewBox=\"0 0 "
         "100 12\" preserveAspectRatio=\"none\"><rect class=\"active\" "
         "width=\"" +
         active + "\" height=\"12\"/><rect class=\"inactive\" x=\"" + active +
         "\" width=\"" + Percent(iInactive, iLargest) +
         "\" height=\"12\"/></svg></svg></td>";
}

// The stacked bar of a dictionary's variables by state.
std::string StackedBar(const ZYNEscDictionaryCoverage& iDico) {
  // Without a never-asked list the count is taken as 0 for the drawing, and the label leaves it
  // out rather than claim that none was missed.
  const std::int64_t iNever =
      iDico._NeverAsked ? static_cast<std::int64_t>(iDico._NeverAsked->size())
                        : 0;
  const std::int64_t iTotal = iDico._nBothStates + iDico._nOneState + iNever;
  const std::string label =
      std::to_string(iDico._nBothStates) + " in both states, " +
      std::to_string(iDico._nOneState) + " in one state only" +
      (iDico._NeverAsked ? ", " + std::to_string(iNever) + " never asked"
                         : std::string());
  std::string bar =
      "<svg class=\"stack\" width=\"480\" height=\"18\" role=\"img\" "
      "aria-label=\"" +
      label + "\"><title>" + label +
      "</title><svg width=\"480\" height=\"18\" viewBox=\"0 0 100 18\" "
      "preserveAspectRatio=\"none\">";
  // Parts are laid from left to right, gaps first, x being where the next one starts. With 1 in
  // one state, 1 never asked and 2 in both, they start at 0, 25 and 50 and are 25, 25 and 50 wide.
  double x = 0;
  for (const auto& [count, cls] :
       {std::pair<std::int64_t, const char*>{iDico._nOneState, "one"},
        {iNever, "never"},
        {iDico._nBothStates, "both"}}) {
    // An empty part gets no rectangle, and the test on the total guards the division below.
    if (!count || !iTotal) continue;
    const double width =
        static_cast<double>(count) * 100.0 / static_cast<double>(iTotal);
    bar += "<rect class=\"" + std::string(cls) + "\" x=\"" + std::to_string(x) +
           "\" width=\"" + std::to_string(width) + "\" height=\"18\"/>";
    x += width;
  }
  // The frame is drawn last so that the parts do not cover it. Its stroke is exempt from scaling,
  // as the drawing is stretched 4.8 times across but not in height.
  return bar +
         "<rect class=\"frame\" width=\"100\" height=\"18\" "
         "vector-effect=\"non-scaling-stroke\"/></svg></svg>\n";
}

// Gives, for labels a and b and a run without one, "active: a, b, (no label)". The std::string
// around the last text is needed, since two character pointers cannot be added.
std::string LabelsList(const char* isState, const ZYNEscRunLabels& iLabels) {
  std::string text;
  for (const std::string& label : iLabels._Names)
    text += (text.empty() ? "" : ", ") + Escaped(label);
  if (iLabels._bUnlabelled)
    text += (text.empty() ? "" : ", ") + std::string("(no label)");
  return "<li>" + std::string(isState) + ": " + text + "</li>";
}

// Borrows its name and coverage from the dictionary's containers, so sorting moves only small
// values; the rows must not outlive that dictionary.
struct Row {
  State _eState;
  const std::string* _pName;
  const ZYNEscVariableCoverage* _pCoverage;  // null: never asked
};

// Writes one row. The escaped name serves both as text and inside quoted attributes, because
// quotes are escaped too. data-name is what the filter searches.
void AppendRow(std::string& ioPage, const Row& iRow, std::int64_t iLargest,
               const ZYNEscCoverageView& iView) {
  const std::string name = Escaped(*iRow._pName);
  // Stands in for the coverage of a variable that was not asked, so the cells below need no second
  // form.
  const ZYNEscVariableCoverage none;
  const ZYNEscVariableCoverage& coverage =
      iRow._pCoverage ? *iRow._pCoverage : none;
  ioPage += "<tr class=\"" + std::string(StateClass(iRow._eState)) +
            "\" data-name=\"" + name + "\"><td class=\"name\" data-value=\"" +
            name + "\">";
  // The labels become part of the cell's text here, which is why the name cell carries a
  // data-value of its own: sorting by name would otherwise compare the labels as well.
  if (iView._bByLabel && iRow._pCoverage) {
    ioPage += "<details><summary>" + name + "</summary><ul class=\"labels\">";
    if (coverage._nActive)
      ioPage += LabelsList("active", coverage._ActiveLabels);
    if (coverage._nInactive)
      ioPage += LabelsList("inactive", coverage._InactiveLabels);
    ioPage += "</ul></details>";
  } else {
    ioPage += name;
  }
  std::string reasons;
  for (const std::string& reason : coverage._Reasons)
    reasons += (reasons.empty() ? "" : " ") + Escaped(reason);
  if (!iRow._pCoverage) reasons = "never asked";
  ioPage +=
      "</td><td class=\"state\" data-value=\"" +
      std::to_string(StateRank(iRow._eState)) +
      "\"><svg width=\"10\" height=\"10\" aria-hidden=\"true\"><rect "
      "class=\"" +
      StateClass(iRow._eState) + "\" width=\"10\" height=\"10\"/></svg> " +
      ZYNEscCoverageStateText(iRow._eState) + "</td>" +
      NumberCell(coverage._nRuns) + NumberCell(coverage._nActive) +
      NumberCell(coverage._nInactive) + "<td class=\"reasons\">" + reasons +
      "</td>" + BarCell(coverage._nActive, coverage._nInactive, iLargest) +
      "</tr>\n";
}

// Writes one dictionary's section. The summary goes in unescaped because it holds only counts and
// fixed words, while the headline holds names and needs HtmlEscaped.
void AppendDictionary(std::string& ioPage,
                      const ZYNEscDictionaryCoverage& iDico,
                      const ZYNEscCoverageView& iView) {
  const std::string name = Escaped(iDico._Name);
  ioPage +=
      "<section class=\"dictionary\">\n<h2>" + name +
      "</h2>\n<p class=\"headline\">" + name + ": " +
      HtmlEscaped(ZYNEscCoverageHeadlineText(iDico, ZYNEscCoverageHtmlText)) +
      "</p>\n" + StackedBar(iDico) + "<p class=\"summary\">" +
      ZYNEscCoverageSummaryText(iDico) +
      "</p>\n<table class=\"coverage sortable\" data-dictionary=\"" + name +
      "\">\n<thead><tr><th>Variable</th><th>State</th>"
      "<th class=\"n\">Runs</th><th class=\"n\">Active</th>"
      "<th class=\"n\">Inactive</th><th>Reasons</th>"
      "<th class=\"n\">Active and inactive</th></tr></thead>\n<tbody>\n";
  // The largest count must be known before a row is written, since every bar in the table is
  // scaled to it.
  std::int64_t iLargest = 0;
  std::vector<Row> rows;
  for (const auto& [variable, coverage] : iDico._Asked) {
    iLargest = std::max(iLargest, coverage._nActive + coverage._nInactive);
    rows.push_back({ZYNEscStateOf(coverage), &variable, &coverage});
  }
  if (iDico._NeverAsked)
    for (const std::string& variable : *iDico._NeverAsked)
      rows.push_back({State::Never, &variable, nullptr});
  // The asked ones and the never-asked ones are each sorted by name.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& iA, const Row& iB) {
    return StateRank(iA._eState) < StateRank(iB._eState);
  });
  for (const Row& row : rows) AppendRow(ioPage, row, iLargest, iView);
  ioPage += "</tbody>\n</table>\n</section>\n";
}

// The class given lets the campaign's list and the baseline's be told apart in the page; both stay
// folded until opened.
std::string LogList(const char* isClass, const ZYNEscCampaignRuns& iCampaign) {
  std::string list =
      "<details class=\"" + std::string(isClass) + "\"><summary>" +
      std::to_string(iCampaign._Logs.size()) +
      (iCampaign._Logs.size() == 1 ? " log read" : " logs read") +
      "</summary><ul>\n";
  for (const ZYNEscLogRead& log : iCampaign._Logs)
    list += "<li class=\"log\">" + Escaped(log._Name) + ", " +
            std::to_string(log._nRuns) + (log._nRuns == 1 ? " run" : " runs") +
            "</li>\n";
  return list + "</ul></details>\n";
}

// The changes table is sortable but lacks the class "coverage", so the filter box leaves its rows
// alone.
void AppendBaseline(std::string& ioPage,
                    const ZYNEscBaselineComparison& iBaseline) {
  ioPage +=
      "<section id=\"baseline\">\n<h2>Against the baseline</h2>\n"
      "<p class=\"baseline\">" +
      HtmlEscaped(ZYNEscCoverageCampaignText(
          iBaseline._Campaign, iBaseline._nRuns, ZYNEscCoverageHtmlText)) +
      ", " + std::to_string(iBaseline._nLost) + " lost, " +
      std::to_string(iBaseline._nNew) + " new</p>\n" +
      LogList("baseline-logs", iBaseline._Campaign);
  // This early return has to close the section itself.
  if (iBaseline._Changes.empty()) {
    ioPage += "<p class=\"note\">Nothing changed.</p>\n</section>\n";
    return;
  }
  ioPage +=
      "<table class=\"changes sortable\">\n<thead><tr><th>Change</th>"
      "<th>Dictionary</th><th>Variable</th><th>Before</th><th>Now</th></tr>"
      "</thead>\n<tbody>\n";
  // Each alternative of the first cell also ends the opening tag: a lost row gets a class, a new
  // one just the closing bracket.
  for (const ZYNEscCoverageChange& change : iBaseline._Changes)
    ioPage += "<tr><td" +
              std::string(change._bLost ? " class=\"lost\">lost" : ">new") +
              "</td><td>" + Escaped(change._Dictionary) + "</td><td>" +
              Escaped(change._Variable) + "</td><td>" +
              ZYNEscCoverageStateText(change._eBefore) + "</td><td>" +
              ZYNEscCoverageStateText(change._eNow) + "</td></tr>\n";
  ioPage += "</tbody>\n</table>\n</section>\n";
}

}  // namespace

// The backslash is escaped along with control bytes, so a name that spells out \x0a in four
// characters does not look like one that holds a newline.
std::string ZYNEscCoverageHtmlText(std::string_view iText) {
  // Bytes that are not UTF-8 and hidden code points are always escaped.
  return zyn::text::HexEscaped(iText, [](unsigned char c) {
    return zyn::text::IsControlByte(c) || c == '\\';
  });
}

std::string ZYNEscCoverageHtmlPage(const ZYNEscCoverageReport& iReport,
                                   const ZYNEscCoverageView& iView) {
  // The head leaves html and body open; the last append closes them.
  std::string page = kCoveragePageHead;
  const ZYNEscCampaignRuns& campaign = iReport._Campaign;
  page += "<section id=\"campaign\">\n<p class=\"campaign\">" +
          HtmlEscaped(ZYNEscCoverageCampaignText(campaign, iReport._nRuns,
                                                 ZYNEscCoverageHtmlText)) +
          "</p>\n" + LogList("logs", campaign);
  if (campaign._nSkippedLines)
    page += "<p class=\"note skipped\">" +
            std::to_string(campaign._nSkippedLines) +
            (campaign._nSkippedLines == 1 ? " line" : " lines") +
            " skipped, cut short by a run that ended while appending (the "
            "first: " +
            Escaped(campaign._FirstSkippedLog) + ", line " +
            std::to_string(campaign._iFirstSkippedLine) + ")</p>\n";
  page += "</section>\n";
  if (iReport._Baseline) AppendBaseline(page, *iReport._Baseline);
  // The legend also brings the filter box, so it must come before the script.
  page += kCoveragePageLegend;
  for (const ZYNEscDictionaryCoverage* pDico : ZYNEscCoverageGapsFirst(iReport))
    AppendDictionary(page, *pDico, iView);
  page += "<p class=\"total\">" + ZYNEscCoverageTotalText(iReport) + "</p>\n";
  // The script looks up the tables, their rows and the filter box as soon as it runs, so
  // everything it works on has to be in the page before it.
  page += kCoveragePageScript;
  page += "</body>\n</html>\n";
  return page;
}
