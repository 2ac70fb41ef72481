// A count with its noun in the right number, for zynesc's lines: "1 run",
// "2 runs".
#pragma once

#include <string>

inline std::string ZYNEscCounted(long long iCount, const char* isOne,
                                 const char* isMany) {
  return std::to_string(iCount) + " " + (iCount == 1 ? isOne : isMany);
}
