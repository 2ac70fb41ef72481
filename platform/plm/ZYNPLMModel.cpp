// The in-memory product structure: references, instances, representations,
// navigated trees of occurrences and virtual objects.
#include "ZYNPLMModel.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "ZYNComponent.h"
#include "ZYNIOmbVirtualObject.h"
#include "ZYNIPLMComponent.h"
#include "ZYNIPLMNavInstance.h"
#include "ZYNIPLMNavOccurrence.h"
#include "ZYNIPLMNavRepOccurrence.h"
#include "ZYNListPtr.h"
#include "ZYNOmxBaseVector.h"

namespace {

// Builds a graph of references, instances and representations, and expands it on demand into trees
// of occurrences. The model's functions map a caller's pointer back to the reference object, then
// append to that reference's lists. An occurrence reads those lists one level at a time, when its
// children or representations are listed. Counted pointers run from child to father in a tree,
// while the father's caches are uncounted. In the graph, father and instance count each other
// until the model's destruction unlinks them.
class ZYNEPLMInstance;

class ZYNEPLMRepresentation
    : public ZYNComponent<ZYNIPLMComponent, ZYNIPLMModelObject> {
 public:
  // The name must not be null, since std::string is built from it; the model's Add functions pass
  // "" instead.
  explicit ZYNEPLMRepresentation(const char* iName) : m_Name(iName) {}
  const char* GetName() const override { return m_Name.c_str(); }

 private:
  std::string m_Name;
};

// A reference holds its instances and representations; the model unlinks
// them when it is destroyed, which breaks the reference-instance cycles.
class ZYNEPLMReference : public ZYNComponent<ZYNIPLMModelObject> {
 public:
  explicit ZYNEPLMReference(const char* iName) : m_Name(iName) {}
  ~ZYNEPLMReference() override { Unlink(); }
  const char* GetName() const override { return m_Name.c_str(); }
  void Unlink();

  // Each entry owns the instance's creation reference. The list only grows until Unlink empties
  // it, so an index keeps meaning the same instance, which the occurrences' caches rely on.
  std::vector<ZYNEPLMInstance*> m_Instances;
  std::vector<ZYNEPLMRepresentation*> m_Reps;

 private:
  std::string m_Name;
};

class ZYNEPLMInstance
    : public ZYNComponent<ZYNIPLMNavInstance, ZYNIPLMComponent,
                          ZYNIPLMModelObject> {
 public:
  ZYNEPLMInstance(ZYNEPLMReference* ipFather, ZYNEPLMReference* ipPlaced,
                  const char* iName)
      : m_pFather(ipFather), m_pPlaced(ipPlaced), m_Name(iName) {
    m_pFather->AddRef();
    m_pPlaced->AddRef();
  }
  ~ZYNEPLMInstance() override {
    m_pPlaced->Release();
    m_pFather->Release();
  }
  HRESULT GetFatherReference(ZYNBaseUnknown*& opFatherRef) override {
    m_pFather->AddRef();
    opFatherRef = static_cast<ZYNIPLMModelObject*>(m_pFather);
    return S_OK;
  }
  const char* GetName() const override { return m_Name.c_str(); }
  // Adds no reference; the occurrence built from the result takes its own.
  ZYNEPLMReference* Placed() const { return m_pPlaced; }

 private:
  ZYNEPLMReference* m_pFather;
  ZYNEPLMReference* m_pPlaced;
  std::string m_Name;
};

void ZYNEPLMReference::Unlink() {
  std::vector<ZYNEPLMInstance*> instances;
  std::vector<ZYNEPLMRepresentation*> reps;
  // Both lists are emptied before anything is released, because a release can run destructors that
  // release references in turn. A nested Unlink would then find nothing left to release twice.
  instances.swap(m_Instances);
  reps.swap(m_Reps);
  for (auto* p : instances) p->Release();
  for (auto* p : reps) p->Release();
}

class ZYNEPLMNavOccurrence;

// Appends to ioList the object standing for each of iSources: the one
// ioCache still holds (a new reference to it), or one iMake(index) makes
// and ioCache keeps. The cache holds no reference: an object clears its own
// slot when it is destroyed.
template <typename Child, typename Source, typename List, typename Make>
void AppendCached(std::vector<Child*>& ioCache,
                  const std::vector<Source*>& iSources, List& ioList,
                  Make iMake) {
  // Instances added after an earlier listing get new null slots: with two slots and three sources,
  // slot 2 is added and filled by iMake(2). The cache is never shrunk, so a child that outlives
  // the model's unlinking still finds its slot to clear.
  if (ioCache.size() < iSources.size()) ioCache.resize(iSources.size());
  for (size_t i = 0; i < iSources.size(); ++i) {
    Child*& pChild = ioCache[i];
    // Either branch accounts for one reference per appended item: AddRef for a cached object, the
    // creation reference for a new one.
    if (pChild)
      pChild->AddRef();
    else
      pChild = iMake(i);
    ioList.Append(ZYNOmxToItem(pChild));
  }
}

class ZYNEPLMNavRepOccurrence : public ZYNComponent<ZYNIPLMNavRepOccurrence> {
 public:
  // The constructor, destructor and GetFather are defined further down, because they need the
  // complete ZYNEPLMNavOccurrence.
  ZYNEPLMNavRepOccurrence(ZYNEPLMNavOccurrence* ipFather, size_t iIndex,
                          ZYNEPLMRepresentation* ipRep);
  ~ZYNEPLMNavRepOccurrence() override;
  HRESULT GetFather(ZYNIPLMNavOccurrence*& opFather) override;
  HRESULT GetRelatedRep(ZYNBaseUnknown*& opRep) override {
    m_pRep->AddRef();
    // A representation reaches ZYNBaseUnknown through two interfaces, so the cast has to choose
    // one path.
    opRep = static_cast<ZYNIPLMComponent*>(m_pRep);
    return S_OK;
  }

 private:
  ZYNEPLMNavOccurrence* m_pFather;
  size_t m_iIndex;
  ZYNEPLMRepresentation* m_pRep;
};

// An occurrence holds its father; the father hands out the same child
// object while it lives (weak caches, cleared by the child's destruction).
class ZYNEPLMNavOccurrence : public ZYNComponent<ZYNIPLMNavOccurrence> {
 public:
  // A root has neither father nor instance, and its index is unused. ipRef must not be null.
  ZYNEPLMNavOccurrence(ZYNEPLMNavOccurrence* ipFather, size_t iIndex,
                       ZYNEPLMInstance* ipInstance, ZYNEPLMReference* ipRef)
      : m_pFather(ipFather),
        m_iIndex(iIndex),
        m_pInstance(ipInstance),
        m_pRef(ipRef) {
    if (m_pFather) m_pFather->AddRef();
    if (m_pInstance) m_pInstance->AddRef();
    m_pRef->AddRef();
  }
  ~ZYNEPLMNavOccurrence() override {
    m_pRef->Release();
    if (m_pInstance) m_pInstance->Release();
    if (m_pFather) {
      // The slot is cleared before the father is released, since that release may destroy the
      // father together with its cache. Dropping the last held leaf can thus destroy the whole
      // chain up to the root.
      m_pFather->m_Children[m_iIndex] = nullptr;
      m_pFather->Release();
    }
  }

  HRESULT GetFather(ZYNIPLMNavOccurrence*& opFather) override {
    // A root yields S_OK with a null father, so callers must test the pointer and not the result.
    opFather = m_pFather;
    if (m_pFather) m_pFather->AddRef();
    return S_OK;
  }
  HRESULT ListChildren(ZYNListPtrZYNIPLMNavOccurrence& ioChildren) override {
    const auto& instances = m_pRef->m_Instances;
    // Child i stands for instance i and continues from the reference that instance places. If a
    // reference has two instances placing the same B, its occurrence gets two separate children,
    // both relating to B but each with its own caches.
    AppendCached(m_Children, instances, ioChildren, [&](size_t i) {
      return new ZYNEPLMNavOccurrence(this, i, instances[i],
                                      instances[i]->Placed());
    });
    return S_OK;
  }
  HRESULT GetRelatedInstance(ZYNIPLMNavInstance*& opInstance) override {
    opInstance = m_pInstance;
    if (m_pInstance) m_pInstance->AddRef();
    return S_OK;
  }
  HRESULT GetRelatedReference(ZYNBaseUnknown*& opReference) override {
    m_pRef->AddRef();
    opReference = static_cast<ZYNIPLMModelObject*>(m_pRef);
    return S_OK;
  }
  HRESULT ListRepOccurrences(
      ZYNListPtrZYNIPLMNavRepOccurrence& ioRepOccs) override {
    const auto& reps = m_pRef->m_Reps;
    AppendCached(m_RepOccs, reps, ioRepOccs, [&](size_t i) {
      return new ZYNEPLMNavRepOccurrence(this, i, reps[i]);
    });
    return S_OK;
  }

  // Uncounted pointers, null where no child is alive. Counting them would form a cycle with the
  // child's hold on its father.
  std::vector<ZYNEPLMNavOccurrence*> m_Children;
  std::vector<ZYNEPLMNavRepOccurrence*> m_RepOccs;

 private:
  ZYNEPLMNavOccurrence* m_pFather;
  size_t m_iIndex;
  ZYNEPLMInstance* m_pInstance;
  ZYNEPLMReference* m_pRef;
};

ZYNEPLMNavRepOccurrence::ZYNEPLMNavRepOccurrence(ZYNEPLMNavOccurrence* ipFather,
                                                 size_t iIndex,
                                                 ZYNEPLMRepresentation* ipRep)
    : m_pFather(ipFather), m_iIndex(iIndex), m_pRep(ipRep) {
  m_pFather->AddRef();
  m_pRep->AddRef();
}

ZYNEPLMNavRepOccurrence::~ZYNEPLMNavRepOccurrence() {
  m_pRep->Release();
  // As for child occurrences, the slot must be cleared while this object still holds the father.
  m_pFather->m_RepOccs[m_iIndex] = nullptr;
  m_pFather->Release();
}

HRESULT ZYNEPLMNavRepOccurrence::GetFather(ZYNIPLMNavOccurrence*& opFather) {
  m_pFather->AddRef();
  opFather = m_pFather;
  return S_OK;
}

class ZYNEPLMVirtualObject : public ZYNComponent<ZYNIOmbVirtualObject> {
 public:
  ZYNEPLMVirtualObject(const ZYNOmxBaseVector& iPath, ZYNIPLMComponent* ipRep,
                       ZYNBaseUnknown* ipRef)
      : m_Path(iPath), m_srRep(ipRep), m_srRef(ipRef) {}
  HRESULT ListPathComponents(ZYNListPtrZYNIPLMComponent& ioList) override {
    for (int i = 0; i < m_Path.Size(); ++i) {
      void* pItem = m_Path._GetItem(i);
      // Null items are passed on as null, so positions in the list match those in the path. The
      // cast from void* adjusts nothing, so the path must store ZYNBaseUnknown addresses.
      if (pItem) static_cast<ZYNBaseUnknown*>(pItem)->AddRef();
      ioList.Append(pItem);
    }
    return S_OK;
  }
  HRESULT GetRepComponent(ZYNIPLMComponent*& opRep) override {
    // Detach acts on a temporary copy, so the member keeps its pointer and the getter can be
    // called again.
    opRep = ZYNOmxSR<ZYNIPLMComponent>(m_srRep).Detach();
    return S_OK;
  }
  HRESULT GetReference(ZYNBaseUnknown*& opReference) override {
    opReference = ZYNOmxSR<ZYNBaseUnknown>(m_srRef).Detach();
    return S_OK;
  }

 private:
  ZYNOmxBaseVector m_Path;
  ZYNOmxSR<ZYNIPLMComponent> m_srRep;
  ZYNOmxSR<ZYNBaseUnknown> m_srRef;
};

}  // namespace

class ZYNPLMModelData {
 public:
  ~ZYNPLMModelData() {
    // Releasing alone would not be enough: a listed instance holds its father, which holds the
    // instance. If A lists an instance placing B, and nobody else holds that instance, unlinking A
    // drops its counts on both; the second loop then drops the model's own.
    for (auto* pRef : m_Refs) pRef->Unlink();
    for (auto* pRef : m_Refs) pRef->Release();
  }
  // The model's reference for any interface of it, or null.
  ZYNEPLMReference* Find(IUnknown* ipRef) const {
    // Different interface pointers of one object can differ in address, so the lookup goes through
    // the pointer queried as ZYNBaseUnknown, which must equal the key AddReference stored.
    ZYNBaseUnknown* pImpl =
        ZYNOmxQI(ipRef, CLSID_ZYNBaseUnknown, ZYNOmxSRBorrowed);
    auto it = m_ByImpl.find(pImpl);
    return it == m_ByImpl.end() ? nullptr : it->second;
  }

  std::vector<ZYNEPLMReference*> m_Refs;
  // Holds no references of its own; m_Refs keeps these objects alive as long as the model.
  std::unordered_map<ZYNBaseUnknown*, ZYNEPLMReference*> m_ByImpl;
};

ZYNPLMModel::ZYNPLMModel() : m_pData(std::make_unique<ZYNPLMModelData>()) {}
ZYNPLMModel::~ZYNPLMModel() = default;

ZYNBaseUnknown* ZYNPLMModel::AddReference(const char* iName) {
  auto* pRef = new ZYNEPLMReference(iName ? iName : "");
  m_pData->m_Refs.push_back(pRef);
  ZYNBaseUnknown* pItf = static_cast<ZYNIPLMModelObject*>(pRef);
  m_pData->m_ByImpl[pItf] = pRef;
  return pItf;
}

ZYNIPLMNavInstance* ZYNPLMModel::AddInstance(ZYNBaseUnknown* ipFatherRef,
                                             ZYNBaseUnknown* ipPlacedRef,
                                             const char* iName) {
  ZYNEPLMReference* pFather = m_pData->Find(ipFatherRef);
  ZYNEPLMReference* pPlaced = m_pData->Find(ipPlacedRef);
  // Both lookups come before anything is created, so a refusal leaves the model unchanged.
  if (!pFather || !pPlaced) return nullptr;
  auto* pInstance = new ZYNEPLMInstance(pFather, pPlaced, iName ? iName : "");
  // The father's list takes over the creation reference. Occurrences of this father that are
  // already expanded show the new instance at their next ListChildren.
  pFather->m_Instances.push_back(pInstance);
  return pInstance;
}

ZYNIPLMComponent* ZYNPLMModel::AddRepresentation(ZYNBaseUnknown* ipRef,
                                                 const char* iName) {
  ZYNEPLMReference* pRef = m_pData->Find(ipRef);
  if (!pRef) return nullptr;
  auto* pRep = new ZYNEPLMRepresentation(iName ? iName : "");
  pRef->m_Reps.push_back(pRep);
  return pRep;
}

ZYNIPLMNavOccurrence* ZYNPLMModel::ExpandTree(ZYNBaseUnknown* ipRootRef) {
  ZYNEPLMReference* pRoot = m_pData->Find(ipRootRef);
  if (!pRoot) return nullptr;
  // Roots are not cached, so two calls give independent trees. A tree held beyond the model's life
  // stays valid, but its lists then add nothing, as the references have been unlinked.
  return new ZYNEPLMNavOccurrence(nullptr, 0, nullptr, pRoot);
}

ZYNIOmbVirtualObject* ZYNPLMCreateVirtualObject(const ZYNOmxBaseVector& iPath,
                                                ZYNIPLMComponent* ipRep,
                                                ZYNBaseUnknown* ipReference) {
  return new ZYNEPLMVirtualObject(iPath, ipRep, ipReference);
}

const char* ZYNPLMNameOf(IUnknown* ipObject) {
  ZYNBaseUnknown* p =
      ZYNOmxQI(ipObject, ZYNIPLMModelObject::ClassId(), ZYNOmxSRBorrowed);
  // The returned text belongs to the object and must not be used after the object is destroyed.
  return p ? static_cast<ZYNIPLMModelObject*>(p)->GetName() : "";
}
