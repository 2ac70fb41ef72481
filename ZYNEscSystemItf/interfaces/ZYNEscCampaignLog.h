/// @file
/// The campaign log of decisions: with the setting ZYN_DECISION_LOG=FILE
/// (read when the library loads), the library appends to FILE, at the end of
/// the run, one JSON object a line:
///
/// @verbatim
///   {"record":"run","pid":P,"time":"YYYY-MM-DDTHH:MM:SSZ","program":NAME,
///    "harness":B,"recordCapture":B,"recordMode":TEXT|null,
///    "recordDir":TEXT|null,"level":L,"subLevel":S[,"label":TEXT]}
///   {"record":"dictionary","dictionary":D,"variables":N}   per loaded one
///   {"record":"decision","dictionary":D,"variable":V,"status":S,
///    "reason":R,"override":B}      per decision kept, and per override made
/// @endverbatim
///
/// R is ZYNEscDecisionReasonName of the reason; "label" is the setting
/// ZYN_RUN_LABEL (the test the run belongs to, read when the log is turned
/// on), left out when it is not set or empty. The run's lines are appended
/// in one write under an advisory lock (flock) of FILE, so that runs
/// appending at once never interleave or tear; a write that fails is undone
/// and said on standard error. FILE must be a regular file named without a
/// symbolic link (a planted link, a FIFO or a device is refused, never
/// followed or waited on); a run waits for the lock at most
/// ZYN_DECISION_LOG_LOCK_WAIT_MS milliseconds (2000 by default), then gives
/// up with a line. A log whose last line a killed run cut short gets a line
/// break before the next run's lines. A run that ends without its exit
/// handlers (killed, or a fatal stop) appends nothing. Without the setting
/// nothing is kept and nothing is written.
#pragma once

#include "ZYNEscSystemItfExport.h"

/// How many times this process could not append its records to the decision
/// log (0 or 1); the failure was said on standard error. A program turns it
/// into its exit status once the library's exit handlers have run.
ExportedByZYNEscSystemItf int ZYNEscCampaignLogFailureCount();

/// Appends the run's records to the log now, from the decisions as they
/// stand, after launching a pending dump (its decisions are the run's): for
/// a program that decides its exit status at the end of its own work rather
/// than in exit handlers. The library's end of run then appends nothing.
/// Returns false when the records could not be appended (said on standard
/// error); true, doing nothing, when the log is off or already written.
/// Linear in the decisions kept.
ExportedByZYNEscSystemItf bool ZYNEscAppendCampaignLog();

/// Turns the log on with the file iPath for this run, as the setting read at
/// load would (a relative path is taken from the current folder now), or off
/// with null or "": the run then appends nothing (for the programs that read
/// the logs rather than take part in a campaign). Overrides made before are
/// forgotten. Used as the variables system is, by one thread at a time or,
/// in its shared mode, by any.
ExportedByZYNEscSystemItf void ZYNEscUseCampaignLog(const char* iPath);
