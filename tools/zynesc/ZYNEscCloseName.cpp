/*
 * Forwards the search for a close name to zyn::text::CloseName unchanged.
 */
#include "ZYNEscCloseName.h"

#include "ZYNCloseName.h"

std::optional<std::string> ZYNEscCloseName(
    const std::string& isWord, const std::vector<std::string>& iCandidates) {
  return zyn::text::CloseName(isWord, iCandidates);
}
