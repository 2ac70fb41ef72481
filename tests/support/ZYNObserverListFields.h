// The observer list's storage seen from outside: its fields, its capacity,
// whether it is on its built-in buffer and whether its spare slots are null.
#pragma once

#include <cstdint>
#include <cstring>

#include "ZYNListValZYNIEscObserver_var.h"

namespace zyntest {

// The list's fields, in their declared order behind the table pointer.
struct ObserverListFields {
  void* _pVtable;
  std::int32_t _Size;
  std::int32_t _Capacity;
  void* _SmallBuffer[1];
  void* _Storage;
};
static_assert(sizeof(ObserverListFields) ==
              sizeof(ZYNListValZYNIEscObserver_var));

inline ObserverListFields FieldsOf(const ZYNListValZYNIEscObserver_var& iList) {
  ObserverListFields fields;
  std::memcpy(&fields, static_cast<const void*>(&iList), sizeof(fields));
  return fields;
}
inline int CapacityOf(const ZYNListValZYNIEscObserver_var& iList) {
  return FieldsOf(iList)._Capacity;
}
// True when the storage is the buffer inside the object.
inline bool UsesBuiltInBuffer(const ZYNListValZYNIEscObserver_var& iList) {
  const char* pStorage = reinterpret_cast<const char*>(iList.Storage());
  const char* pObject = reinterpret_cast<const char*>(&iList);
  return pStorage >= pObject && pStorage < pObject + sizeof(iList);
}
// Every slot behind the last element up to the capacity is null.
inline bool TailIsNull(const ZYNListValZYNIEscObserver_var& iList) {
  for (int i = iList.Size(); i < CapacityOf(iList); ++i)
    if (iList.Storage()[i].GetPointer()) return false;
  return true;
}

}  // namespace zyntest
