// Test doubles of the product-structure objects whose operations can be
// made to fail, or to yield null, at a chosen call.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "PLMIOmbVirtualObjectDescriptor.h"
#include "ZYNComponent.h"
#include "ZYNIOmbVirtualObject.h"
#include "ZYNIPLMComponent.h"
#include "ZYNIPLMNavInstance.h"
#include "ZYNIPLMNavOccurrence.h"
#include "ZYNIPLMNavRepOccurrence.h"
#include "ZYNOmx.h"
#include "ZYNOmxBaseVector.h"
#include "ZYNPLMDescriptorFactory.h"
#include "ZYNPLMModel.h"

namespace zyntest {

// The operations a fault plan can act on.
enum class PLMOp {
  GetPath,
  SetPath,
  GetReference,
  SetReference,
  GetRepComponent,
  SetRepComponent,
  GetRootReference,
  GetAuxiliaryVector,
  SetAuxiliaryVector,
  GetAuxiliaryObject,
  SetAuxiliaryObject,
  GetFather,
  ListChildren,
  GetRelatedInstance,
  GetRelatedReference,
  ListRepOccurrences,
  GetRelatedRep,
  ListPathComponents,
  MakeEmptyDescriptor,
  Count
};

// Per operation, which call (1-based, counted from the object's creation)
// fails with a code or yields null (S_OK without a value, or nothing
// appended). Calls are counted whatever they do.
class FaultPlan {
 public:
  enum class Outcome { Normal, Fail, Null };
  struct Step {
    Outcome eOutcome;
    HRESULT hr;
  };
  void FailAt(PLMOp iOp, int iCall = 1, HRESULT iHr = E_FAIL);
  void NullAt(PLMOp iOp, int iCall = 1);
  // Counts one call of iOp and tells what it does.
  Step Next(PLMOp iOp);
  int Calls(PLMOp iOp) const { return m_Calls[Index(iOp)]; }

 private:
  static size_t Index(PLMOp iOp) { return static_cast<size_t>(iOp); }
  struct Rule {
    PLMOp eOp;
    int iCall;
    Step step;
  };
  std::vector<Rule> m_Rules;
  std::array<int, static_cast<size_t>(PLMOp::Count)> m_Calls{};
};

// A descriptor that keeps its values in a model descriptor and answers
// through its fault plan. Criteria, conditions and AcceptsAsSubVOD answer
// as the model's unless an answer is forced; each counts its calls.
class FakeDescriptor : public ZYNComponent<PLMIOmbVirtualObjectDescriptor> {
 public:
  FakeDescriptor();
  FaultPlan& Plan() { return m_Plan; }
  // The inner model descriptor, to fill without going through the plan.
  PLMIOmbVirtualObjectDescriptor& Inner() { return *m_srInner; }
  // iIndex 1-5: criteria; 6: AcceptsAsSubVOD; 7: condition A; 8: B.
  // iAnswer -1 lets the model answer.
  void ForceAnswer(int iIndex, int iAnswer) { m_Forced[iIndex] = iAnswer; }
  int Asked(int iIndex) const { return m_Asked[iIndex]; }

  HRESULT SetRepComponent(ZYNIPLMComponent* ipRep) override;
  HRESULT SetReference(ZYNBaseUnknown* ipReference) override;
  unsigned char AcceptsAsSubVOD(
      const ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& iOther) override;
  unsigned char MatchesSubVODConditionA(
      const ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& iOther) override;
  unsigned char MatchesSubVODConditionB(
      const ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& iOther) override;
  HRESULT SetAuxiliaryObject(ZYNBaseUnknown* ipObject) override;
  HRESULT GetPath(ZYNOmxBaseVector& ioPath) override;
  HRESULT SetPath(const ZYNOmxBaseVector& iPath) override;
  HRESULT GetRepComponent(ZYNIPLMComponent*& opRep) override;
  HRESULT GetReference(ZYNBaseUnknown*& opReference, const GUID& iIID) override;
  HRESULT GetRootReference(ZYNBaseUnknown*& opRootRef) override;
  unsigned char MatchesCriterion1(
      PLMIOmbVirtualObjectDescriptor* ipOther) override;
  unsigned char MatchesCriterion2(
      PLMIOmbVirtualObjectDescriptor* ipOther) override;
  unsigned char MatchesCriterion3(
      PLMIOmbVirtualObjectDescriptor* ipOther) override;
  HRESULT GetAuxiliaryVector(ZYNOmxBaseVector& ioVector) override;
  HRESULT SetAuxiliaryVector(const ZYNOmxBaseVector& iVector) override;
  HRESULT GetAuxiliaryObject(ZYNBaseUnknown*& opObject) override;
  unsigned char MatchesCriterion4(
      PLMIOmbVirtualObjectDescriptor* ipOther) override;
  unsigned char MatchesCriterion5(
      PLMIOmbVirtualObjectDescriptor* ipOther) override;

 private:
  unsigned char Answer(int iIndex,
                       const std::function<unsigned char()>& iModel);
  FaultPlan m_Plan;
  ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> m_srInner;
  std::array<int, 9> m_Forced{-1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::array<int, 9> m_Asked{};
};

// Replaces the descriptor factory for its lifetime. By default it makes
// model descriptors; EmptyAt makes the chosen call yield nothing, and a
// setup function makes every descriptor a FakeDescriptor programmed for
// its 1-based call number.
class ScopedDescriptorFactory {
 public:
  ScopedDescriptorFactory();
  ~ScopedDescriptorFactory();
  ScopedDescriptorFactory(const ScopedDescriptorFactory&) = delete;
  ScopedDescriptorFactory& operator=(const ScopedDescriptorFactory&) = delete;

  void EmptyAt(int iCall) { m_iEmptyAt = iCall; }
  void MakeFakes(std::function<void(int iCall, FakeDescriptor&)> iSetup) {
    m_Setup = std::move(iSetup);
  }
  int Calls() const { return m_iCalls; }

 private:
  ZYNPLMDescriptorFactory m_Previous;
  int m_iCalls = 0;
  int m_iEmptyAt = 0;
  std::function<void(int, FakeDescriptor&)> m_Setup;
};

// Plain objects standing for references, instances and representations.
// Each returns a new object with one reference for the caller.
// Offers nothing but the base object.
ZYNBaseUnknown* MakePlainObject();
// Offers ZYNIPLMComponent only.
ZYNIPLMComponent* MakeComponent();
// An instance aggregated in ipFatherRef; offers ZYNIPLMNavInstance and,
// when iOffersComponent, ZYNIPLMComponent.
ZYNIPLMNavInstance* MakeInstance(ZYNBaseUnknown* ipFatherRef,
                                 bool iOffersComponent = true);

class FakeRepOccurrence;

// An occurrence node. A father holds its children and its representation
// occurrences; a child designates its father without holding it, so the
// caller holds the root.
class FakeOccurrence : public ZYNComponent<ZYNIPLMNavOccurrence> {
 public:
  // A new root (one reference for the caller).
  static FakeOccurrence* MakeRoot(ZYNBaseUnknown* ipReference);
  // A new child held by this node, after the earlier ones (borrowed).
  FakeOccurrence* NewChild(ZYNIPLMNavInstance* ipInstance,
                           ZYNBaseUnknown* ipReference);
  // A new representation occurrence held by this node (borrowed).
  FakeRepOccurrence* NewRepOcc(ZYNBaseUnknown* ipRep);
  FaultPlan& Plan() { return m_Plan; }

  HRESULT GetFather(ZYNIPLMNavOccurrence*& opFather) override;
  HRESULT ListChildren(ZYNListPtrZYNIPLMNavOccurrence& ioChildren) override;
  HRESULT GetRelatedInstance(ZYNIPLMNavInstance*& opInstance) override;
  HRESULT GetRelatedReference(ZYNBaseUnknown*& opReference) override;
  HRESULT ListRepOccurrences(
      ZYNListPtrZYNIPLMNavRepOccurrence& ioRepOccs) override;

 private:
  FaultPlan m_Plan;
  FakeOccurrence* m_pFather = nullptr;
  ZYNOmxSR<ZYNIPLMNavInstance> m_srInstance;
  ZYNOmxSR<ZYNBaseUnknown> m_srReference;
  std::vector<ZYNOmxSR<FakeOccurrence>> m_Children;
  std::vector<ZYNOmxSR<FakeRepOccurrence>> m_RepOccs;
};

// A representation occurrence. Made on its own, it holds its father; made
// by FakeOccurrence::NewRepOcc, its father holds it.
class FakeRepOccurrence : public ZYNComponent<ZYNIPLMNavRepOccurrence> {
 public:
  // One reference for the caller.
  static FakeRepOccurrence* Make(ZYNIPLMNavOccurrence* ipFather,
                                 ZYNBaseUnknown* ipRep);
  FaultPlan& Plan() { return m_Plan; }

  HRESULT GetFather(ZYNIPLMNavOccurrence*& opFather) override;
  HRESULT GetRelatedRep(ZYNBaseUnknown*& opRep) override;

 private:
  friend class FakeOccurrence;
  FaultPlan m_Plan;
  ZYNIPLMNavOccurrence* m_pFather = nullptr;
  ZYNOmxSR<ZYNIPLMNavOccurrence> m_srOwnedFather;
  ZYNOmxSR<ZYNBaseUnknown> m_srRep;
};

// A virtual object with a path (nulls kept), representation component and
// reference.
class FakeVirtualObject : public ZYNComponent<ZYNIOmbVirtualObject> {
 public:
  FakeVirtualObject(const ZYNOmxBaseVector& iPath, ZYNIPLMComponent* ipRep,
                    ZYNBaseUnknown* ipReference);
  FaultPlan& Plan() { return m_Plan; }

  HRESULT ListPathComponents(ZYNListPtrZYNIPLMComponent& ioList) override;
  HRESULT GetRepComponent(ZYNIPLMComponent*& opRep) override;
  HRESULT GetReference(ZYNBaseUnknown*& opReference) override;

 private:
  FaultPlan m_Plan;
  ZYNOmxBaseVector m_Path;
  ZYNOmxSR<ZYNIPLMComponent> m_srRep;
  ZYNOmxSR<ZYNBaseUnknown> m_srReference;
};

}  // namespace zyntest
