// What went wrong during a run that did not stop it: zynesc goes on with the
// next command and ends with status 1, its last line on standard error
// saying why.
#pragma once

#include <string>

class ZYNEscRunReport {
 public:
  // A dictionary or variable that a command met and that is not there; the
  // line saying so has been written.
  void Miss() { ++m_nMisses; }
  // A dictionary file that check refused.
  void Refused() { ++m_nRefused; }
  // Standard input could not be read to its end, for the reason given.
  void InputFailed(const std::string& isReason) { m_InputFailure = isReason; }

  // Ends the run: appends it to the decision log (a pending dump launched
  // first), then checks standard output, the log, the stores of the record
  // and the platform's reports of failed checks and unexpected errors,
  // writes the last line on standard error when anything failed, and
  // returns the program's status: 0, or 1 when anything failed. Called once.
  int Finish() const;

 private:
  int m_nMisses = 0;
  int m_nRefused = 0;
  std::string m_InputFailure;
};
