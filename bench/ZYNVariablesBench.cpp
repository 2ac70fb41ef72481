// Activation variables: a decided variable asked again (against a hash map
// lookup of the same names), and a decision taken anew after a reset.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "ZYNBenchDictionary.h"
#include "ZYNEscVariablesManager.h"

namespace zynbench {
namespace {

// Every variable of the dictionary is decided once before timing; each
// iteration asks the next one.
void BM_IsActiveCached(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const ZYNString& dico = BenchDictionaryName("Cached", iCount);
  const std::vector<ZYNString> names = BenchVariableNames(iCount);
  for (const ZYNString& name : names)
    ZYNEscVariablesManager::IsActive(dico, name);
  int i = 0;
  for (auto _ : ioState) {
    unsigned char status = ZYNEscVariablesManager::IsActive(dico, names[i]);
    benchmark::DoNotOptimize(status);
    if (++i == iCount) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

// The same names, the same order, in a std::unordered_map.
void BM_UnorderedMapLookup(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  std::vector<std::string> names;
  std::unordered_map<std::string, unsigned char> statuses;
  for (int k = 0; k < iCount; ++k) {
    names.push_back(BenchVariableName(k));
    statuses.emplace(names.back(), static_cast<unsigned char>(k % 2 == 0));
  }
  int i = 0;
  for (auto _ : ioState) {
    auto it = statuses.find(names[i]);
    benchmark::DoNotOptimize(it->second);
    if (++i == iCount) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

// Every variable decided; each iteration forgets the next one and decides
// it again (it is then the latest decision of the dictionary).
void BM_IsActiveFirstDecision(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const ZYNString& dico = BenchDictionaryName("First", iCount);
  const std::vector<ZYNString> names = BenchVariableNames(iCount);
  for (const ZYNString& name : names)
    ZYNEscVariablesManager::IsActive(dico, name);
  int i = 0;
  for (auto _ : ioState) {
    HRESULT hr = ZYNEscVariablesManager::ResetVariable(dico, names[i]);
    benchmark::DoNotOptimize(hr);
    unsigned char status = ZYNEscVariablesManager::IsActive(dico, names[i]);
    benchmark::DoNotOptimize(status);
    if (++i == iCount) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

}  // namespace

BENCHMARK(BM_IsActiveCached)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_UnorderedMapLookup)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_IsActiveFirstDecision)->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace zynbench
