// A dictionary of activation variables made for measuring: N variables
// whose names mix lengths of 8 to 40 bytes (half of them longer than the
// name index keeps inline), registered as a component under its own name;
// and the seeded random orders the benchmarks ask them in.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ZYNComponent.h"
#include "ZYNIEscVariablesDictionary.h"
#include "ZYNString.h"

namespace zynbench {

class ZYNBenchDictionary : public ZYNComponent<ZYNIEscVariablesDictionary> {
 public:
  explicit ZYNBenchDictionary(int iCount) : m_iCount(iCount) {}

  // One record per variable, of level BenchVariableLevel: half of them are
  // decided active by the level, half inactive, among short and long names
  // alike, so that both answers are cached.
  HRESULT GetVariablesInfo(ZYNRawCollPV& oVariableInfos) override;
  // None.
  ZYNListValZYNString GetForbiddenVariablesForRecord() override;
  // 0: no countdown.
  int GetDeactivationLimit() override;

 private:
  int m_iCount;
};

// The name of variable iIndex (0-based) of every bench dictionary: "V",
// six digits and "_", filled with letters to a length drawn (seeded by
// the index) from 8 to the inline limit for even indexes and from above it
// to 40 for odd ones.
std::string BenchVariableName(int iIndex);
// The level of variable iIndex: 1 (active) for indexes 0, 1, 4, 5, 8...,
// 0 (inactive) for the others.
int BenchVariableLevel(int iIndex);

// The component name of a bench dictionary of iCount variables, one per
// tag (so that benchmarks do not share caches), registering its factory the
// first time it is asked for.
const ZYNString& BenchDictionaryName(const char* iTag, int iCount);

// A permutation of 0 to iCount - 1, the same for the same arguments in
// every run.
std::vector<int> BenchRandomOrder(int iCount, unsigned iSeed);

// The names of the first iCount variables, in the dictionary's order.
std::vector<ZYNString> BenchVariableNames(int iCount);
// The names of the variables iIndexes, in that order: fresh copies, so
// that their texts lie in the order they are asked in, as a caller's own
// names would.
std::vector<ZYNString> BenchVariableNames(const std::vector<int>& iIndexes);

// The cached decision's loop: every variable of the bench dictionary of
// ioState.range(0) variables under iTag decided before timing, then each
// iteration asks the next one of the random order drawn from iSeed.
void BenchAskDecidedVariables(benchmark::State& ioState, const char* iTag,
                              unsigned iSeed);

}  // namespace zynbench
