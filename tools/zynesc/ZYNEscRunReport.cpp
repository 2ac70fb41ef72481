#include "ZYNEscRunReport.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "ZYNESCTraceServices.h"
#include "ZYNEscCampaignLog.h"
#include "ZYNEscCounted.h"
#include "ZYNEscStdout.h"
#include "ZYNProcess.h"
#include "ZYNRecord.h"

namespace {

// Whether the program wrote its report: the exit check acts only then.
bool s_bFinished = false;

}  // namespace

int ZYNEscRunReport::Finish() const {
  s_bFinished = true;
  std::vector<std::string> reasons;
  if (!m_InputFailure.empty())
    reasons.push_back("standard input could not be read (" + m_InputFailure +
                      ")");
  if (ZYNEscStdoutFailed())
    reasons.push_back("standard output could not be written");
  if (m_nMisses)
    reasons.push_back(ZYNEscCounted(m_nMisses,
                                    "dictionary or variable not found",
                                    "dictionaries or variables not found"));
  if (m_nRefused)
    reasons.push_back(ZYNEscCounted(m_nRefused, "dictionary file refused",
                                    "dictionary files refused"));
  // A capture's end may still fail (ZYN_RECORD_SYNC=end): before counting.
  ZYNRecordEndCapture();
  if (int n = ZYNRecordFailedStoreCount())
    reasons.push_back(ZYNEscCounted(n, "store of the record failed",
                                    "stores of the record failed"));
  if (int n = ZYNCheckFailureCount())
    reasons.push_back("the platform reported " +
                      ZYNEscCounted(n, "failed check", "failed checks"));
  if (int n = ZYNUnexpectedErrorCount())
    reasons.push_back(
        "the platform reported " +
        ZYNEscCounted(n, "unexpected error", "unexpected errors"));
  if (reasons.empty()) return 0;
  std::string line = "zynesc: status 1:";
  for (size_t i = 0; i < reasons.size(); ++i)
    line += (i ? "; " : " ") + reasons[i];
  std::fprintf(stderr, "%s\n", line.c_str());
  return 1;
}

void ZYNEscRunReport::CheckCampaignLogAtExit() {
  if (!s_bFinished || ZYNEscCampaignLogFailureCount() == 0) return;
  static const char kLine[] =
      "zynesc: status 1: the run could not be appended to the decision log "
      "(ZYN_DECISION_LOG)\n";
  [[maybe_unused]] ssize_t ignored =
      ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(1);
}
