// Observers for the observer-list benchmarks: a pool made once per run, a
// key to sort by, and the shuffled orders every benchmark of a size shares.
#pragma once

#include <vector>

#include "ZYNComponent.h"
#include "ZYNIEscObserver.h"

namespace zynbench {

class ZYNBenchObserver : public ZYNComponent<ZYNIEscObserver> {
 public:
  explicit ZYNBenchObserver(int iKey) : m_iKey(iKey) {}
  HRESULT Update(ZYNIEscSubject* ipSubject, const char* iEvent) override;
  int Key() const { return m_iKey; }

 private:
  int m_iKey;
};

// Handles on iCount distinct observers with keys 0 to iCount - 1, in a
// fixed pseudo-random order (the same order on every call and in every
// run). The pool grows on demand and lives until ReleaseBenchObservers.
const std::vector<ZYNIEscObserver_var>& BenchObservers(int iCount);
// Gives every pooled observer back (call once the benchmarks have run).
void ReleaseBenchObservers();

// Orders by key: -1, 0 or 1. The comparison both sorts are measured with.
int CompareBenchObservers(ZYNIEscObserver_var* ipA, ZYNIEscObserver_var* ipB);

}  // namespace zynbench
