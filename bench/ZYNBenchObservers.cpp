/*
 * Keeps one pool of observers per requested count, so benchmarks of the same size share objects
 * and order. The pools hold the references until ReleaseBenchObservers, which must precede any
 * check for live objects.
 */
#include "ZYNBenchObservers.h"

#include <algorithm>
#include <map>
#include <random>

namespace zynbench {
namespace {

std::map<int, std::vector<ZYNIEscObserver_var>>& Pools() {
  static std::map<int, std::vector<ZYNIEscObserver_var>> s_Pools;
  return s_Pools;
}

// The cast is unchecked: only handles on ZYNBenchObserver objects may be passed.
ZYNBenchObserver* AsBenchObserver(const ZYNIEscObserver_var& iHandle) {
  return static_cast<ZYNBenchObserver*>(
      static_cast<ZYNIEscObserver*>(iHandle.GetPointer()));
}

}  // namespace

HRESULT ZYNBenchObserver::Update(ZYNIEscSubject*, const char*) { return S_OK; }

const std::vector<ZYNIEscObserver_var>& BenchObservers(int iCount) {
  auto it = Pools().find(iCount);
  if (it != Pools().end()) return it->second;
  std::vector<ZYNIEscObserver_var> handles;
  handles.reserve(iCount);
  for (int i = 0; i < iCount; ++i) {
    auto* pObserver = new ZYNBenchObserver(i);
    handles.emplace_back(pObserver);
    // The handle holds its own reference, so clearing the pool can destroy the observer.
    pObserver->Release();
  }
  std::mt19937 generator(20261222u + static_cast<unsigned>(iCount));
  std::shuffle(handles.begin(), handles.end(), generator);
  return Pools().emplace(iCount, std::move(handles)).first->second;
}

// Invalidates every vector reference BenchObservers has returned.
void ReleaseBenchObservers() { Pools().clear(); }

int CompareBenchObservers(ZYNIEscObserver_var* ipA, ZYNIEscObserver_var* ipB) {
  const int iA = AsBenchObserver(*ipA)->Key();
  const int iB = AsBenchObserver(*ipB)->Key();
  return iA < iB ? -1 : (iA > iB ? 1 : 0);
}

}  // namespace zynbench
