// zynesc's command loop: the commands of a script run one by one as their
// lines are read.
#pragma once

#include "ZYNEscResultWriter.h"
#include "ZYNEscRunReport.h"

// Reads commands from descriptor iFd and runs each as soon as its line is
// read, its results through iWriter, what it meets noted in ioReport.
// Output is written out before each wait for input. Returns 0 at the end of
// the input (ioReport then says how the run went), or 2 at the first bad
// line, after one line on standard error naming it (the lines before it
// ran). Allocates nothing per line once its texts have their room.
int ZYNEscRunScript(int iFd, const ZYNEscResultWriter& iWriter,
                    ZYNEscRunReport& ioReport);
