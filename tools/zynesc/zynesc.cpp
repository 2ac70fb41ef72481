// zynesc: a thin command-line front over the activation-variables system,
// for the people who write dictionaries and record or replay tests.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "ZYNEscCommandLine.h"
#include "ZYNEscCommands.h"
#include "ZYNEscRecordDiff.h"
#include "ZYNEscResultWriter.h"
#include "ZYNEscRunReport.h"
#include "ZYNEscSystemItfVersion.h"

namespace {

constexpr int kUsageExitStatus = 2;

int UsageError(const std::string& iText) {
  std::fprintf(stderr, "zynesc: %s\n", iText.c_str());
  return kUsageExitStatus;
}

// The lines of a help or version request, checked for being written.
int PrintText(const std::string& isText) {
  std::fputs(isText.c_str(), stdout);
  return ZYNEscRunReport().Finish();
}

}  // namespace

int main(int argc, char** argv) {
  auto parsedArgs = ZYNEscParseArguments({argv + 1, argv + argc});
  if (auto* pError = std::get_if<ZYNEscUsageError>(&parsedArgs))
    return UsageError(pError->_Text);
  const ZYNEscInvocation& invocation = std::get<ZYNEscInvocation>(parsedArgs);

  std::vector<ZYNEscCommand> commands;
  switch (invocation._eMode) {
    case ZYNEscInvocation::Mode::Help:
      return PrintText(ZYNEscHelpText());
    case ZYNEscInvocation::Mode::Version:
      return PrintText(std::string("zynesc ") +
                       ZYN_ESC_SYSTEM_ITF_VERSION_STRING + " (library " +
                       ZYNEscSystemItfVersion() + ")\n");
    case ZYNEscInvocation::Mode::RecordDiff:
      // It compares two recordings and ends with statuses of its own.
      return ZYNEscRunRecordDiff(invocation._RecordDiffArgs, invocation._bJson);
    case ZYNEscInvocation::Mode::Command:
      commands.push_back(invocation._Command);
      break;
    case ZYNEscInvocation::Mode::Script: {
      // Without a word and at a terminal, nobody is typing a script: say how
      // zynesc is used instead of waiting.
      if (argc == 1 && isatty(STDIN_FILENO))
        return UsageError(
            "no command (usage: zynesc COMMAND ARGS..., or commands on "
            "standard input; zynesc --help lists the commands)");
      std::string script{std::istreambuf_iterator<char>(std::cin),
                         std::istreambuf_iterator<char>()};
      auto parsed = ZYNEscParseScript(script);
      if (auto* pError = std::get_if<ZYNEscUsageError>(&parsed))
        return UsageError("standard input, " + pError->_Text);
      commands = std::move(std::get<std::vector<ZYNEscCommand>>(parsed));
      break;
    }
  }
  const ZYNEscResultWriter writer(invocation._bJson);
  ZYNEscRunReport report;
  for (const ZYNEscCommand& command : commands)
    ZYNEscRunCommand(command, writer, report);
  return report.Finish();
}
