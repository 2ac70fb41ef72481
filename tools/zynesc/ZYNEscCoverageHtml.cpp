#include "ZYNEscCoverageHtml.h"

#include <algorithm>

#include "ZYNEscCoverageLines.h"
#include "ZYNUtf8Text.h"

namespace {

// Text and attribute values escaped for HTML.
std::string Escaped(std::string_view iText) {
  std::string out;
  out.reserve(iText.size());
  zyn::text::AppendAsUtf8(out, iText, [&out](unsigned char c) {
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
        // Control bytes are not allowed in HTML text: shown as U+FFFD,
        // except the blanks.
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F)
          out += zyn::text::kReplacementCharacter;
        else
          out += static_cast<char>(c);
    }
  });
  return out;
}

const char kHead[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Decision coverage</title>
<style>
body { font-family: sans-serif; margin: 1.5em; }
table { border-collapse: collapse; margin-bottom: 2em; }
th, td { border: 1px solid #ccc; padding: 2px 8px; text-align: left; }
th { cursor: pointer; background: #eee; user-select: none; }
th[aria-sort=ascending]::after { content: " \25B2"; }
th[aria-sort=descending]::after { content: " \25BC"; }
td.n { text-align: right; }
tr.never td { color: #888; font-style: italic; }
.bar { display: flex; width: 12em; height: 0.9em; }
.bar .active { background: #2a7d4f; }
.bar .inactive { background: #c0392b; }
</style>
</head>
<body>
<h1>Decision coverage</h1>
)";

// Sorts a table by the column whose heading is clicked, again to reverse;
// a cell's data-value, when it has one, is what it sorts by.
const char kScript[] = R"(<script>
document.querySelectorAll("table.coverage").forEach(function (table) {
  var headings = table.querySelectorAll("th");
  headings.forEach(function (heading, column) {
    heading.addEventListener("click", function () {
      var ascending = heading.getAttribute("aria-sort") !== "ascending";
      headings.forEach(function (other) { other.removeAttribute("aria-sort"); });
      heading.setAttribute("aria-sort", ascending ? "ascending" : "descending");
      var numeric = heading.classList.contains("n");
      var body = table.tBodies[0];
      var rows = Array.prototype.slice.call(body.rows);
      var key = function (row) {
        var cell = row.cells[column];
        var value = cell.hasAttribute("data-value") ?
            cell.getAttribute("data-value") : cell.textContent;
        return numeric ? parseFloat(value) : value;
      };
      rows.sort(function (a, b) {
        var x = key(a), y = key(b);
        var order = x < y ? -1 : x > y ? 1 : 0;
        return ascending ? order : -order;
      });
      rows.forEach(function (row) { body.appendChild(row); });
    });
  });
});
</script>
)";

std::string NumberCell(int iValue) {
  return "<td class=\"n\">" + std::to_string(iValue) + "</td>";
}

// The bar of a variable's counts, its parts scaled to iLargest decisions.
std::string BarCell(int iActive, int iInactive, int iLargest) {
  const auto percent = [iLargest](int iCount) {
    return std::to_string(iLargest ? iCount * 100 / iLargest : 0);
  };
  const int iTotal = iActive + iInactive;
  return "<td data-value=\"" +
         std::to_string(iTotal ? iActive * 1000 / iTotal : -1) +
         "\"><div class=\"bar\" title=\"" + std::to_string(iActive) +
         " active, " + std::to_string(iInactive) +
         " inactive\"><span class=\"active\" style=\"width: " +
         percent(iActive) + "%\"></span><span class=\"inactive\" " +
         "style=\"width: " + percent(iInactive) + "%\"></span></div></td>";
}

void AppendTable(std::string& ioPage, const ZYNEscDictionaryCoverage& iDico) {
  const std::string summary = ZYNEscCoverageSummaryText(iDico);
  const std::string name = Escaped(iDico._Name);
  ioPage += "<h2>" + name + "</h2>\n<p class=\"summary\">" + summary +
            "</p>\n<table class=\"coverage\" data-dictionary=\"" + name +
            "\">\n<thead><tr><th>Variable</th><th class=\"n\">Runs</th>"
            "<th class=\"n\">Active</th><th class=\"n\">Inactive</th>"
            "<th>Reasons</th><th class=\"n\">Active and inactive</th></tr>"
            "</thead>\n<tbody>\n";
  int iLargest = 0;
  for (const auto& [variable, coverage] : iDico._Asked)
    iLargest = std::max(iLargest, coverage._nActive + coverage._nInactive);
  for (const auto& [variable, coverage] : iDico._Asked) {
    std::string reasons;
    for (const std::string& reason : coverage._Reasons)
      reasons += (reasons.empty() ? "" : " ") + Escaped(reason);
    ioPage += "<tr><td>" + Escaped(variable) + "</td>" +
              NumberCell(coverage._nRuns) + NumberCell(coverage._nActive) +
              NumberCell(coverage._nInactive) + "<td>" + reasons + "</td>" +
              BarCell(coverage._nActive, coverage._nInactive, iLargest) +
              "</tr>\n";
  }
  if (iDico._NeverAsked)
    for (const std::string& variable : *iDico._NeverAsked)
      ioPage += "<tr class=\"never\"><td>" + Escaped(variable) + "</td>" +
                NumberCell(0) + NumberCell(0) + NumberCell(0) +
                "<td>never asked</td>" + BarCell(0, 0, iLargest) + "</tr>\n";
  ioPage += "</tbody>\n</table>\n";
}

}  // namespace

std::string ZYNEscCoverageHtmlPage(const ZYNEscCoverageReport& iReport) {
  std::string page = kHead;
  page += "<p>" + ZYNEscCoverageTotalText(iReport) + "</p>\n";
  for (const ZYNEscDictionaryCoverage& dico : iReport._Dictionaries)
    AppendTable(page, dico);
  page += kScript;
  page += "</body>\n</html>\n";
  return page;
}
