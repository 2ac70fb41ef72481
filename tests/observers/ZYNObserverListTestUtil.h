// Shared helpers of the observer-list tests: reading the list's fields,
// building lists, and describing their contents.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "ZYNListValZYNIEscObserver_var.h"
#include "ZYNLiveObjects.h"
#include "ZYNObserverListFields.h"
#include "ZYNTestObservers.h"

namespace zyntest {

using ObserverList = ZYNListValZYNIEscObserver_var;

// The raw pointers held, in order.
inline std::vector<ZYNBaseUnknown*> PointersOf(const ObserverList& iList) {
  std::vector<ZYNBaseUnknown*> out;
  for (int i = 1; i <= iList.Size(); ++i) out.push_back(iList[i].GetPointer());
  return out;
}
inline std::vector<ZYNBaseUnknown*> PointersOf(
    std::initializer_list<const ZYNIEscObserver_var*> iHandles) {
  std::vector<ZYNBaseUnknown*> out;
  for (const ZYNIEscObserver_var* p : iHandles) out.push_back(p->GetPointer());
  return out;
}

// A list holding the given handles, in order.
inline void Fill(ObserverList& oList,
                 std::initializer_list<const ZYNIEscObserver_var*> iHandles) {
  for (const ZYNIEscObserver_var* p : iHandles) oList.Append(*p);
}

}  // namespace zyntest
