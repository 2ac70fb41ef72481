// Running one zynesc command against the library.
#pragma once

#include "ZYNEscCommandLine.h"
#include "ZYNEscResultWriter.h"
#include "ZYNEscRunReport.h"

// Runs the command, writes its results through iWriter, and notes in
// ioReport what it met that is not there.
void ZYNEscRunCommand(const ZYNEscCommand& iCommand,
                      const ZYNEscResultWriter& iWriter,
                      ZYNEscRunReport& ioReport);
