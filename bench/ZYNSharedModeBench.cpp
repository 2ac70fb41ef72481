// Reads from many threads at once, 1,000 names, each thread in a random
// order of its own, at 1 to 14 threads: the variables system in its shared
// mode (by name; with one thread or every thread also resetting and
// deciding anew), beside the machine's ceiling (an unsynchronised table of
// the benchmark's own, which no thread writes) and the lock a C++ developer
// would reach for first (a std::shared_mutex over an absl::flat_hash_map,
// with the same writes). Each figure is the wall-clock time per lookup of
// all the threads together.
#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ZYNBenchDictionary.h"
#include "ZYNEscNameText.h"
#include "ZYNEscVariableHandle.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNProcess.h"

namespace zynbench {
namespace {

constexpr int kNames = 1000;
constexpr unsigned kThreadSeed = 20261226u;

// Open addressing over twice as many slots as names, linear probing: each
// slot the name's hash, its text and its status. Asked through a call that
// takes the name as IsActive does (Find, kept out of line), so that beside
// the shared mode's figure it measures what sharing costs, not the call.
class UnsyncedTable {
 public:
  UnsyncedTable() : m_Slots(2 * 1024) {
    m_Names.reserve(kNames);  // the slots view the texts: none may move
    for (int k = 0; k < kNames; ++k) {
      m_Names.push_back(BenchVariableName(k));
      const std::uint64_t hash = ZYNEscHashName(m_Names.back());
      std::size_t i = hash & (m_Slots.size() - 1);
      while (!m_Slots[i].m_Name.empty()) i = (i + 1) & (m_Slots.size() - 1);
      m_Slots[i] = Slot{hash, m_Names.back(),
                        static_cast<unsigned char>(BenchVariableLevel(k))};
    }
  }
  // The status of isName, null when absent.
  [[gnu::noinline]] const unsigned char* Find(const ZYNString& isName) const {
    const std::string_view name = isName.View();
    const std::uint64_t hash = ZYNEscHashName(name);
    for (std::size_t i = hash & (m_Slots.size() - 1);
         !m_Slots[i].m_Name.empty(); i = (i + 1) & (m_Slots.size() - 1)) {
      const Slot& slot = m_Slots[i];
      if (slot.m_Hash == hash && ZYNEscSameText(slot.m_Name, name))
        return &slot.m_Status;
    }
    return nullptr;
  }

 private:
  struct Slot {
    std::uint64_t m_Hash = 0;
    std::string_view m_Name;
    unsigned char m_Status = 0;
  };
  std::vector<std::string> m_Names;
  std::vector<Slot> m_Slots;
};

// The names a thread asks, in its own random order.
std::vector<ZYNString> ThreadOrder(const benchmark::State& iState) {
  return BenchVariableNames(BenchRandomOrder(
      kNames, kThreadSeed + static_cast<unsigned>(iState.thread_index())));
}

void BM_UnsyncedTableLookup(benchmark::State& ioState) {
  // Built by the first thread that gets here, the others waiting for it.
  static const UnsyncedTable* const s_pTable = new UnsyncedTable;
  const std::vector<ZYNString> names = ThreadOrder(ioState);
  std::size_t i = 0;
  for (auto _ : ioState) {
    const unsigned char* pStatus = s_pTable->Find(names[i]);
    benchmark::DoNotOptimize(pStatus);
    if (++i == names.size()) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

struct LockedMap {
  std::shared_mutex m_Mutex;
  absl::flat_hash_map<std::string, unsigned char> m_Statuses;
};

// The names and their statuses, in a map of its own for each benchmark
// (kept for the process: the threads of later runs use it too).
LockedMap* NewLockedMap() {
  auto* pMap = new LockedMap;
  for (int k = 0; k < kNames; ++k)
    pMap->m_Statuses.emplace(BenchVariableName(k),
                             static_cast<unsigned char>(BenchVariableLevel(k)));
  return pMap;
}

void BM_SharedMutexMapLookup(benchmark::State& ioState) {
  static LockedMap* const s_pMap = NewLockedMap();
  const std::vector<ZYNString> names = ThreadOrder(ioState);
  std::size_t i = 0;
  for (auto _ : ioState) {
    const std::string_view name = names[i].View();
    unsigned char status = 0;
    {
      const std::shared_lock<std::shared_mutex> lock(s_pMap->m_Mutex);
      auto it =
          s_pMap->m_Statuses.find(absl::string_view(name.data(), name.size()));
      status = it->second;
    }
    benchmark::DoNotOptimize(status);
    if (++i == names.size()) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

// The peer of every thread writing: at 1 % of its operations a thread
// takes the lock alone to erase the name, then again to put its status
// back (a reset and a new decision), the other lookups under a shared lock.
void BM_SharedMutexMapWriting(benchmark::State& ioState) {
  static LockedMap* const s_pMap = NewLockedMap();
  const std::vector<ZYNString> names = ThreadOrder(ioState);
  std::size_t i = 0;
  int iUntilWrite = 100;
  for (auto _ : ioState) {
    const std::string_view name = names[i].View();
    const absl::string_view key(name.data(), name.size());
    unsigned char status = 0;
    if (--iUntilWrite == 0) {
      iUntilWrite = 100;
      {
        const std::unique_lock<std::shared_mutex> lock(s_pMap->m_Mutex);
        s_pMap->m_Statuses.erase(key);
      }
      const std::unique_lock<std::shared_mutex> lock(s_pMap->m_Mutex);
      status = s_pMap->m_Statuses.emplace(std::string(name), 1).first->second;
    } else {
      const std::shared_lock<std::shared_mutex> lock(s_pMap->m_Mutex);
      auto it = s_pMap->m_Statuses.find(key);
      status = it == s_pMap->m_Statuses.end() ? 0 : it->second;
    }
    benchmark::DoNotOptimize(status);
    if (++i == names.size()) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

// The variables system in the shared mode, 1,000 variables of a bench
// dictionary of their own, every one decided before timing; writers reset
// the variable they ask and decide it again at 1 % of their operations
// (none, the first thread only, or every thread).
enum class Writers { None, One, All };

template <Writers kWriters>
void SharedIsActive(benchmark::State& ioState, const char* iTag) {
  // Made once, by the first thread that gets here.
  static const ZYNString& s_Dico = BenchDictionaryName(iTag, kNames);
  const std::vector<ZYNString> names = ThreadOrder(ioState);
  for (const ZYNString& name : names)
    ZYNEscVariablesManager::IsActive(s_Dico, name);
  const bool bWriter =
      kWriters == Writers::All ||
      (kWriters == Writers::One && ioState.thread_index() == 0);
  std::size_t i = 0;
  int iUntilWrite = 100;
  for (auto _ : ioState) {
    if (bWriter && --iUntilWrite == 0) {
      iUntilWrite = 100;
      ZYNEscVariablesManager::ResetVariable(s_Dico, names[i]);
    }
    unsigned char status = ZYNEscVariablesManager::IsActive(s_Dico, names[i]);
    benchmark::DoNotOptimize(status);
    if (++i == names.size()) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

void BM_SharedIsActiveCached(benchmark::State& ioState) {
  SharedIsActive<Writers::None>(ioState, "SharedCached");
}
void BM_SharedIsActiveOneWriter(benchmark::State& ioState) {
  SharedIsActive<Writers::One>(ioState, "SharedOneWriter");
}
void BM_SharedIsActiveAllWriting(benchmark::State& ioState) {
  SharedIsActive<Writers::All>(ioState, "SharedAllWriting");
}

// The same variables through handles, one per variable, shared by every
// thread (the names they are made from kept for the process), each thread
// asking them in its own random order, every one decided before timing.
void BM_SharedHandlesIsActive(benchmark::State& ioState) {
  struct Handles {
    std::vector<std::string> _Names;
    std::vector<ZYNEscVariableHandle> _Handles;
  };
  static const Handles* const s_pHandles = [] {
    auto* pHandles = new Handles;
    const ZYNString& dico = BenchDictionaryName("SharedHandles", kNames);
    pHandles->_Names.reserve(kNames);
    for (int k = 0; k < kNames; ++k) {
      pHandles->_Names.push_back(BenchVariableName(k));
      pHandles->_Handles.emplace_back(dico.ConvertToChar(),
                                      pHandles->_Names.back().c_str());
    }
    return pHandles;
  }();
  std::vector<const ZYNEscVariableHandle*> order;
  for (int k : BenchRandomOrder(
           kNames, kThreadSeed + static_cast<unsigned>(ioState.thread_index())))
    order.push_back(&s_pHandles->_Handles[static_cast<std::size_t>(k)]);
  for (const ZYNEscVariableHandle* pHandle : order) pHandle->IsActive();
  std::size_t i = 0;
  for (auto _ : ioState) {
    unsigned char status = order[i]->IsActive();
    benchmark::DoNotOptimize(status);
    if (++i == order.size()) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

void ThreadCounts(benchmark::internal::Benchmark* ioBenchmark) {
  for (int iThreads : {1, 2, 4, 8, 14}) ioBenchmark->Threads(iThreads);
  ioBenchmark->UseRealTime();
}

// The shared mode is the process's: the benchmarks of many threads exist
// only in a process that chose it when the library loaded (scripts/bench.sh
// runs them in a process of their own, the peers with them), so that the
// others measure the default mode.
[[maybe_unused]] const bool s_bSharedRegistered = [] {
  const char* pThreads = ZYNGetEnv("ZYN_VARIABLES_THREADS");
  if (!pThreads || std::string_view(pThreads) != "shared") return false;
  benchmark::RegisterBenchmark("BM_UnsyncedTableLookup",
                               &BM_UnsyncedTableLookup)
      ->Apply(ThreadCounts);
  benchmark::RegisterBenchmark("BM_SharedMutexMapLookup",
                               &BM_SharedMutexMapLookup)
      ->Apply(ThreadCounts);
  benchmark::RegisterBenchmark("BM_SharedMutexMapWriting",
                               &BM_SharedMutexMapWriting)
      ->Apply(ThreadCounts);
  benchmark::RegisterBenchmark("BM_SharedIsActiveCached",
                               &BM_SharedIsActiveCached)
      ->Apply(ThreadCounts);
  benchmark::RegisterBenchmark("BM_SharedIsActiveOneWriter",
                               &BM_SharedIsActiveOneWriter)
      ->Apply(ThreadCounts);
  benchmark::RegisterBenchmark("BM_SharedIsActiveAllWriting",
                               &BM_SharedIsActiveAllWriting)
      ->Apply(ThreadCounts);
  benchmark::RegisterBenchmark("BM_SharedHandlesIsActive",
                               &BM_SharedHandlesIsActive)
      ->Apply(ThreadCounts);
  return true;
}();

}  // namespace
}  // namespace zynbench
