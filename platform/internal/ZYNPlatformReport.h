// Internal helpers the platform's reports share.
#pragma once

#include <string>

namespace zyn::platform {

// Writes iLine and a newline on standard error with as few writes as
// possible, so that lines of concurrent reports do not mix.
void WriteErrorLine(const std::string& iLine);

// iText, or "(null)" for a null pointer.
const char* OrNull(const char* iText);

}  // namespace zyn::platform
