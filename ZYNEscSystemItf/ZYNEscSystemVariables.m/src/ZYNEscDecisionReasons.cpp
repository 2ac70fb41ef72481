// Activation variables: the reasons' names and explanations as the library
// exports them, read from the one table.
#include "ZYNEscDecisionReasons.h"

namespace {

using zyn::variables::kReasonWords;
using zyn::variables::kTraceReasonWords;
using zyn::variables::ZYNEscTraceReason;

// The rows stand at the position of their reason, as the lookups assume.
constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < std::size(kReasonWords); ++i)
    if (static_cast<std::size_t>(kReasonWords[i]._eReason) != i) return false;
  for (std::size_t i = 0; i < std::size(kTraceReasonWords); ++i)
    if (static_cast<int>(kTraceReasonWords[i]._eReason) !=
        static_cast<int>(i) + static_cast<int>(ZYNEscTraceReason::ForcedOff))
      return false;
  return true;
}
static_assert(RowsInOrder(), "the reasons' rows follow their enumerations");
static_assert(
    std::size(kReasonWords) ==
        static_cast<std::size_t>(ZYNEscDecisionReason::RecordingLevel) + 1,
    "one row per reason");

}  // namespace

const char* ZYNEscDecisionReasonName(ZYNEscDecisionReason ieReason) {
  const auto* pWords = zyn::variables::ReasonWords(ieReason);
  return pWords ? pWords->_pName : "";
}

const char* ZYNEscDecisionReasonText(ZYNEscDecisionReason ieReason) {
  const auto* pWords = zyn::variables::ReasonWords(ieReason);
  return pWords ? pWords->_pText : "";
}
