// Helpers of the collections suite.
#pragma once

#include <string>

#include "ZYNProcess.h"

namespace zyntest {

// A regular expression matching exactly iText (for EXPECT_EXIT).
inline std::string ExactRegex(const std::string& iText) {
  std::string out = "^";
  for (char c : iText) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
      out += '\\';
    out += c;
  }
  return out + "$";
}

// The whole standard error of a position-check stop in iUnit.
inline std::string PositionStopLine(const std::string& iUnit) {
  return "ZYN FATAL ERROR: iPos > 0 && iPos <= Size() (" + iUnit + ":20)\n";
}

}  // namespace zyntest
