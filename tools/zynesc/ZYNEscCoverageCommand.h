// `zynesc coverage LOG...`: what a campaign's decision logs (files, or
// folders of them) say about the variables its runs asked.
#pragma once

#include <string>
#include <vector>

#include "ZYNEscCommandLine.h"

// Runs the command, its words checked by the command line's reading as its
// row of the command table says: LOG... (a folder stands for every regular
// file under it, in name order), --json, --html FILE,
// --by-label, --baseline OLD (repeated; a log or a folder of the campaign
// compared with), --fail-on-regression, and --dictionaries, after which
// every word but those options names a dictionary (none: every NAME.json of
// ZYN_DICTIONARY_PATH). ibJson: the program's leading --json. Each log is
// read a line at a time under a shared lock (waited for
// ZYN_DECISION_LOG_LOCK_WAIT_MS, 2 s by default, at most); only regular files
// are read. Writes the lines on standard output, or the page to FILE with
// --html; lines skipped as cut short are counted on one line of standard error.
// Returns 0 when every log was read, 1 when a dictionary of --dictionaries
// cannot be created or, with --fail-on-regression, when a variable was lost
// against the baseline (said on standard error), 2 for a wrong command line, a
// log that cannot be read or parsed (one line per log at fault, naming the file
// and the line; nothing is written but, under --json, one line with "error",
// BadArguments or FileUnreadable), or output that cannot be written (a page:
// FileUnwritable under --json).
int ZYNEscRunCoverage(const ZYNEscCommand& iCommand, bool ibJson);
