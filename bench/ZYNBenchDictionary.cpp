/*
 * Makes up dictionaries of activation variables and times cached decisions on them. Names, levels
 * and orders are computed from an index, a count or a seed, so repeated runs measure the same
 * work. BenchDictionaryName comes first: it registers the factory whose component supplies the
 * records through GetVariablesInfo.
 */
#include "ZYNBenchDictionary.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>

#include "ZYNComponentRegistry.h"
#include "ZYNEscDecisionState.h"
#include "ZYNEscVariablesManager.h"

namespace zynbench {

// The records are allocated here and not kept, so the caller has to delete them.
HRESULT ZYNBenchDictionary::GetVariablesInfo(ZYNRawCollPV& oVariableInfos) {
  for (int i = 0; i < m_iCount; ++i) {
    oVariableInfos.Append(new struct_EscVariableInfo(
        ZYNString(BenchVariableName(i).c_str()), ZYNString(""),
        BenchVariableLevel(i), nullptr, 0));
  }
  return S_OK;
}

ZYNListValZYNString ZYNBenchDictionary::GetForbiddenVariablesForRecord() {
  return ZYNListValZYNString();
}

int ZYNBenchDictionary::GetDeactivationLimit() { return 0; }

std::string BenchVariableName(int iIndex) {
  constexpr int kShortest = 8;
  constexpr int kLongest = 40;
  constexpr int kInline = ZYNEscVariableIndex::kInlineKey;
  // splitmix64 of the index: cheap, and the same in every run.
  std::uint64_t state = 0x9e3779b97f4a7c15ULL * (iIndex + 1u);
  auto next = [&state]() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  };
  // The length is the first draw and the letters follow, so another draw before or between them
  // would change the names.
  const int iLength =
      iIndex % 2 == 0
          ? kShortest + static_cast<int>(next() % (kInline - kShortest + 1))
          : kInline + 1 + static_cast<int>(next() % (kLongest - kInline));
  char prefix[16];
  // The prefix alone keeps names distinct: index 42 gives V000042_, already 8 bytes, so the loop
  // below may add nothing.
  std::snprintf(prefix, sizeof(prefix), "V%06d_", iIndex);
  std::string name = prefix;
  while (static_cast<int>(name.size()) < iLength)
    name += static_cast<char>('A' + next() % 26);
  return name;
}

// Halving first gives each level both parities, hence short and long names: indexes 2 and 3 both
// halve to 1, level 0.
int BenchVariableLevel(int iIndex) { return (iIndex / 2) % 2 == 0 ? 1 : 0; }

const ZYNString& BenchDictionaryName(const char* iTag, int iCount) {
  // Immortal: the variables data may reach the dictionaries after main.
  static auto* s_pNames = new std::map<std::string, ZYNString>;
  const std::string key =
      "ZYNBench" + std::string(iTag) + std::to_string(iCount);
  auto it = s_pNames->find(key);
  if (it != s_pNames->end()) return it->second;
  const ZYNString name(key.c_str());
  // The count is captured by value because the factory runs after this call has returned.
  ZYNRegisterComponentFactory(
      name, [iCount](const GUID& iIID, void** oppv) -> HRESULT {
        if (!oppv) return E_POINTER;
        *oppv = nullptr;
        auto* pDico = new ZYNBenchDictionary(iCount);
        const HRESULT hr = pDico->QueryInterface(iIID, oppv);
        // Drops the creating reference, leaving a successful query's reference as the one that
        // keeps the object alive.
        pDico->Release();
        return hr;
      });
  // References into a std::map survive later insertions, so callers may hold on to the name.
  return s_pNames->emplace(key, name).first->second;
}

std::vector<int> BenchRandomOrder(int iCount, unsigned iSeed) {
  std::vector<int> order(iCount);
  std::iota(order.begin(), order.end(), 0);
  std::mt19937 generator(iSeed + static_cast<unsigned>(iCount));
  std::shuffle(order.begin(), order.end(), generator);
  return order;
}

std::vector<ZYNString> BenchVariableNames(int iCount) {
  std::vector<int> indexes(iCount);
  std::iota(indexes.begin(), indexes.end(), 0);
  return BenchVariableNames(indexes);
}

std::vector<ZYNString> BenchVariableNames(const std::vector<int>& iIndexes) {
  std::vector<ZYNString> names;
  names.reserve(iIndexes.size());
  for (int iIndex : iIndexes)
    names.emplace_back(BenchVariableName(iIndex).c_str());
  return names;
}

void BenchAskDecidedVariables(benchmark::State& ioState, const char* iTag,
                              unsigned iSeed) {
  const int iCount = static_cast<int>(ioState.range(0));
  const ZYNString& dico = BenchDictionaryName(iTag, iCount);
  const std::vector<ZYNString> names =
      BenchVariableNames(BenchRandomOrder(iCount, iSeed));
  // Untimed first pass, so that the loop below meets only decisions already made.
  for (const ZYNString& name : names)
    ZYNEscVariablesManager::IsActive(dico, name);
  std::size_t i = 0;
  for (auto _ : ioState) {
    unsigned char status = ZYNEscVariablesManager::IsActive(dico, names[i]);
    benchmark::DoNotOptimize(status);
    // Wraps by comparison, which keeps a division out of the timed loop. The count must be at
    // least 1, since names[i] is read before this test.
    if (++i == names.size()) i = 0;
  }
  ioState.SetItemsProcessed(ioState.iterations());
}

}  // namespace zynbench
