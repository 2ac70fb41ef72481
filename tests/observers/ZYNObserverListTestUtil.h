// Shared helpers of the observer-list tests: reading the list's fields,
// building lists, and describing their contents.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "ZYNListValZYNIEscObserver_var.h"
#include "ZYNLiveObjects.h"
#include "ZYNTestObservers.h"

namespace zyntest {

using ObserverList = ZYNListValZYNIEscObserver_var;

// The list's fields, in their declared order behind the table pointer.
struct ObserverListFields {
  void* _pVtable;
  std::int32_t _Size;
  std::int32_t _Capacity;
  void* _SmallBuffer[1];
  void* _Storage;
};
static_assert(sizeof(ObserverListFields) == sizeof(ObserverList));

inline ObserverListFields FieldsOf(const ObserverList& iList) {
  ObserverListFields fields;
  std::memcpy(&fields, static_cast<const void*>(&iList), sizeof(fields));
  return fields;
}
inline int CapacityOf(const ObserverList& iList) {
  return FieldsOf(iList)._Capacity;
}
// True when the storage is the buffer inside the object.
inline bool UsesBuiltInBuffer(const ObserverList& iList) {
  const char* pStorage = reinterpret_cast<const char*>(iList.Storage());
  const char* pObject = reinterpret_cast<const char*>(&iList);
  return pStorage >= pObject && pStorage < pObject + sizeof(iList);
}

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

// Every slot behind the last element up to the capacity is null.
inline bool TailIsNull(const ObserverList& iList) {
  for (int i = iList.Size(); i < CapacityOf(iList); ++i)
    if (iList.Storage()[i].GetPointer()) return false;
  return true;
}

}  // namespace zyntest
