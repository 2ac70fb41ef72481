// What every unit of the variables system reports its errors under: the
// unit path and the line on standard error for an unexpected condition.
#pragma once

#include "ZYNESCTraceServices.h"

namespace zyn::variables {

// The path under which the variables system reports its errors: the name
// its reports' readers know it by, kept by every unit it is split into, not
// the file of the code. The line numbers given with it (to DumpUnexpectedError,
// ZYNFatalErrorSimple, ZYNSysCheckFailureSimple and in the recording messages)
// are part of the library's contract: the readers of the reports match them, so
// they stay literal and unchanged wherever the code moves.
inline constexpr const char* kUnitPath =
    "ZYNEscSystemItf/ZYNEscSystemVariables.m/src/ZYNEscVariablesManager";

// Writes the line on standard error that reports iCondition, found at line
// iLine of iFunction; the caller goes on.
inline void ReportUnexpected(const char* iCondition, int iLine,
                             const char* iFunction) {
  ZYNESCTraceServices::DumpUnexpectedError("", iCondition, iLine, iFunction,
                                           kUnitPath);
}

}  // namespace zyn::variables
