// The fuzz targets' bodies. Each takes one input and checks what must hold
// for every input; a broken property stops the process (abort), which the
// fuzzer reports as a finding and a test reports as a crash. The fuzz
// executables and the regression suite (tests/robustness) share them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zynfuzz {

// The JSON dictionary reader: never throws; a refusal is one line naming
// the file; an accepted text, written back as JSON, reads the same again.
int JsonDictionary(const std::uint8_t* ipData, std::size_t iSize);

// The capture.ver reader: a refusal leaves the output untouched and names a
// line of the text; accepted levels have valid names and survive a format
// and parse round trip.
int RecordFile(const std::uint8_t* ipData, std::size_t iSize);

// zynesc's command reader: a script is accepted exactly when each of its
// command lines is; refusals are one line naming the line; accepted
// commands have their words and read the same when written back.
int EscScript(const std::uint8_t* ipData, std::size_t iSize);

// The observer list, driven by the operation driver of the model test (one
// byte per choice) and compared after each step with std::vector models:
// elements, sizes, capacities, null spare slots and the reference count of
// every observer; nothing is left alive at the end.
int ObserverList(const std::uint8_t* ipData, std::size_t iSize);

// zynesc coverage's log reader: a refusal names a line of the text, on one
// line; whatever was read makes a report whose JSON lines are objects, one
// per text line; a log read whole reads again, counting its runs twice.
int DecisionLog(const std::uint8_t* ipData, std::size_t iSize);

// Reports the failed property and aborts.
[[noreturn]] void CheckFailed(const char* iCondition, const char* iFile,
                              int iLine);

}  // namespace zynfuzz

#define ZYN_FUZZ_CHECK(cond) \
  ((cond) ? (void)0 : ::zynfuzz::CheckFailed(#cond, __FILE__, __LINE__))
