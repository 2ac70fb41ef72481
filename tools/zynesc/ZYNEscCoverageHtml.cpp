#include "ZYNEscCoverageHtml.h"

#include <algorithm>

#include "ZYNQuotedText.h"
#include "ZYNUtf8Text.h"

namespace {

using State = ZYNEscVariableState;

// A text the page shows (already through ZYNEscCoverageHtmlText) escaped
// for HTML text and attribute values.
std::string HtmlEscaped(std::string_view iShown) {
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
  return HtmlEscaped(ZYNEscCoverageHtmlText(iText));
}

// The colours keep apart for readers who cannot tell red from green, and
// none of them reads as a pass or a failure: a gap is a state the campaign
// has still to try.
const char kHead[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Decision coverage</title>
<style>
:root { --both: #88ccee; --one: #ddcc77; --never: #aa4499;
        --active: #332288; --inactive: #999933; }
body { font-family: sans-serif; margin: 1.5em; color: #222; }
h1 { margin-bottom: 0.2em; }
h2 { margin: 1.4em 0 0.3em; }
table { border-collapse: collapse; margin-bottom: 1.5em; }
th, td { border: 1px solid #ccc; padding: 2px 8px; text-align: left;
         vertical-align: top; }
th { cursor: pointer; background: #eee; user-select: none; }
th:focus { outline: 2px solid var(--active); }
th[aria-sort=ascending]::after { content: " \25B2"; }
th[aria-sort=descending]::after { content: " \25BC"; }
td.n { text-align: right; }
p.headline { font-size: 1.1em; font-weight: bold; margin: 0.3em 0; }
p.summary, p.note { color: #555; margin: 0.3em 0; }
.legend { list-style: none; padding: 0; display: flex; flex-wrap: wrap;
          gap: 0.4em 1.5em; }
.legend svg, td.state svg { vertical-align: middle; }
svg .both { fill: var(--both); }
svg .one { fill: var(--one); }
svg .never { fill: var(--never); }
svg .active { fill: var(--active); }
svg .inactive { fill: var(--inactive); }
svg .frame { fill: none; stroke: #888; }
tr.one td.state, tr.never td.state { font-weight: bold; }
td.name details { display: inline; }
td.name summary { cursor: pointer; }
.labels { margin: 0.2em 0 0 1em; font-size: 0.9em; }
#filter-box input { width: 20em; }
.changes td.lost { font-weight: bold; }
@media print {
  body { margin: 0; font-size: 10pt; }
  #filter-box, th::after { display: none; }
  th { cursor: auto; }
  h2, p.headline { break-after: avoid; }
  tr, svg { break-inside: avoid; }
  * { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
}
</style>
</head>
<body>
<h1>Decision coverage</h1>
)";

// Sorts a table by the column whose heading is clicked (or taken with
// Enter), again to reverse; a cell's data-value, when it has one, is what
// it sorts by, as a number under a heading of class "n", else as text by
// code point (the text report's order). The filter box hides the rows whose
// variable name does not hold what is typed, whatever the case.
const char kScript[] = R"(<script>
"use strict";
(function () {
  function compareText(a, b) {
    var i = 0, j = 0;
    while (i < a.length && j < b.length) {
      var x = a.codePointAt(i), y = b.codePointAt(j);
      if (x !== y) return x < y ? -1 : 1;
      i += x > 0xFFFF ? 2 : 1;
      j += y > 0xFFFF ? 2 : 1;
    }
    return (i < a.length ? 1 : 0) - (j < b.length ? 1 : 0);
  }
  document.querySelectorAll("table.sortable").forEach(function (table) {
    var headings = Array.prototype.slice.call(table.tHead.rows[0].cells);
    headings.forEach(function (heading, column) {
      heading.tabIndex = 0;
      function sort() {
        var ascending = heading.getAttribute("aria-sort") !== "ascending";
        headings.forEach(function (other) {
          other.removeAttribute("aria-sort");
        });
        heading.setAttribute("aria-sort",
                             ascending ? "ascending" : "descending");
        var numeric = heading.classList.contains("n");
        var body = table.tBodies[0];
        var key = function (row) {
          var cell = row.cells[column];
          var value = cell.hasAttribute("data-value") ?
              cell.getAttribute("data-value") : cell.textContent;
          return numeric ? parseFloat(value) : value;
        };
        var rows = Array.prototype.slice.call(body.rows).map(function (row) {
          return {row: row, key: key(row)};
        });
        rows.sort(function (a, b) {
          var order = numeric ? (a.key < b.key ? -1 : a.key > b.key ? 1 : 0)
                              : compareText(a.key, b.key);
          return ascending ? order : -order;
        });
        rows.forEach(function (entry) { body.appendChild(entry.row); });
      }
      heading.addEventListener("click", sort);
      heading.addEventListener("keydown", function (event) {
        if (event.key === "Enter" || event.key === " ") {
          event.preventDefault();
          sort();
        }
      });
    });
  });
  var box = document.getElementById("filter-box");
  var filter = document.getElementById("filter");
  var shown = document.getElementById("filter-shown");
  var rows = document.querySelectorAll("table.coverage tbody tr");
  box.hidden = false;
  // A print shows the lists a reader would otherwise open.
  window.addEventListener("beforeprint", function () {
    document.querySelectorAll("details").forEach(function (details) {
      details.open = true;
    });
  });
  filter.addEventListener("input", function () {
    var wanted = filter.value.toLowerCase();
    var count = 0;
    rows.forEach(function (row) {
      var match = row.getAttribute("data-name").toLowerCase()
                      .indexOf(wanted) >= 0;
      row.hidden = !match;
      if (match) ++count;
    });
    shown.textContent = wanted ?
        count + " of " + rows.length + " variables shown" : "";
  });
})();
</script>
)";

const char kLegend[] = R"(<ul class="legend" aria-label="Legend">
<li><svg width="14" height="14" aria-hidden="true"><rect class="both" width="14" height="14"/></svg> both states: some runs found it active, some inactive</li>
<li><svg width="14" height="14" aria-hidden="true"><rect class="one" width="14" height="14"/></svg> one state only: the runs never tried the other</li>
<li><svg width="14" height="14" aria-hidden="true"><rect class="never" width="14" height="14"/></svg> never asked: no run decided it</li>
<li><svg width="14" height="14" aria-hidden="true"><rect class="active" width="14" height="14"/></svg> active decisions</li>
<li><svg width="14" height="14" aria-hidden="true"><rect class="inactive" width="14" height="14"/></svg> inactive decisions</li>
</ul>
<p class="note">Gaps come first: the dictionaries with the most variables in one state only or never asked, and in each table those rows. Click a heading to sort its table by that column, again to reverse.</p>
<p id="filter-box" hidden><label>Filter variables: <input type="search" id="filter" autocomplete="off"></label> <span id="filter-shown"></span></p>
)";

// The order of the rows by default: one state only, never asked, both.
int StateRank(State ieState) {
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

std::string NumberCell(std::int64_t iValue) {
  return "<td class=\"n\">" + std::to_string(iValue) + "</td>";
}

std::string Percent(std::int64_t iPart, std::int64_t iWhole) {
  return std::to_string(iWhole ? static_cast<double>(iPart) * 100.0 /
                                     static_cast<double>(iWhole)
                               : 0.0);
}

// The bar of a variable's counts, its parts scaled to iLargest decisions.
std::string BarCell(std::int64_t iActive, std::int64_t iInactive,
                    std::int64_t iLargest) {
  const std::int64_t iTotal = iActive + iInactive;
  const std::string active = Percent(iActive, iLargest);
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
  double x = 0;
  for (const auto& [count, cls] :
       {std::pair<std::int64_t, const char*>{iDico._nOneState, "one"},
        {iNever, "never"},
        {iDico._nBothStates, "both"}}) {
    if (!count || !iTotal) continue;
    const double width =
        static_cast<double>(count) * 100.0 / static_cast<double>(iTotal);
    bar += "<rect class=\"" + std::string(cls) + "\" x=\"" + std::to_string(x) +
           "\" width=\"" + std::to_string(width) + "\" height=\"18\"/>";
    x += width;
  }
  return bar +
         "<rect class=\"frame\" width=\"100\" height=\"18\" "
         "vector-effect=\"non-scaling-stroke\"/></svg></svg>\n";
}

std::string LabelsList(const char* isState, const ZYNEscRunLabels& iLabels) {
  std::string text;
  for (const std::string& label : iLabels._Names)
    text += (text.empty() ? "" : ", ") + Escaped(label);
  if (iLabels._bUnlabelled)
    text += (text.empty() ? "" : ", ") + std::string("(no label)");
  return "<li>" + std::string(isState) + ": " + text + "</li>";
}

struct Row {
  State _eState;
  const std::string* _pName;
  const ZYNEscVariableCoverage* _pCoverage;  // null: never asked
};

void AppendRow(std::string& ioPage, const Row& iRow, std::int64_t iLargest,
               const ZYNEscCoverageView& iView) {
  const std::string name = Escaped(*iRow._pName);
  const ZYNEscVariableCoverage none;
  const ZYNEscVariableCoverage& coverage =
      iRow._pCoverage ? *iRow._pCoverage : none;
  ioPage += "<tr class=\"" + std::string(StateClass(iRow._eState)) +
            "\" data-name=\"" + name + "\"><td class=\"name\" data-value=\"" +
            name + "\">";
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
  if (iBaseline._Changes.empty()) {
    ioPage += "<p class=\"note\">Nothing changed.</p>\n</section>\n";
    return;
  }
  ioPage +=
      "<table class=\"changes sortable\">\n<thead><tr><th>Change</th>"
      "<th>Dictionary</th><th>Variable</th><th>Before</th><th>Now</th></tr>"
      "</thead>\n<tbody>\n";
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

std::string ZYNEscCoverageHtmlText(std::string_view iText) {
  std::string out;
  out.reserve(iText.size());
  for (std::size_t i = 0; i < iText.size();) {
    const unsigned char c = static_cast<unsigned char>(iText[i]);
    const std::size_t length = zyn::text::Utf8SequenceLength(iText, i);
    if (length == 1 && !zyn::text::IsControlByte(c) && c != '\\') {
      out += static_cast<char>(c);
    } else if (length > 1 &&
               !zyn::text::IsHiddenFormatMark(iText.substr(i, length))) {
      out.append(iText.substr(i, length));
    } else {
      for (std::size_t k = 0; k < std::max<std::size_t>(length, 1); ++k)
        zyn::text::AppendHexEscape(out,
                                   static_cast<unsigned char>(iText[i + k]));
    }
    i += std::max<std::size_t>(length, 1);
  }
  return out;
}

std::string ZYNEscCoverageHtmlPage(const ZYNEscCoverageReport& iReport,
                                   const ZYNEscCoverageView& iView) {
  std::string page = kHead;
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
  page += kLegend;
  for (const ZYNEscDictionaryCoverage* pDico : ZYNEscCoverageGapsFirst(iReport))
    AppendDictionary(page, *pDico, iView);
  page += "<p class=\"total\">" + ZYNEscCoverageTotalText(iReport) + "</p>\n";
  page += kScript;
  page += "</body>\n</html>\n";
  return page;
}
