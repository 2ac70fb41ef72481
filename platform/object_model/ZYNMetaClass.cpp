// Meta classes and the dictionary of interfaces.
#include "ZYNMetaClass.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ZYNOMModule.h"

namespace {

// Orders identifiers bytewise, for the dictionary's map.
struct GuidLess {
  // The order follows the bytes in memory, not the fields' numeric values: on a little-endian
  // machine a first field of 0x100 (00 01 00 00) sorts before 1 (01 00 00 00). Lookups need only a
  // consistent order.
  bool operator()(const GUID& iA, const GUID& iB) const {
    return std::memcmp(&iA, &iB, sizeof(GUID)) < 0;
  }
};

// Every meta class the platform created, and how many per class name.
// Immortal: static destructors of other libraries may still reach it.
struct MetaClassRegistry {
  std::mutex m_Mutex;
  std::vector<std::unique_ptr<ZYNMetaClass>> m_MetaClasses;
  std::map<std::string, int> m_CreationCounts;
};

MetaClassRegistry& Metas() {
  static auto* s_pRegistry = new MetaClassRegistry;
  return *s_pRegistry;
}

// The pointers do not own their meta classes, and entries are only added, never removed or
// replaced.
struct InterfaceDictionary {
  std::mutex m_Mutex;
  std::map<GUID, const ZYNMetaClass*, GuidLess> m_Entries;
};

InterfaceDictionary& Dictionary() {
  static auto* s_pDictionary = new InterfaceDictionary;
  return *s_pDictionary;
}

}  // namespace

ZYNMetaClass::ZYNMetaClass(const GUID& iClassId, const ZYNMetaClass* ipParent,
                           const char* iClassName, const char* iFrameworkName)
    : m_ClassId(iClassId),
      m_pParent(ipParent),
      m_ClassName(iClassName ? iClassName : ""),
      m_FrameworkName(iFrameworkName ? iFrameworkName : ""),
      m_bComplete(false) {}

const char* ZYNMetaClass::GetClassName() const { return m_ClassName.c_str(); }

const char* ZYNMetaClass::GetFrameworkName() const {
  return m_FrameworkName.c_str();
}

const GUID& ZYNMetaClass::GetClassId() const { return m_ClassId; }

const ZYNMetaClass* ZYNMetaClass::GetParent() const { return m_pParent; }

bool ZYNMetaClass::IsComplete() const {
  return m_bComplete.load(std::memory_order_acquire);
}

// Compares names by content and ignores framework and identifier, so two classes of the same name
// in different frameworks both match.
bool ZYNMetaClass::IsAKindOf(const char* iClassName) const {
  if (!iClassName) return false;
  for (const ZYNMetaClass* p = this; p; p = p->m_pParent)
    if (p->m_ClassName == iClassName) return true;
  return false;
}

namespace nvt::internal {

// Makes a new meta class on each call, even for a repeated name or identifier; creating just one
// per slot is left to fct_GetOrCreateMetaObjectItf.
ZYNMetaClass* fct_InitMetaObjectItf(const GUID& iIID, ZYNMetaClass* ipParent,
                                    const char* iClassName,
                                    const char* iFrameworkName) {
  auto pMeta = std::make_unique<ZYNMetaClass>(iIID, ipParent, iClassName,
                                              iFrameworkName);
  // Taken before the move empties pMeta. It stays valid when the vector grows, since only the
  // owning pointers are relocated.
  ZYNMetaClass* pResult = pMeta.get();
  MetaClassRegistry& registry = Metas();
  std::lock_guard<std::mutex> lock(registry.m_Mutex);
  registry.m_MetaClasses.push_back(std::move(pMeta));
  // A missing name starts at 0, so its first creation gives 1 and a second one 2.
  ++registry.m_CreationCounts[pResult->GetClassName()];
  return pResult;
}

void fct_InitMetaObjectItfEpilog(ZYNMetaClass& ioMeta, const char*,
                                 const GUID&) {
  ioMeta.m_bComplete.store(true, std::memory_order_release);
}

int MetaObjectCreationCount(const char* iClassName) {
  if (!iClassName) return 0;
  MetaClassRegistry& registry = Metas();
  std::lock_guard<std::mutex> lock(registry.m_Mutex);
  // Uses find rather than operator[], so that asking about an unknown name adds no entry.
  auto it = registry.m_CreationCounts.find(iClassName);
  return it == registry.m_CreationCounts.end() ? 0 : it->second;
}

}  // namespace nvt::internal

bool ZYNFillDictionary::Register(const GUID& iIID, const ZYNMetaClass* ipMeta) {
  InterfaceDictionary& dictionary = Dictionary();
  std::lock_guard<std::mutex> lock(dictionary.m_Mutex);
  return dictionary.m_Entries.emplace(iIID, ipMeta).second;
}

const ZYNMetaClass* ZYNFillDictionary::Find(const GUID& iIID) {
  // Must come before the dictionary's lock is taken: initialisers call Register, which locks the
  // same non-recursive mutex and would deadlock.
  ZYNOMModule::RunPendingInitializers();
  InterfaceDictionary& dictionary = Dictionary();
  std::lock_guard<std::mutex> lock(dictionary.m_Mutex);
  auto it = dictionary.m_Entries.find(iIID);
  return it == dictionary.m_Entries.end() ? nullptr : it->second;
}
