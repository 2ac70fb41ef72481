// Test overrides: what a decided variable costs to ask while no override is
// alive, beside the same questions while an override of another variable of
// the same dictionary lives, and beside the overridden variable itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ZYNBenchDictionary.h"
#include "ZYNEscVariableOverride.h"
#include "ZYNEscVariablesManager.h"

namespace zynbench {
namespace {

// Every variable decided once, then asked in a seeded random order.
std::vector<ZYNString> DecidedInRandomOrder(const ZYNString& iDico,
                                            int iCount) {
  std::vector<ZYNString> names = BenchVariableNames(iCount);
  for (const ZYNString& name : names)
    ZYNEscVariablesManager::IsActive(iDico, name);
  std::shuffle(names.begin(), names.end(), std::mt19937(20261223));
  return names;
}

void AskEach(benchmark::State& ioState, const ZYNString& iDico,
             const std::vector<ZYNString>& iNames) {
  const int iCount = static_cast<int>(iNames.size());
  int i = 0;
  for (auto _ : ioState) {
    unsigned char status = ZYNEscVariablesManager::IsActive(iDico, iNames[i]);
    benchmark::DoNotOptimize(status);
    if (++i == iCount) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

void BM_IsActiveCachedWithoutOverride(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const ZYNString& dico = BenchDictionaryName("NoOverride", iCount);
  AskEach(ioState, dico, DecidedInRandomOrder(dico, iCount));
}

// The override names a variable of the same dictionary and of the same
// length that is never asked, so that every question compares against it.
void BM_IsActiveCachedWithOverrideElsewhere(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const ZYNString& dico = BenchDictionaryName("OverrideElsewhere", iCount);
  const std::vector<ZYNString> names = DecidedInRandomOrder(dico, iCount);
  ZYNEscVariableOverride elsewhere(dico.ConvertToChar(),
                                   BenchVariableName(iCount).c_str(), 1);
  AskEach(ioState, dico, names);
}

// The overridden variable itself, asked again and again: answered by the
// override, before any dictionary lookup.
void BM_IsActiveOverridden(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const ZYNString& dico = BenchDictionaryName("Overridden", iCount);
  const std::vector<ZYNString> names = DecidedInRandomOrder(dico, iCount);
  ZYNEscVariableOverride only(dico.ConvertToChar(), names[0].ConvertToChar(),
                              1);
  AskEach(ioState, dico, {names[0]});
}

}  // namespace

BENCHMARK(BM_IsActiveCachedWithoutOverride)->Arg(1000)->Arg(100000);
BENCHMARK(BM_IsActiveCachedWithOverrideElsewhere)->Arg(1000)->Arg(100000);
BENCHMARK(BM_IsActiveOverridden)->Arg(1000);

}  // namespace zynbench
