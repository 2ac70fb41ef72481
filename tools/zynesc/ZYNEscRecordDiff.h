// `zynesc record-diff A B`: what changed between two recordings. A and B
// are record files, or record folders holding capture.ver.
#pragma once

#include <string>
#include <vector>

#include "ZYNEscCommandLine.h"
#include "ZYNRecord.h"

// The lines saying how B differs from A, one per name that differs, sorted
// by name; none when both hold the same values. Text lines are
// "NAME: VA in A, VB in B", "NAME: VA only in A" and "NAME: VB only in B",
// A and B being isNameA and isNameB (the words given) shown on one line;
// JSON lines are {"name": NAME, "a": VA, "b": VB}, null standing for a side
// that lacks the name.
std::vector<std::string> ZYNEscRecordDiffLines(const ZYNRecordLevels& iA,
                                               const ZYNRecordLevels& iB,
                                               bool ibJson,
                                               const std::string& isNameA,
                                               const std::string& isNameB);

// Runs the command (its two words A and B, checked by the command line's
// reading), as JSON lines when ibJson: the lines on standard output, a fault
// on one line of standard error (and, when ibJson, the faults on one JSON line
// with "error" FileUnreadable on standard output). Returns 0 when the
// recordings hold the same values, 1 when they differ, 2 for a recording that
// cannot be read or parsed (naming the file and the line), or output that
// cannot be written.
int ZYNEscRunRecordDiff(const ZYNEscCommand& iCommand, bool ibJson);
