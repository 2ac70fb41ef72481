// The model's virtual object descriptor and the descriptor factory.
#include <utility>

#include "PLMIOmbVirtualObjectDescriptor.h"
#include "ZYNComponent.h"
#include "ZYNIPLMComponent.h"
#include "ZYNIPLMNavInstance.h"
#include "ZYNOmxBaseVector.h"
#include "ZYNPLMDescriptorFactory.h"
#include "ZYNPLMModel.h"

namespace {

// Implements a descriptor that stores a path, a reference, a representation component and
// auxiliary data, and compares itself with others. The comparisons read the other descriptor
// through its public getters, so it may be of another class, and each adopts what it receives so
// that the reference is released on return. The creation functions at the end go through one
// replaceable factory slot and fall back to this class when it is empty. SameVector compares
// lengths first, then items pairwise, so two empty paths match.
bool SameVector(const ZYNOmxBaseVector& iA, const ZYNOmxBaseVector& iB) {
  if (iA.Size() != iB.Size()) return false;
  for (int i = 0; i < iA.Size(); ++i)
    if (!ZYNComCmp(static_cast<ZYNBaseUnknown*>(iA._GetItem(i)),
                   static_cast<ZYNBaseUnknown*>(iB._GetItem(i))))
      return false;
  return true;
}

class ZYNEPLMVirtualObjectDescriptor
    : public ZYNComponent<PLMIOmbVirtualObjectDescriptor> {
 public:
  HRESULT SetRepComponent(ZYNIPLMComponent* ipRep) override {
    // The temporary adds a reference and is then moved in, which releases the former value only
    // after the new one is held. Setting the same component again is therefore harmless.
    m_srRep = ZYNOmxSR<ZYNIPLMComponent>(ipRep);
    return S_OK;
  }
  HRESULT SetReference(ZYNBaseUnknown* ipReference) override {
    m_srRef = ZYNOmxSR<ZYNBaseUnknown>(ipReference);
    return S_OK;
  }
  unsigned char AcceptsAsSubVOD(
      const ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& iOther) override {
    // The conjunction stops at the first mismatch, and the emptiness test comes before the smart
    // reference is passed on as a plain pointer.
    return iOther && MatchesCriterion1(iOther) && MatchesCriterion2(iOther) &&
           MatchesCriterion3(iOther);
  }
  unsigned char MatchesSubVODConditionA(
      const ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& iOther) override {
    return MatchesCriterion3(iOther);
  }
  unsigned char MatchesSubVODConditionB(
      const ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& iOther) override {
    return MatchesCriterion2(iOther);
  }
  HRESULT SetAuxiliaryObject(ZYNBaseUnknown* ipObject) override {
    m_srAux = ZYNOmxSR<ZYNBaseUnknown>(ipObject);
    return S_OK;
  }
  HRESULT GetPath(ZYNOmxBaseVector& ioPath) override {
    // Appends without clearing, so a caller that wants just this path must pass an empty vector.
    ioPath._Append(m_Path);
    return S_OK;
  }
  HRESULT SetPath(const ZYNOmxBaseVector& iPath) override {
    m_Path.SetVector(iPath);
    return S_OK;
  }
  HRESULT GetRepComponent(ZYNIPLMComponent*& opRep) override {
    // The copy adds a reference and Detach hands it to the caller, while m_srRep keeps its own.
    opRep = ZYNOmxSR<ZYNIPLMComponent>(m_srRep).Detach();
    return S_OK;
  }
  HRESULT GetReference(ZYNBaseUnknown*& opReference,
                       const GUID& iIID) override {
    opReference = nullptr;
    // An unset reference is a success with null; E_NOINTERFACE is kept for one that is set but
    // lacks iIID.
    if (!m_srRef) return S_OK;
    opReference = ZYNOmxQI(m_srRef, iIID, ZYNOmxSRNewReference);
    return opReference ? S_OK : E_NOINTERFACE;
  }
  HRESULT GetRootReference(ZYNBaseUnknown*& opRootRef) override {
    opRootRef = nullptr;
    if (m_Path.Size() == 0) {
      if (!m_srRef) return E_FAIL;
      opRootRef = ZYNOmxQI(m_srRef, CLSID_ZYNBaseUnknown, ZYNOmxSRNewReference);
      return opRootRef ? S_OK : E_FAIL;
    }
    // Only the first item matters for the root. Adopt takes over the reference ZYNOmxQI added, so
    // it is released on every return below.
    ZYNOmxSR<ZYNIPLMNavInstance> srFirst =
        ZYNOmxSR<ZYNIPLMNavInstance>::Adopt(static_cast<ZYNIPLMNavInstance*>(
            ZYNOmxQI(static_cast<ZYNBaseUnknown*>(m_Path._GetItem(0)),
                     ZYNIPLMNavInstance::ClassId(), ZYNOmxSRNewReference)));
    if (!srFirst) return E_FAIL;
    HRESULT hr = srFirst->GetFatherReference(opRootRef);
    if (FAILED(hr)) return hr;
    // A first instance that reports success but has no father still yields E_FAIL.
    return opRootRef ? S_OK : E_FAIL;
  }
  unsigned char MatchesCriterion1(
      PLMIOmbVirtualObjectDescriptor* ipOther) override {
    if (!ipOther) return 0;
    ZYNOmxBaseVector otherPath;
    if (FAILED(ipOther->GetPath(otherPath))) return 0;
    return SameVector(m_Path, otherPath);
  }
  unsigned char MatchesCriterion2(
      PLMIOmbVirtualObjectDescriptor* ipOther) override {
    if (!ipOther) return 0;
    ZYNBaseUnknown* pRef = nullptr;
    if (FAILED(ipOther->GetReference(pRef, CLSID_ZYNBaseUnknown))) return 0;
    // Adopted without AddRef, since GetReference already gave one to this caller.
    auto srRef = ZYNOmxSR<ZYNBaseUnknown>::Adopt(pRef);
    return ZYNComCmp(m_srRef, srRef) != 0;
  }
  unsigned char MatchesCriterion3(
      PLMIOmbVirtualObjectDescriptor* ipOther) override {
    if (!ipOther) return 0;
    ZYNIPLMComponent* pRep = nullptr;
    if (FAILED(ipOther->GetRepComponent(pRep))) return 0;
    auto srRep = ZYNOmxSR<ZYNIPLMComponent>::Adopt(pRep);
    return ZYNComCmp(m_srRep, srRep) != 0;
  }
  HRESULT GetAuxiliaryVector(ZYNOmxBaseVector& ioVector) override {
    ioVector._Append(m_Aux);
    return S_OK;
  }
  HRESULT SetAuxiliaryVector(const ZYNOmxBaseVector& iVector) override {
    m_Aux.SetVector(iVector);
    return S_OK;
  }
  HRESULT GetAuxiliaryObject(ZYNBaseUnknown*& opObject) override {
    opObject = ZYNOmxSR<ZYNBaseUnknown>(m_srAux).Detach();
    return S_OK;
  }
  unsigned char MatchesCriterion4(
      PLMIOmbVirtualObjectDescriptor* ipOther) override {
    if (!ipOther) return 0;
    ZYNBaseUnknown* pMine = nullptr;
    ZYNBaseUnknown* pTheirs = nullptr;
    HRESULT hrMine = GetRootReference(pMine);
    HRESULT hrTheirs = ipOther->GetRootReference(pTheirs);
    // Both results are adopted before any return, so neither reference is lost when only one side
    // has a root.
    auto srMine = ZYNOmxSR<ZYNBaseUnknown>::Adopt(pMine);
    auto srTheirs = ZYNOmxSR<ZYNBaseUnknown>::Adopt(pTheirs);
    // If both sides fail, two nulls are compared and count as the same. Otherwise an empty path
    // with reference R matches a path whose first instance has father R, although criterion 1
    // would differ.
    if (FAILED(hrMine) != FAILED(hrTheirs)) return 0;
    return ZYNComCmp(srMine, srTheirs) != 0;
  }
  unsigned char MatchesCriterion5(
      PLMIOmbVirtualObjectDescriptor* ipOther) override {
    if (!ipOther) return 0;
    ZYNBaseUnknown* pAux = nullptr;
    if (FAILED(ipOther->GetAuxiliaryObject(pAux))) return 0;
    auto srAux = ZYNOmxSR<ZYNBaseUnknown>::Adopt(pAux);
    return ZYNComCmp(m_srAux, srAux) != 0;
  }

 private:
  ZYNOmxBaseVector m_Path;
  ZYNOmxBaseVector m_Aux;
  ZYNOmxSR<ZYNBaseUnknown> m_srRef;
  ZYNOmxSR<ZYNIPLMComponent> m_srRep;
  ZYNOmxSR<ZYNBaseUnknown> m_srAux;
};

ZYNPLMDescriptorFactory& CurrentFactory() {
  // Built on first call, so the slot is usable even during static initialisation elsewhere.
  static ZYNPLMDescriptorFactory s_Factory;
  return s_Factory;
}

}  // namespace

ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> ZYNPLMMakeModelDescriptor() {
  // Adopt adds no reference: the result relies on the one the new object starts with.
  return ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>::Adopt(
      new ZYNEPLMVirtualObjectDescriptor);
}

ZYNPLMDescriptorFactory ZYNPLMSetDescriptorFactory(
    ZYNPLMDescriptorFactory iFactory) {
  // Returns the former factory so that the caller can put it back later.
  return std::exchange(CurrentFactory(), std::move(iFactory));
}

ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>
PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor() {
  const ZYNPLMDescriptorFactory& factory = CurrentFactory();
  // The factory's result is passed on unchecked, so it may be an empty smart reference.
  if (factory) return factory();
  return ZYNPLMMakeModelDescriptor();
}
