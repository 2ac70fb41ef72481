// The observer list against the standard containers: appending, sorting,
// searching, inserting and removing, duplicate removal and intersection
// over the same handles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <unordered_set>
#include <vector>

#include "ZYNBenchObservers.h"
#include "ZYNListValZYNIEscObserver_var.h"

namespace zynbench {
namespace {

typedef int (*ObserverCompare)(ZYNIEscObserver_var*, ZYNIEscObserver_var*);

// The handles' bits: copied over a container that holds the same handles,
// they put its elements back in this order without reference traffic.
std::vector<void*> BitsOf(const std::vector<ZYNIEscObserver_var>& iHandles) {
  std::vector<void*> bits;
  bits.reserve(iHandles.size());
  for (const auto& handle : iHandles) bits.push_back(handle.GetPointer());
  return bits;
}

void PutBits(ZYNIEscObserver_var* opSlots, const std::vector<void*>& iBits) {
  std::memcpy(static_cast<void*>(opSlots), iBits.data(),
              iBits.size() * sizeof(void*));
}

// The implementation pointer, as the list identifies elements.
IUnknown* ImplementationOf(const ZYNIEscObserver_var& iHandle) {
  void* pImpl = nullptr;
  if (iHandle.GetPointer())
    iHandle.GetPointer()->QueryInterface(CLSID_ZYNBaseUnknown, &pImpl);
  if (!pImpl) return nullptr;
  static_cast<IUnknown*>(pImpl)->Release();
  return static_cast<IUnknown*>(pImpl);
}

// iCount / 2 distinct observers, each twice: in pool order, then in
// reverse.
std::vector<ZYNIEscObserver_var> WithDuplicates(int iCount) {
  const auto& pool = BenchObservers(iCount / 2);
  std::vector<ZYNIEscObserver_var> handles(pool.begin(), pool.end());
  handles.insert(handles.end(), pool.rbegin(), pool.rend());
  return handles;
}

void BM_ObserverAppend(benchmark::State& ioState) {
  const auto& handles = BenchObservers(static_cast<int>(ioState.range(0)));
  for (auto _ : ioState) {
    ZYNListValZYNIEscObserver_var list;
    for (const auto& handle : handles) list.Append(handle);
    benchmark::DoNotOptimize(list.Storage());
  }
  ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}

void BM_VectorAppend(benchmark::State& ioState) {
  const auto& handles = BenchObservers(static_cast<int>(ioState.range(0)));
  for (auto _ : ioState) {
    std::vector<ZYNIEscObserver_var> vector;
    for (const auto& handle : handles) vector.push_back(handle);
    benchmark::DoNotOptimize(vector.data());
  }
  ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}

// Each iteration puts the shuffled order back (one memcpy, the same in
// both sorts) and sorts by key through the same comparison function,
// called through a pointer in both.
void BM_ObserverQuickSort(benchmark::State& ioState) {
  const auto& handles = BenchObservers(static_cast<int>(ioState.range(0)));
  const std::vector<void*> shuffled = BitsOf(handles);
  ZYNListValZYNIEscObserver_var list(static_cast<int>(handles.size()));
  for (const auto& handle : handles) list.Append(handle);
  ObserverCompare pCompare = &CompareBenchObservers;
  benchmark::DoNotOptimize(pCompare);
  for (auto _ : ioState) {
    PutBits(list.Storage(), shuffled);
    list.QuickSort(pCompare);
    benchmark::ClobberMemory();
  }
  if (CompareBenchObservers(&list[1], &list[list.Size()]) > 0)
    ioState.SkipWithError("the list is not sorted");
  ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}

void BM_StdSort(benchmark::State& ioState) {
  const auto& handles = BenchObservers(static_cast<int>(ioState.range(0)));
  const std::vector<void*> shuffled = BitsOf(handles);
  std::vector<ZYNIEscObserver_var> vector(handles.begin(), handles.end());
  ObserverCompare pCompare = &CompareBenchObservers;
  benchmark::DoNotOptimize(pCompare);
  auto less = [pCompare](const ZYNIEscObserver_var& iA,
                         const ZYNIEscObserver_var& iB) {
    return pCompare(const_cast<ZYNIEscObserver_var*>(&iA),
                    const_cast<ZYNIEscObserver_var*>(&iB)) < 0;
  };
  for (auto _ : ioState) {
    PutBits(vector.data(), shuffled);
    std::sort(vector.begin(), vector.end(), less);
    benchmark::ClobberMemory();
  }
  ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}

// The floor of the list's sort: std::sort of the raw pointers, which moves
// plain words, under the same comparison called through the same pointer.
// A handle is exactly one pointer, so each word is read as a handle.
void BM_StdSortPointers(benchmark::State& ioState) {
  const auto& handles = BenchObservers(static_cast<int>(ioState.range(0)));
  const std::vector<void*> shuffled = BitsOf(handles);
  std::vector<void*> pointers(shuffled);
  ObserverCompare pCompare = &CompareBenchObservers;
  benchmark::DoNotOptimize(pCompare);
  auto less = [pCompare](void* const& iA, void* const& iB) {
    return pCompare(
               reinterpret_cast<ZYNIEscObserver_var*>(const_cast<void**>(&iA)),
               reinterpret_cast<ZYNIEscObserver_var*>(
                   const_cast<void**>(&iB))) < 0;
  };
  for (auto _ : ioState) {
    std::memcpy(pointers.data(), shuffled.data(),
                shuffled.size() * sizeof(void*));
    std::sort(pointers.begin(), pointers.end(), less);
    benchmark::ClobberMemory();
  }
  ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}

// Searches of the list's own handles, drawn in a seeded random order: each
// costs on average half the list.
const int kDraws = 4096;

std::vector<int> RandomPositions(int iCount, int iRange, unsigned iSeed) {
  std::mt19937 generator(iSeed);
  std::uniform_int_distribution<int> position(0, iRange - 1);
  std::vector<int> positions(static_cast<size_t>(iCount));
  for (int& p : positions) p = position(generator);
  return positions;
}

// Locate asks every element it passes for its implementation pointer.
void BM_ObserverLocate(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const auto& handles = BenchObservers(iCount);
  ZYNListValZYNIEscObserver_var list(iCount);
  for (const auto& handle : handles) list.Append(handle);
  const std::vector<int> targets = RandomPositions(kDraws, iCount, 17u);
  size_t i = 0;
  for (auto _ : ioState) {
    int iPos = list.Locate(handles[static_cast<size_t>(targets[i])]);
    benchmark::DoNotOptimize(iPos);
    i = (i + 1) % targets.size();
  }
}

// The same searches with one implementation query per element, as Locate
// makes them: the floor of a search by identity.
void BM_FindByImplementation(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const std::vector<ZYNIEscObserver_var> vector = BenchObservers(iCount);
  const std::vector<int> targets = RandomPositions(kDraws, iCount, 17u);
  size_t i = 0;
  for (auto _ : ioState) {
    IUnknown* pKey = ImplementationOf(vector[static_cast<size_t>(targets[i])]);
    auto it = std::find_if(vector.begin(), vector.end(),
                           [pKey](const ZYNIEscObserver_var& iHandle) {
                             return ImplementationOf(iHandle) == pKey;
                           });
    benchmark::DoNotOptimize(it);
    i = (i + 1) % targets.size();
  }
}

// The same searches by pointer value: a linear scan of plain words.
void BM_StdFind(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const std::vector<void*> pointers = BitsOf(BenchObservers(iCount));
  const std::vector<int> targets = RandomPositions(kDraws, iCount, 17u);
  size_t i = 0;
  for (auto _ : ioState) {
    auto it = std::find(pointers.begin(), pointers.end(),
                        pointers[static_cast<size_t>(targets[i])]);
    benchmark::DoNotOptimize(it);
    i = (i + 1) % targets.size();
  }
}

// Each iteration inserts a pooled handle at a random position and removes
// the element at another, so that the size stays N; the vector makes the
// same moves with the same handles.
struct InsertRemoveDraws {
  std::vector<int> _Insert;  // 0-based, 0 to N
  std::vector<int> _Remove;  // 0-based, 0 to N
  std::vector<int> _Handle;  // index in the pool
};

InsertRemoveDraws DrawInsertRemove(int iCount) {
  return {RandomPositions(kDraws, iCount + 1, 23u),
          RandomPositions(kDraws, iCount + 1, 29u),
          RandomPositions(kDraws, iCount, 31u)};
}

void BM_ObserverInsertRemove(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const auto& handles = BenchObservers(iCount);
  const InsertRemoveDraws draws = DrawInsertRemove(iCount);
  ZYNListValZYNIEscObserver_var list(iCount + 1);
  for (const auto& handle : handles) list.Append(handle);
  size_t i = 0;
  for (auto _ : ioState) {
    list.InsertAt(draws._Insert[i] + 1,
                  handles[static_cast<size_t>(draws._Handle[i])]);
    list.RemovePosition(draws._Remove[i] + 1);
    i = (i + 1) % draws._Insert.size();
  }
  benchmark::DoNotOptimize(list.Storage());
}

void BM_VectorInsertErase(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const auto& handles = BenchObservers(iCount);
  const InsertRemoveDraws draws = DrawInsertRemove(iCount);
  std::vector<ZYNIEscObserver_var> vector;
  vector.reserve(static_cast<size_t>(iCount) + 1);
  vector.assign(handles.begin(), handles.end());
  size_t i = 0;
  for (auto _ : ioState) {
    vector.insert(vector.begin() + draws._Insert[i],
                  handles[static_cast<size_t>(draws._Handle[i])]);
    vector.erase(vector.begin() + draws._Remove[i]);
    i = (i + 1) % draws._Insert.size();
  }
  benchmark::DoNotOptimize(vector.data());
}

// Each iteration copies a list of N handles on N / 2 observers and removes
// the duplicates; the baseline does the same with a std::vector and a
// std::unordered_set of the implementation pointers.
void BM_ObserverRemoveDuplicates(benchmark::State& ioState) {
  const auto handles = WithDuplicates(static_cast<int>(ioState.range(0)));
  ZYNListValZYNIEscObserver_var source(static_cast<int>(handles.size()));
  for (const auto& handle : handles) source.Append(handle);
  for (auto _ : ioState) {
    ZYNListValZYNIEscObserver_var work(source);
    int iRemoved = work.RemoveDuplicates();
    benchmark::DoNotOptimize(iRemoved);
  }
  ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}

void BM_HashDedupBaseline(benchmark::State& ioState) {
  const auto source = WithDuplicates(static_cast<int>(ioState.range(0)));
  for (auto _ : ioState) {
    std::vector<ZYNIEscObserver_var> work(source);
    std::unordered_set<IUnknown*> seen;
    seen.reserve(work.size());
    auto end = std::remove_if(work.begin(), work.end(),
                              [&seen](const ZYNIEscObserver_var& iH) {
                                IUnknown* pImpl = ImplementationOf(iH);
                                return pImpl && !seen.insert(pImpl).second;
                              });
    work.erase(end, work.end());
    benchmark::DoNotOptimize(work.data());
  }
  ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}

// Two lists of N handles sharing N / 2 observers.
void BM_ObserverIntersection(benchmark::State& ioState) {
  const int iCount = static_cast<int>(ioState.range(0));
  const auto& pool = BenchObservers(iCount + iCount / 2);
  ZYNListValZYNIEscObserver_var first(iCount), second(iCount);
  for (int i = 0; i < iCount; ++i) {
    first.Append(pool[i]);
    second.Append(pool[i + iCount / 2]);
  }
  for (auto _ : ioState) {
    ZYNListValZYNIEscObserver_var result;
    ZYNListValZYNIEscObserver_var::Intersection(first, second, result);
    benchmark::DoNotOptimize(result.Storage());
  }
  ioState.SetItemsProcessed(ioState.iterations() * iCount);
}

}  // namespace

#define ZYN_OBSERVER_SIZES Arg(16)->Arg(1024)->Arg(65536)
BENCHMARK(BM_ObserverAppend)->ZYN_OBSERVER_SIZES;
BENCHMARK(BM_VectorAppend)->ZYN_OBSERVER_SIZES;
BENCHMARK(BM_ObserverQuickSort)->ZYN_OBSERVER_SIZES;
BENCHMARK(BM_StdSort)->ZYN_OBSERVER_SIZES;
BENCHMARK(BM_StdSortPointers)->ZYN_OBSERVER_SIZES;
BENCHMARK(BM_ObserverLocate)->ZYN_OBSERVER_SIZES;
BENCHMARK(BM_FindByImplementation)->ZYN_OBSERVER_SIZES;
BENCHMARK(BM_StdFind)->ZYN_OBSERVER_SIZES;
BENCHMARK(BM_ObserverInsertRemove)->ZYN_OBSERVER_SIZES;
BENCHMARK(BM_VectorInsertErase)->ZYN_OBSERVER_SIZES;
BENCHMARK(BM_ObserverRemoveDuplicates)->ZYN_OBSERVER_SIZES;
BENCHMARK(BM_HashDedupBaseline)->ZYN_OBSERVER_SIZES;
BENCHMARK(BM_ObserverIntersection)->ZYN_OBSERVER_SIZES;

}  // namespace zynbench
