// Runs a program in a fresh process with a chosen environment and hands
// back what it printed and how it ended. Load-time behaviour and fatal stops
// are tested this way.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zyntest {

struct ProcessResult {
  // Exit status when the process exited, -1 otherwise.
  int exitStatus = -1;
  // Signal that ended the process, 0 when it exited.
  int signal = 0;
  std::string out;
  std::string err;
};

// Environment changes applied over the current environment: a value sets the
// variable, std::nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// Runs argv[0] (a path) with the arguments, the environment changes and the
// text given on standard input; waits for it to end.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const EnvChanges& env = {},
                         const std::string& input = {});

// The variables every scenario starts without, so that the caller's
// environment does not leak into a case.
EnvChanges CleanHarnessEnv();

}  // namespace zyntest
