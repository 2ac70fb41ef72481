// zynesc: a thin command-line front over the activation-variables system,
// for the people who write dictionaries and record or replay tests.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "ZYNEscCommandLine.h"
#include "ZYNEscCommandTable.h"
#include "ZYNEscCommands.h"
#include "ZYNEscCompletion.h"
#include "ZYNEscResultWriter.h"
#include "ZYNEscRunReport.h"
#include "ZYNEscScript.h"
#include "ZYNEscStdout.h"
#include "ZYNEscSystemItfVersion.h"
#include "ZYNEscValueWarnings.h"
#include "ZYNRecord.h"

namespace {

constexpr int kUsageExitStatus = 2;

int UsageError(const std::string& iText) {
  std::fprintf(stderr, "zynesc: %s\n", iText.c_str());
  return kUsageExitStatus;
}

// Whether a refused command line asks for --json: among the options before
// the first word that is none, or before "--"; or, for coverage, which takes
// --json of its own, among the words after it.
bool OptionsAskJson(int iArgc, char** ipArgv) {
  int i = 1;
  for (; i < iArgc; ++i) {
    const std::string_view word = ipArgv[i];
    if (word == "--json") return true;
    if (word == "--" || word.size() < 2 || word[0] != '-') break;
  }
  if (i < iArgc && std::string_view(ipArgv[i]) == "coverage")
    for (++i; i < iArgc; ++i)
      if (std::string_view(ipArgv[i]) == "--json") return true;
  return false;
}

// The lines of a help or version request (one JSON object under --json),
// checked for being written.
int PrintText(const std::string& isText, nlohmann::ordered_json iJson,
              bool ibJson) {
  if (ibJson) {
    ZYNEscWriteOwnLine(iJson.dump());
  } else {
    std::string text = isText;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    ZYNEscWriteOwnLine(text);
  }
  return ZYNEscRunReport().Finish();
}

// A capture holds the record folder's lock from before the first command,
// so that a second capture of the folder stops at once, even while this one
// waits for its input.
void StartCaptureEarly() {
  const char* pMode = std::getenv("ZYN_RECORD_MODE");
  if (pMode && std::strcmp(pMode, "capture") == 0) ZYNRecord::GetMain();
}

}  // namespace

int main(int argc, char** argv) {
  auto parsedArgs = ZYNEscParseArguments({argv + 1, argv + argc});
  if (auto* pError = std::get_if<ZYNEscUsageError>(&parsedArgs)) {
    if (OptionsAskJson(argc, argv)) ZYNEscWriteUsageErrorJson(pError->_Text);
    return UsageError(pError->_Text);
  }
  const ZYNEscInvocation& invocation = std::get<ZYNEscInvocation>(parsedArgs);
  const bool bJson = invocation._bJson;

  const ZYNEscResultWriter writer(bJson);
  ZYNEscRunReport report;
  switch (invocation._eMode) {
    case ZYNEscInvocation::Mode::Help:
      return PrintText(ZYNEscHelpText(), {{"help", ZYNEscHelpText()}}, bJson);
    case ZYNEscInvocation::Mode::Version:
      return PrintText(std::string("zynesc ") +
                           ZYN_ESC_SYSTEM_ITF_VERSION_STRING + " (library " +
                           ZYNEscSystemItfVersion() + ")",
                       {{"zynesc", ZYN_ESC_SYSTEM_ITF_VERSION_STRING},
                        {"library", ZYNEscSystemItfVersion()}},
                       bJson);
    case ZYNEscInvocation::Mode::Alone:
      // A command alone on its line ends with statuses of its own.
      return invocation._Command._pRow->_pRunAlone(invocation._Command, bJson);
    case ZYNEscInvocation::Mode::Complete:
      return ZYNEscRunCompletion(invocation._CompleteWords);
    case ZYNEscInvocation::Mode::Command:
      ZYNEscRunCommand(invocation._Command, writer, report);
      break;
    case ZYNEscInvocation::Mode::Script: {
      // Without a word and at a terminal, nobody is typing a script: say how
      // zynesc is used instead of waiting.
      if (argc == 1 && isatty(STDIN_FILENO))
        return UsageError(
            "no command (usage: zynesc COMMAND ARGS..., or commands on "
            "standard input; zynesc --help lists the commands)");
      StartCaptureEarly();
      if (ZYNEscRunScript(STDIN_FILENO, writer, report) != 0)
        return kUsageExitStatus;
      break;
    }
  }
  ZYNEscWarnAboutValues();
  ZYNEscWarnAboutDump();
  return report.Finish();
}
