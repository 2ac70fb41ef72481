/*
 * Gathers each failure of the run as a reason, then prints them all on one line and returns 1, or
 * returns 0 silently when there are none. The order matters: steps that can still fail, such as
 * appending the log and ending the capture, run before their outcome is read.
 */
#include "ZYNEscRunReport.h"

#include <cstdio>
#include <vector>

#include "ZYNESCTraceServices.h"
#include "ZYNEscCampaignLog.h"
#include "ZYNEscCounted.h"
#include "ZYNEscStdout.h"
#include "ZYNProcess.h"
#include "ZYNRecord.h"

int ZYNEscRunReport::Finish() const {
  std::vector<std::string> reasons;
  // The run's end: its decisions go to the campaign log now, so that the
  // outcome is known here rather than in an exit handler.
  const bool bLogAppended = ZYNEscAppendCampaignLog();
  // An empty text means that the input did not fail, so a failure needs a reason that is not empty
  // to count.
  if (!m_InputFailure.empty())
    reasons.push_back("standard input could not be read (" + m_InputFailure +
                      ")");
  // This call flushes what is held and notes the failures seen so far; the exit handler then
  // forces status 1 only for later ones.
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
  if (!bLogAppended)
    reasons.push_back(
        "the run could not be appended to the decision log "
        "(ZYN_DECISION_LOG)");
  if (reasons.empty()) return 0;
  // The reasons A and B give "zynesc: status 1: A; B".
  std::string line = "zynesc: status 1:";
  for (size_t i = 0; i < reasons.size(); ++i)
    line += (i ? "; " : " ") + reasons[i];
  std::fprintf(stderr, "%s\n", line.c_str());
  return 1;
}
