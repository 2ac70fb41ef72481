// Suggesting the name the user probably meant.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The candidate closest to isWord by edit distance (insertions, deletions,
// substitutions, a swap of two neighbouring characters), when it is close
// enough to be a typo: at most a third of the word's length, and at least 1.
// The first of equally close ones; none when isWord itself is a candidate.
// Costs O(|isWord| x total length).
std::optional<std::string> ZYNEscCloseName(
    const std::string& isWord, const std::vector<std::string>& iCandidates);
