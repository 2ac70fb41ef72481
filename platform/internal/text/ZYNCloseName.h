// Suggesting the name the user probably meant: zynesc's commands, options
// and names, the keys of a JSON dictionary.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn::text {

// The edit distance of iA and iB (insertions, deletions, substitutions, and
// a swap of two neighbouring characters counted as one edit, the commonest
// typo: "levle" is one edit from "level"). Costs O(|iA| x |iB|).
inline size_t EditDistance(std::string_view iA, std::string_view iB) {
  // Three rows: the one before the previous is where a swap comes from.
  std::vector<size_t> before(iB.size() + 1), previous(iB.size() + 1),
      row(iB.size() + 1);
  for (size_t j = 0; j < row.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= iA.size(); ++i) {
    before.swap(previous);
    previous.swap(row);
    row[0] = i;
    for (size_t j = 1; j <= iB.size(); ++j) {
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1,
                         previous[j - 1] + (iA[i - 1] == iB[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && iA[i - 1] == iB[j - 2] && iA[i - 2] == iB[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
  }
  return row[iB.size()];
}

// The candidate closest to isWord by EditDistance, when it is close enough
// to be a typo: at most a third of the word's length, and at least 1. The
// first of equally close ones; none when isWord itself is a candidate.
// Costs O(|isWord| x total length).
template <class Names>
std::optional<std::string> CloseName(std::string_view isWord,
                                     const Names& iCandidates) {
  for (const auto& candidate : iCandidates)
    if (std::string_view(candidate) == isWord) return std::nullopt;
  const size_t limit = std::max<size_t>(1, isWord.size() / 3);
  std::optional<std::string> best;
  size_t bestDistance = limit + 1;
  for (const auto& candidate : iCandidates) {
    const std::string_view name(candidate);
    // Lengths alone rule out most candidates.
    size_t gap = name.size() > isWord.size() ? name.size() - isWord.size()
                                             : isWord.size() - name.size();
    if (gap >= bestDistance) continue;
    size_t distance = EditDistance(isWord, name);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = std::string(name);
    }
  }
  return best;
}

}  // namespace zyn::text
