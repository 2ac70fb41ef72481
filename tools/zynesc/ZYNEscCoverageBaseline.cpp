/*
 * Pairs the asked variables of two coverage reports by dictionary and variable name, and sorts
 * each change of state into lost or new. Both reports are flattened into ordered maps, one walk
 * over the two classifies each key, and the lists are joined into the comparison stored in ioNow.
 */
#include "ZYNEscCoverageBaseline.h"

#include <map>

namespace {

using State = ZYNEscVariableState;
using VariableKey = std::pair<std::string, std::string>;

// Every asked variable of a report with its state.
std::map<VariableKey, State> AskedStates(const ZYNEscCoverageReport& iReport) {
  std::map<VariableKey, State> states;
  for (const ZYNEscDictionaryCoverage& dico : iReport._Dictionaries)
    for (const auto& [variable, coverage] : dico._Asked)
      states.emplace(VariableKey{dico._Name, variable},
                     ZYNEscStateOf(coverage));
  return states;
}

}  // namespace

void ZYNEscCompareWithBaseline(const ZYNEscCoverageReport& iBaseline,
                               ZYNEscCoverageReport& ioNow) {
  ZYNEscBaselineComparison comparison;
  comparison._nRuns = iBaseline._nRuns;
  comparison._Campaign = iBaseline._Campaign;
  const std::map<VariableKey, State> before = AskedStates(iBaseline);
  const std::map<VariableKey, State> now = AskedStates(ioNow);
  std::vector<ZYNEscCoverageChange> lost, gained;
  const auto note = [&](const VariableKey& iKey, State ieBefore, State ieNow) {
    // Both to Active is lost and Active to Both is new, while Active to Inactive is neither and
    // goes unreported. The two flags could only meet on Never to Never, which the walk below does
    // not pass.
    const bool bLost = ieNow == State::Never ||
                       (ieBefore == State::Both && ieNow != State::Both);
    const bool bNew = ieBefore == State::Never ||
                      (ieNow == State::Both && ieBefore != State::Both);
    if (!bLost && !bNew) return;
    (bLost ? lost : gained)
        .push_back({iKey.first, iKey.second, ieBefore, ieNow, bLost});
  };
  // Both maps are sorted: one merge walk.
  auto itBefore = before.begin();
  auto itNow = now.begin();
  while (itBefore != before.end() || itNow != now.end()) {
    // The end tests come first so that no end iterator is dereferenced. With a, c before and b, c
    // now: a is lost, b is new, c is compared.
    if (itNow == now.end() ||
        (itBefore != before.end() && itBefore->first < itNow->first)) {
      note(itBefore->first, itBefore->second, State::Never);
      ++itBefore;
    } else if (itBefore == before.end() || itNow->first < itBefore->first) {
      note(itNow->first, State::Never, itNow->second);
      ++itNow;
    } else {
      note(itNow->first, itBefore->second, itNow->second);
      ++itBefore;
      ++itNow;
    }
  }
  // Counted before the move below, after which the size of lost cannot be relied on.
  comparison._nLost = static_cast<std::int64_t>(lost.size());
  comparison._nNew = static_cast<std::int64_t>(gained.size());
  comparison._Changes = std::move(lost);
  comparison._Changes.insert(comparison._Changes.end(), gained.begin(),
                             gained.end());
  ioNow._Baseline = std::move(comparison);
}
