// Running zynesc's commands of the command loop against the library: one
// handler per command, named by its row of the command table.
#pragma once

#include "ZYNEscCommandLine.h"
#include "ZYNEscResultWriter.h"
#include "ZYNEscRunReport.h"

// Runs the command through its row's handler.
void ZYNEscRunCommand(const ZYNEscCommand& iCommand,
                      const ZYNEscResultWriter& iWriter,
                      ZYNEscRunReport& ioReport);

// The handlers: each runs its command, writes its results through iWriter,
// and notes in ioReport what it met that is not there.
void ZYNEscRunIsActive(const ZYNEscCommand& iCommand,
                       const ZYNEscResultWriter& iWriter,
                       ZYNEscRunReport& ioReport);
void ZYNEscRunValue(const ZYNEscCommand& iCommand,
                    const ZYNEscResultWriter& iWriter,
                    ZYNEscRunReport& ioReport);
void ZYNEscRunName(const ZYNEscCommand& iCommand,
                   const ZYNEscResultWriter& iWriter,
                   ZYNEscRunReport& ioReport);
void ZYNEscRunReset(const ZYNEscCommand& iCommand,
                    const ZYNEscResultWriter& iWriter,
                    ZYNEscRunReport& ioReport);
void ZYNEscRunResetAll(const ZYNEscCommand& iCommand,
                       const ZYNEscResultWriter& iWriter,
                       ZYNEscRunReport& ioReport);
void ZYNEscRunRecordVersion(const ZYNEscCommand& iCommand,
                            const ZYNEscResultWriter& iWriter,
                            ZYNEscRunReport& ioReport);
void ZYNEscRunLaunchDump(const ZYNEscCommand& iCommand,
                         const ZYNEscResultWriter& iWriter,
                         ZYNEscRunReport& ioReport);
void ZYNEscRunList(const ZYNEscCommand& iCommand,
                   const ZYNEscResultWriter& iWriter,
                   ZYNEscRunReport& ioReport);
void ZYNEscRunExplain(const ZYNEscCommand& iCommand,
                      const ZYNEscResultWriter& iWriter,
                      ZYNEscRunReport& ioReport);
void ZYNEscRunCheck(const ZYNEscCommand& iCommand,
                    const ZYNEscResultWriter& iWriter,
                    ZYNEscRunReport& ioReport);
void ZYNEscRunWhich(const ZYNEscCommand& iCommand,
                    const ZYNEscResultWriter& iWriter,
                    ZYNEscRunReport& ioReport);
