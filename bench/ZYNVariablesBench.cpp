// Activation variables, each figure beside its floor or peer in the same
// run: a decided variable asked again (against one probe of a flat table
// and against std::unordered_map), a first decision (against the same
// rules applied without a cache), and a decision forgotten and taken anew.
// Names mix lengths of 8 to 40 bytes and are asked in a seeded random order.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ZYNBenchDictionary.h"
#include "ZYNEscNameIndex.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNProcess.h"

namespace zynbench {
namespace {

constexpr unsigned kOrderSeed = 20261223u;

// The physical limit of a string-keyed lookup: N slots of one cache line,
// the slot chosen by the name's hash, the name compared in place. Names
// whose slot is taken by an earlier one are left out (Names() lists the
// others, in a seeded random order), so that every lookup is one probe.
class LimitTable {
 public:
  explicit LimitTable(int iCount) : m_Slots(iCount) {
    std::vector<int> kept;
    for (int i = 0; i < iCount; ++i) {
      const std::string name = BenchVariableName(i);
      const std::uint64_t hash = ZYNEscHashName(name);
      Slot& slot = m_Slots[SlotOf(hash)];
      if (slot.m_Length) continue;
      slot.m_Hash = hash;
      slot.m_Length = static_cast<unsigned char>(name.size());
      slot.m_Level = static_cast<unsigned char>(BenchVariableLevel(i));
      std::memcpy(slot.m_Text, name.data(), name.size());
      kept.push_back(i);
    }
    for (int k : BenchRandomOrder(static_cast<int>(kept.size()), kOrderSeed))
      m_Order.push_back(kept[k]);
  }

  // The level kept for iName, null when the table does not hold it.
  const unsigned char* LevelOf(std::string_view iName) const {
    const std::uint64_t hash = ZYNEscHashName(iName);
    const Slot& slot = m_Slots[SlotOf(hash)];
    if (slot.m_Hash != hash || slot.m_Length != iName.size() ||
        std::memcmp(slot.m_Text, iName.data(), iName.size()) != 0)
      return nullptr;
    return &slot.m_Level;
  }
  // The indexes of the names the table holds, in a seeded random order.
  const std::vector<int>& Order() const { return m_Order; }

 private:
  struct alignas(64) Slot {
    std::uint64_t m_Hash = 0;
    unsigned char m_Length = 0;  // 0: free (names have 8 bytes or more)
    unsigned char m_Level = 0;
    char m_Text[54] = {};
  };
  static_assert(sizeof(Slot) == 64, "one cache line per slot");

  std::size_t SlotOf(std::uint64_t iHash) const {
    __extension__ typedef unsigned __int128 Wide;
    return static_cast<std::size_t>(
        (static_cast<Wide>(iHash) * m_Slots.size()) >> 64);
  }

  std::vector<Slot> m_Slots;
  std::vector<int> m_Order;
};

// Every variable decided before timing; each iteration asks the next one
// of a random order.
void BM_IsActiveCached(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const ZYNString& dico = BenchDictionaryName("Cached", iCount);
  const std::vector<ZYNString> names =
      BenchVariableNames(BenchRandomOrder(iCount, kOrderSeed));
  for (const ZYNString& name : names)
    ZYNEscVariablesManager::IsActive(dico, name);
  std::size_t i = 0;
  for (auto _ : ioState) {
    unsigned char status = ZYNEscVariablesManager::IsActive(dico, names[i]);
    benchmark::DoNotOptimize(status);
    if (++i == names.size()) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

// The floor of BM_IsActiveCached: one hash, one slot, one memcmp.
void BM_LookupLimit(benchmark::State& ioState) {
  const LimitTable table(static_cast<int>(ioState.range(0)));
  const std::vector<ZYNString> names = BenchVariableNames(table.Order());
  std::size_t i = 0;
  for (auto _ : ioState) {
    const unsigned char* pLevel = table.LevelOf(names[i].View());
    benchmark::DoNotOptimize(pLevel);
    if (++i == names.size()) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

// What BM_IsActiveCached costs without the call into the library and its
// checks: the same names, the same order, found in a name index of the
// kind a dictionary keeps, inlined in the loop.
void BM_NameIndexFind(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  ZYNListValZYNString indexed;
  ZYNEscNameIndex index(indexed);
  for (int k = 0; k < iCount; ++k) {
    indexed.Append(ZYNString(BenchVariableName(k).c_str()));
    index.Add(indexed[k + 1].View(),
              static_cast<unsigned char>(BenchVariableLevel(k)));
  }
  const std::vector<ZYNString> names =
      BenchVariableNames(BenchRandomOrder(iCount, kOrderSeed));
  std::size_t i = 0;
  for (auto _ : ioState) {
    const std::string_view name = names[i].View();
    const ZYNEscNameIndex::Entry* pEntry =
        index.FindEntry(name, ZYNEscNameIndex::HashOf(name));
    benchmark::DoNotOptimize(pEntry);
    if (++i == names.size()) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

// The peer of BM_IsActiveCached: the same names, the same order, in a
// std::unordered_map.
void BM_UnorderedMapLookup(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  std::unordered_map<std::string, unsigned char> statuses;
  for (int k = 0; k < iCount; ++k)
    statuses.emplace(BenchVariableName(k),
                     static_cast<unsigned char>(BenchVariableLevel(k)));
  std::vector<std::string> names;
  for (int k : BenchRandomOrder(iCount, kOrderSeed))
    names.push_back(BenchVariableName(k));
  std::size_t i = 0;
  for (auto _ : ioState) {
    auto it = statuses.find(names[i]);
    benchmark::DoNotOptimize(it->second);
    if (++i == names.size()) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

// Each iteration is one batch: every name the floor's table holds decided
// once, in a random order, by a dictionary that has decided nothing yet
// (its decisions are forgotten by ResetAllVariables after the batch,
// outside the timing).
void BM_IsActiveFirstDecision(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const ZYNString& dico = BenchDictionaryName("First", iCount);
  const std::vector<ZYNString> names =
      BenchVariableNames(LimitTable(iCount).Order());
  ZYNEscVariablesManager::ResetAllVariables(dico);  // loads the dictionary
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    for (const ZYNString& name : names) {
      unsigned char status = ZYNEscVariablesManager::IsActive(dico, name);
      benchmark::DoNotOptimize(status);
    }
    const auto end = std::chrono::steady_clock::now();
    ioState.SetIterationTime(
        std::chrono::duration<double>(end - start).count());
    ZYNEscVariablesManager::ResetAllVariables(dico);
  }
  ioState.SetItemsProcessed(ioState.iterations() *
                            static_cast<std::int64_t>(names.size()));
}

// Whether the setting iPrefix + iName + iSuffix exists, the name joined on
// the stack.
bool FloorSettingSet(const char* iPrefix, std::string_view iName,
                     const char* iSuffix) {
  char buffer[256];
  const std::size_t prefix = std::strlen(iPrefix);
  const std::size_t suffix = std::strlen(iSuffix);
  std::memcpy(buffer, iPrefix, prefix);
  std::memcpy(buffer + prefix, iName.data(), iName.size());
  std::memcpy(buffer + prefix + iName.size(), iSuffix, suffix + 1);
  return ZYNGetEnv(buffer) != nullptr;
}

// The floor of BM_IsActiveFirstDecision, the same batches: per name one
// hash and one slot give the level, then the same settings are read as a
// decision reads (the name itself; when active, the name followed by
// "_Deactivated" and "NO_" followed by the name), and the status is
// stored; nothing is allocated.
void BM_FirstDecisionFloor(benchmark::State& ioState) {
  const LimitTable table(static_cast<int>(ioState.range(0)));
  const std::vector<ZYNString> names = BenchVariableNames(table.Order());
  ZYNMOVRALevelInfo levelInfo = {};
  ZYNGetMOVRALevelInfo(levelInfo);
  const int iRunningLevel = levelInfo._Values[1];
  std::vector<unsigned char> statuses(names.size());
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < names.size(); ++k) {
      const std::string_view name = names[k].View();
      const unsigned char* pLevel = table.LevelOf(name);
      const char* pOwn = ZYNGetEnv(names[k].ConvertToChar());
      unsigned char status =
          (pOwn && *pOwn) || (*pLevel > 0 && *pLevel <= iRunningLevel);
      if (status && (FloorSettingSet("", name, "_Deactivated") ||
                     FloorSettingSet("NO_", name, "")))
        status = 0;
      statuses[k] = status;
    }
    benchmark::DoNotOptimize(statuses.data());
    const auto end = std::chrono::steady_clock::now();
    ioState.SetIterationTime(
        std::chrono::duration<double>(end - start).count());
  }
  ioState.SetItemsProcessed(ioState.iterations() *
                            static_cast<std::int64_t>(names.size()));
}

// Every variable decided; each iteration forgets the decision on the next
// variable of a random order, wherever it stands among the decisions, and
// decides it again.
void BM_ResetVariable(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const ZYNString& dico = BenchDictionaryName("Reset", iCount);
  const std::vector<ZYNString> names =
      BenchVariableNames(BenchRandomOrder(iCount, kOrderSeed));
  for (const ZYNString& name : names)
    ZYNEscVariablesManager::IsActive(dico, name);
  std::size_t i = 0;
  for (auto _ : ioState) {
    HRESULT hr = ZYNEscVariablesManager::ResetVariable(dico, names[i]);
    benchmark::DoNotOptimize(hr);
    unsigned char status = ZYNEscVariablesManager::IsActive(dico, names[i]);
    benchmark::DoNotOptimize(status);
    if (++i == names.size()) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

}  // namespace

BENCHMARK(BM_IsActiveCached)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_LookupLimit)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_NameIndexFind)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_UnorderedMapLookup)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_IsActiveFirstDecision)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime();
BENCHMARK(BM_FirstDecisionFloor)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime();
BENCHMARK(BM_ResetVariable)->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace zynbench
