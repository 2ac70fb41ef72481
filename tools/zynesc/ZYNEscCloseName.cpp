#include "ZYNEscCloseName.h"

#include <algorithm>

namespace {

size_t EditDistance(const std::string& iA, const std::string& iB) {
  std::vector<size_t> row(iB.size() + 1);
  for (size_t j = 0; j < row.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= iA.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= iB.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                         diagonal + (iA[i - 1] == iB[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[iB.size()];
}

}  // namespace

std::optional<std::string> ZYNEscCloseName(
    const std::string& isWord, const std::vector<std::string>& iCandidates) {
  if (std::find(iCandidates.begin(), iCandidates.end(), isWord) !=
      iCandidates.end())
    return std::nullopt;
  const size_t limit = std::max<size_t>(1, isWord.size() / 3);
  std::optional<std::string> best;
  size_t bestDistance = limit + 1;
  for (const std::string& candidate : iCandidates) {
    // Lengths alone rule out most candidates.
    size_t gap = candidate.size() > isWord.size()
                     ? candidate.size() - isWord.size()
                     : isWord.size() - candidate.size();
    if (gap >= bestDistance) continue;
    size_t distance = EditDistance(isWord, candidate);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate;
    }
  }
  return best;
}
