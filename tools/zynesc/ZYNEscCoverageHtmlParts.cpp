/*
 * Holds the literal HTML, CSS and JavaScript that surround the generated sections. Class names,
 * ids and data attributes tie the parts together: the style sheet colours drawings by class, and
 * the script sorts table.sortable by data-value or cell text and filters table.coverage rows by
 * data-name. The head opens html and body without closing them, so whoever joins the parts adds
 * the end tags. The script collects the rows once, when it runs, and must follow the tables and
 * the legend. Sorting moves the existing row elements, so hidden rows stay hidden and the filter's
 * list stays valid.
 */
#include "ZYNEscCoverageHtmlParts.h"

// The colours keep apart for readers who cannot tell red from green, and
// none of them reads as a pass or a failure: a gap is a state the campaign
// has still to try.
const char kCoveragePageHead[] = R"(<!DOCTYPE html>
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
const char kCoveragePageScript[] = R"(<script>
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

// The swatches use the same classes as the bars, so a colour changed in the style sheet changes in
// both. The box starts hidden and the script reveals it, so a reader without JavaScript sees no
// dead control; its three ids must match those the script looks up. The note describes the order
// made by ZYNEscCoverageGapsFirst and by the ranking of rows, and has to change with them. A
// closing parenthesis followed directly by a double quote ends the raw string, so that pair cannot
// appear in the text.
const char kCoveragePageLegend[] =
    R"(<ul class="legend" aria-label="Legend">
<li><svg width="14" height="14" aria-hidden="true"><rect class="both" width="14" height="14"/></svg> both states: some runs found it active, some inactive</li>
<li><svg width="14" height="14" aria-hidden="true"><rect class="one" width="14" height="14"/></svg> one state only: the runs never tried the other</li>
<li><svg width="14" height="14" aria-hidden="true"><rect class="never" width="14" height="14"/></svg> never asked: no run decided it</li>
<li><svg width="14" height="14" aria-hidden="true"><rect class="active" width="14" height="14"/></svg> active decisions</li>
<li><svg width="14" height="14" aria-hidden="true"><rect class="inactive" width="14" height="14"/></svg> inactive decisions</li>
</ul>
<p class="note">Gaps come first: the dictionaries with the most variables in one state only or never asked, and in each table those rows. Click a heading to sort its table by that column, again to reverse.</p>
<p id="filter-box" hidden><label>Filter variables: <input type="search" id="filter" autocomplete="off"></label> <span id="filter-shown"></span></p>
)";
