// The process-wide data of the variables system: its start-up when the
// library loads and its registration with the end-of-run callbacks.
#pragma once

namespace zyn::variables {

// Registers iLaunchDump, the launch of the pending dump, with the
// platform's end-of-run callbacks under the library's registration.
void RegisterDumpOnExit(int (*iLaunchDump)(int));

}  // namespace zyn::variables
