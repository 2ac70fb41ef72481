// The fixed parts of zynesc coverage's page: its head with the style sheet
// (the print style included), its script (sorting, the filter) and its
// legend.
#pragma once

// From <!DOCTYPE html> to the page's <h1>.
extern const char kCoveragePageHead[];
// The <script> element, last in the body.
extern const char kCoveragePageScript[];
// The legend, the note on the order and the filter box (hidden until the
// script runs).
extern const char kCoveragePageLegend[];
