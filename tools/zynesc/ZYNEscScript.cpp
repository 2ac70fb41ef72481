/*
 * Reads lines, lets ZYNEscScriptLines sort them, and runs commands in turn. The line, command and
 * error objects are shared by all turns, so their room is reused. A refused or overlong line ends
 * the loop with 2.
 */
#include "ZYNEscScript.h"

#include <cstdio>
#include <string>

#include "ZYNEscCommands.h"
#include "ZYNEscLineReader.h"
#include "ZYNEscStdout.h"

int ZYNEscRunScript(int iFd, const ZYNEscResultWriter& iWriter,
                    ZYNEscRunReport& ioReport) {
  ZYNEscLineReader reader(iFd, ZYNEscFlushOutput);
  ZYNEscScriptLines lines;
  ZYNEscCommand command;
  std::string error;
  std::string_view line;
  while (reader.Next(line)) {
    switch (lines.Read(line, command, error)) {
      case ZYNEscScriptLines::Kind::Skipped:
        break;
      case ZYNEscScriptLines::Kind::Command:
        ZYNEscRunCommand(command, iWriter, ioReport);
        break;
      case ZYNEscScriptLines::Kind::Refused:
        if (iWriter.IsJson())
          ZYNEscWriteUsageErrorJson("standard input, " + error);
        std::fprintf(stderr, "zynesc: standard input, %s\n", error.c_str());
        return 2;
    }
  }
  // The overlong line never reached lines.Read, hence the + 1 below.
  if (reader.LineTooLong()) {
    std::fprintf(stderr,
                 "zynesc: standard input, line %d: the line is longer than "
                 "%zu bytes\n",
                 lines.LineNumber() + 1, ZYNEscLineReader::kMaxLineBytes);
    return 2;
  }
  // A read error still returns 0; ZYNEscRunReport::Finish turns it into status 1.
  if (!reader.Error().empty()) ioReport.InputFailed(reader.Error());
  return 0;
}
