// Activation variables, each figure beside its floor or peer in the same
// run: a decided variable asked again (against one probe of a flat table,
// std::unordered_map and absl::flat_hash_map), a first decision (against
// the same rules applied without a cache, and against inserting into an
// absl::flat_hash_map after the same settings were read), and a decision
// forgotten and taken anew (against the same memory touched without the
// library). Names mix lengths of 8 to 40 bytes and are
// asked in a seeded random order.
#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ZYNBenchDictionary.h"
#include "ZYNEscDecisionState.h"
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
  BenchAskDecidedVariables(ioState, "Cached", kOrderSeed);
}

// BM_IsActiveCached when each call names the other of two dictionaries,
// every variable of both decided before timing. Each holds N / 2
// variables, asked in orders of their own, so that the calls reach as many
// variables (and as much memory) as BM_IsActiveCached/N: what differs is
// the switch.
void BM_IsActiveSwitchingDictionaries(benchmark::State& ioState) {
  const int iHalf = static_cast<int>(ioState.range(0)) / 2;
  const ZYNString dicos[2] = {BenchDictionaryName("SwitchA", iHalf),
                              BenchDictionaryName("SwitchB", iHalf)};
  const std::vector<ZYNString> names[2] = {
      BenchVariableNames(BenchRandomOrder(iHalf, kOrderSeed)),
      BenchVariableNames(BenchRandomOrder(iHalf, kOrderSeed + 1))};
  for (int k = 0; k < 2; ++k)
    for (const ZYNString& name : names[k])
      ZYNEscVariablesManager::IsActive(dicos[k], name);
  std::size_t i = 0;
  for (auto _ : ioState) {
    unsigned char status =
        ZYNEscVariablesManager::IsActive(dicos[i & 1], names[i & 1][i >> 1]);
    benchmark::DoNotOptimize(status);
    if (++i == 2 * names[0].size()) i = 0;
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
  ZYNEscVariableIndex index;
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
    const ZYNEscVariableIndex::Entry* pEntry =
        index.FindEntry(name, ZYNEscVariableIndex::HashOf(name));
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

// The peer a C++ developer would pick: the same names, the same order, in
// an absl::flat_hash_map found by a string view (no key built).
void BM_AbslFlatHashMapLookup(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  absl::flat_hash_map<std::string, unsigned char> statuses;
  for (int k = 0; k < iCount; ++k)
    statuses.emplace(BenchVariableName(k),
                     static_cast<unsigned char>(BenchVariableLevel(k)));
  const std::vector<ZYNString> names =
      BenchVariableNames(BenchRandomOrder(iCount, kOrderSeed));
  std::size_t i = 0;
  for (auto _ : ioState) {
    const std::string_view name = names[i].View();
    auto it = statuses.find(absl::string_view(name.data(), name.size()));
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

// The running level, as the library reads it.
int RunningLevel() {
  ZYNMOVRALevelInfo levelInfo = {};
  ZYNGetMOVRALevelInfo(levelInfo);
  return levelInfo._Values[1];
}

// The status a decision gives a variable of level iLevel, reading the same
// settings as a decision reads: the name itself; when active, the name
// followed by "_Deactivated" and "NO_" followed by the name.
unsigned char StatusFromSettings(const ZYNString& iName, int iLevel,
                                 int iRunningLevel) {
  const char* pOwn = ZYNGetEnv(iName.ConvertToChar());
  unsigned char status =
      (pOwn && *pOwn) || (iLevel > 0 && iLevel <= iRunningLevel);
  if (status && (FloorSettingSet("", iName.View(), "_Deactivated") ||
                 FloorSettingSet("NO_", iName.View(), "")))
    status = 0;
  return status;
}

// The floor of BM_IsActiveFirstDecision, the same batches: per name one
// hash and one slot give the level, then the same settings are read as a
// decision reads, and the status is stored; nothing is allocated.
void BM_FirstDecisionFloor(benchmark::State& ioState) {
  const LimitTable table(static_cast<int>(ioState.range(0)));
  const std::vector<ZYNString> names = BenchVariableNames(table.Order());
  const int iRunningLevel = RunningLevel();
  std::vector<unsigned char> statuses(names.size());
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < names.size(); ++k) {
      const unsigned char* pLevel = table.LevelOf(names[k].View());
      statuses[k] = StatusFromSettings(names[k], *pLevel, iRunningLevel);
    }
    benchmark::DoNotOptimize(statuses.data());
    const auto end = std::chrono::steady_clock::now();
    ioState.SetIterationTime(
        std::chrono::duration<double>(end - start).count());
  }
  ioState.SetItemsProcessed(ioState.iterations() *
                            static_cast<std::int64_t>(names.size()));
}

// The peer of BM_IsActiveFirstDecision, the same batches: each name's
// status, from the same settings, inserted into an absl::flat_hash_map
// reserved for the batch (made and freed outside the timing), as a
// developer caching decisions would. The level comes from a vector by the
// name's index, known to the benchmark.
void BM_AbslFlatHashMapInsert(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const std::vector<int> order = LimitTable(iCount).Order();
  const std::vector<ZYNString> names = BenchVariableNames(order);
  std::vector<int> levels;
  for (int k : order) levels.push_back(BenchVariableLevel(k));
  const int iRunningLevel = RunningLevel();
  for (auto _ : ioState) {
    auto pStatuses =
        std::make_unique<absl::flat_hash_map<std::string, unsigned char>>();
    pStatuses->reserve(names.size());
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < names.size(); ++k)
      pStatuses->emplace(
          names[k].View(),
          StatusFromSettings(names[k], levels[k], iRunningLevel));
    const auto end = std::chrono::steady_clock::now();
    ioState.SetIterationTime(
        std::chrono::duration<double>(end - start).count());
    benchmark::DoNotOptimize(pStatuses->size());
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

// The floor of BM_ResetVariable, the same names in the same order: the
// memory a by-name reset and the decision taken again cannot avoid in a
// dictionary's layout. Each iteration finds the name in a name index of the
// kind a dictionary keeps (its slot, and a long name's text after it),
// clears the decision word of its position among N words side by side,
// reads the same settings as a decision, and writes the word again; no
// call into the library, no order of decisions.
void BM_ResetVariableFloor(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  ZYNListValZYNString indexed;
  ZYNEscVariableIndex index{ZYNEscVariableIndex::Texts::Kept};
  index.Reserve(iCount);
  for (int k = 0; k < iCount; ++k) {
    indexed.Append(ZYNString(BenchVariableName(k).c_str()));
    index.Add(indexed[k + 1].View(),
              static_cast<unsigned char>(BenchVariableLevel(k)));
  }
  std::vector<std::uint16_t> words(static_cast<std::size_t>(iCount),
                                   zyn::variables::kDecidedBit);
  const std::vector<ZYNString> names =
      BenchVariableNames(BenchRandomOrder(iCount, kOrderSeed));
  const int iRunningLevel = RunningLevel();
  std::size_t i = 0;
  for (auto _ : ioState) {
    const std::string_view name = names[i].View();
    const ZYNEscVariableIndex::Entry* pEntry =
        index.FindEntry(name, ZYNEscVariableIndex::HashOf(name));
    std::uint16_t& word =
        words[static_cast<std::size_t>(pEntry->Position() - 1)];
    const bool bWasDecided = zyn::variables::IsDecidedState(word);
    benchmark::DoNotOptimize(bWasDecided);
    zyn::variables::SetUndecided(word);
    zyn::variables::SetDecided(
        word,
        StatusFromSettings(names[i], pEntry->Value()._Profile, iRunningLevel));
    if (++i == names.size()) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

}  // namespace

// Sizes from a dictionary that fits in L1 to one far larger than the caches.
void Sizes(benchmark::internal::Benchmark* ioBench) {
  for (int iCount : {10, 1000, 100000, 1000000}) ioBench->Arg(iCount);
}

BENCHMARK(BM_IsActiveCached)->Apply(Sizes);
BENCHMARK(BM_IsActiveSwitchingDictionaries)->Apply(Sizes);
BENCHMARK(BM_LookupLimit)->Apply(Sizes);
BENCHMARK(BM_NameIndexFind)->Apply(Sizes);
BENCHMARK(BM_UnorderedMapLookup)->Apply(Sizes);
BENCHMARK(BM_AbslFlatHashMapLookup)->Apply(Sizes);
BENCHMARK(BM_IsActiveFirstDecision)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_FirstDecisionFloor)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_AbslFlatHashMapInsert)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_ResetVariable)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ResetVariableFloor)->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace zynbench
