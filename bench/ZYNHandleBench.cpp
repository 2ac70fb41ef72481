// Variable handles, each figure beside its floor or peer in the same run:
// one decided handle asked again beside a bool absl flag read with
// absl::GetFlag; N decided handles asked in a random order beside N
// caller-held pointers to bytes, each byte read and checked in the same
// way with an out-of-line slow path, and beside the by-name cached call
// (BM_IsActiveCached); a handle's first ask of a decided variable beside
// that same call. Names and orders are those of the variables' benchmarks.
#include <absl/flags/flag.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZYNBenchDictionary.h"
#include "ZYNEscDecisionState.h"
#include "ZYNEscVariableHandle.h"
#include "ZYNEscVariablesManager.h"

ABSL_FLAG(bool, zyn_bench_switch, true, "a switch, read by BM_AbslGetFlag");

namespace zynbench {
namespace {

constexpr unsigned kOrderSeed = 20261223u;

// The names of the bench dictionary's variables, as texts that outlive the
// handles made from them, in a seeded random order.
std::vector<std::string> RandomNames(int iCount) {
  std::vector<std::string> names;
  for (int k : BenchRandomOrder(iCount, kOrderSeed))
    names.push_back(BenchVariableName(k));
  return names;
}

// A handle on each name, each asked once (decided) before timing.
std::vector<ZYNEscVariableHandle> DecidedHandles(
    const char* iDico, const std::vector<std::string>& iNames) {
  std::vector<ZYNEscVariableHandle> handles;
  handles.reserve(iNames.size());
  for (const std::string& name : iNames) {
    handles.emplace_back(iDico, name.c_str());
    handles.back().IsActive();
  }
  return handles;
}

void BM_HandleIsActive(benchmark::State& ioState) {
  const ZYNString& dico = BenchDictionaryName("Handle", 1000);
  const std::vector<std::string> names = RandomNames(1000);
  const ZYNEscVariableHandle handle(dico.ConvertToChar(), names[0].c_str());
  handle.IsActive();
  for (auto _ : ioState) benchmark::DoNotOptimize(handle.IsActive());
  ioState.SetItemsProcessed(ioState.iterations());
}

// The peer of BM_HandleIsActive: a bool flag, as switches are often read.
void BM_AbslGetFlag(benchmark::State& ioState) {
  for (auto _ : ioState)
    benchmark::DoNotOptimize(absl::GetFlag(FLAGS_zyn_bench_switch));
  ioState.SetItemsProcessed(ioState.iterations());
}

void BM_HandlesIsActive(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const ZYNString& dico = BenchDictionaryName("Handles", iCount);
  const std::vector<std::string> names = RandomNames(iCount);
  const std::vector<ZYNEscVariableHandle> handles =
      DecidedHandles(dico.ConvertToChar(), names);
  // The same loop as the floor's: the vector's start and size in locals, so
  // that the memory barrier of DoNotOptimize does not reload them.
  const ZYNEscVariableHandle* const pHandles = handles.data();
  const std::size_t count = handles.size();
  std::size_t i = 0;
  for (auto _ : ioState) {
    benchmark::DoNotOptimize(pHandles[i].IsActive());
    if (++i == count) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

// The slow path of the floor: never taken, kept out of line as a handle's.
[[gnu::noinline]] unsigned char FloorSlowPath(const std::uint16_t* ipState) {
  benchmark::DoNotOptimize(ipState);
  return 0;
}

// The floor of BM_HandlesIsActive: N decision words of the same kind, side
// by side, written as the library writes them, each read through a pointer
// the caller holds and checked for "decided" by the handle's own check, the
// pointers in the same random order.
void BM_HandleFloor(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  std::vector<std::uint16_t> words(static_cast<std::size_t>(iCount));
  for (int k = 0; k < iCount; ++k)
    zyn::variables::SetDecided(
        words[static_cast<std::size_t>(k)],
        static_cast<unsigned char>(BenchVariableLevel(k)));
  std::vector<const std::uint16_t*> pointers;
  for (int k : BenchRandomOrder(iCount, kOrderSeed))
    pointers.push_back(&words[static_cast<std::size_t>(k)]);
  const std::uint16_t* const* const pPointers = pointers.data();
  const std::size_t count = pointers.size();
  std::size_t i = 0;
  for (auto _ : ioState) {
    const std::uint16_t* pState = pPointers[i];
    const std::uint16_t state = *pState;
    const unsigned char status = ZYNEscHandleAnswersFrom(state)
                                     ? static_cast<unsigned char>(state)
                                     : FloorSlowPath(pState);
    benchmark::DoNotOptimize(status);
    if (++i == count) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

// A fresh handle (a copy of one never asked) on each decided variable in
// turn, asked once: what a handle's first ask costs when its variable is
// decided already.
void BM_HandleFirstAsk(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const ZYNString& dico = BenchDictionaryName("HandleFirst", iCount);
  const std::vector<std::string> names = RandomNames(iCount);
  DecidedHandles(dico.ConvertToChar(), names);
  std::vector<ZYNEscVariableHandle> fresh;
  for (const std::string& name : names)
    fresh.emplace_back(dico.ConvertToChar(), name.c_str());
  std::size_t i = 0;
  for (auto _ : ioState) {
    const ZYNEscVariableHandle handle = fresh[i];
    benchmark::DoNotOptimize(handle.IsActive());
    if (++i == fresh.size()) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

void HandleSizes(benchmark::internal::Benchmark* ioBench) {
  for (int iCount : {10, 1000, 100000, 1000000}) ioBench->Arg(iCount);
}

}  // namespace

BENCHMARK(BM_HandleIsActive);
BENCHMARK(BM_AbslGetFlag);
BENCHMARK(BM_HandlesIsActive)->Apply(HandleSizes);
BENCHMARK(BM_HandleFloor)->Apply(HandleSizes);
BENCHMARK(BM_HandleFirstAsk)->Apply(HandleSizes);

}  // namespace zynbench
