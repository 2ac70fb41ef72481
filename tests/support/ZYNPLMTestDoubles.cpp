// Test doubles of the product-structure objects.
#include "ZYNPLMTestDoubles.h"

#include "ZYNListPtr.h"

namespace zyntest {

// ---- FaultPlan ------------------------------------------------------------

void FaultPlan::FailAt(PLMOp iOp, int iCall, HRESULT iHr) {
  // Rules are kept in the order they are added; for the same operation and call number the earlier
  // one wins.
  m_Rules.push_back({iOp, iCall, {Outcome::Fail, iHr}});
}

// The code is only a filler: callers of Next return S_OK for a null outcome without reading it.
void FaultPlan::NullAt(PLMOp iOp, int iCall) {
  m_Rules.push_back({iOp, iCall, {Outcome::Null, S_OK}});
}

// Counts first and looks for a rule second, so a counter at 0 makes the next call number 1. With
// FailAt(PLMOp::GetPath, 2, hr) the first GetPath is normal, the second fails and the third is
// normal again. Each operation has its own count, and rules are not used up.
FaultPlan::Step FaultPlan::Next(PLMOp iOp) {
  int iCall = ++m_Calls[Index(iOp)];
  for (const Rule& rule : m_Rules)
    if (rule.eOp == iOp && rule.iCall == iCall) return rule.step;
  return {Outcome::Normal, S_OK};
}

// ---- FakeDescriptor -------------------------------------------------------

namespace {
using Outcome = FaultPlan::Outcome;
}

// Runs iOp through the plan: a failure returns its code, a null outcome
// returns S_OK without doing anything.
#define ZYN_FAKE_STEP(PLAN, OP)                         \
  do {                                                  \
    FaultPlan::Step step = (PLAN).Next(OP);             \
    if (step.eOutcome == Outcome::Fail) return step.hr; \
    if (step.eOutcome == Outcome::Null) return S_OK;    \
  } while (0)

// The inner model descriptor holds all values and does the real work; the fake only decides
// whether a call reaches it.
FakeDescriptor::FakeDescriptor() : m_srInner(ZYNPLMMakeModelDescriptor()) {}

// The plan is asked before the inner descriptor, here and in the methods below. ZYN_FAKE_STEP
// returns from the method itself on a fault, so a faulted setter reports its code or S_OK and
// stores nothing.
HRESULT FakeDescriptor::SetRepComponent(ZYNIPLMComponent* ipRep) {
  ZYN_FAKE_STEP(m_Plan, PLMOp::SetRepComponent);
  return m_srInner->SetRepComponent(ipRep);
}
HRESULT FakeDescriptor::SetReference(ZYNBaseUnknown* ipReference) {
  ZYN_FAKE_STEP(m_Plan, PLMOp::SetReference);
  return m_srInner->SetReference(ipReference);
}
HRESULT FakeDescriptor::SetAuxiliaryObject(ZYNBaseUnknown* ipObject) {
  ZYN_FAKE_STEP(m_Plan, PLMOp::SetAuxiliaryObject);
  return m_srInner->SetAuxiliaryObject(ipObject);
}
// With a null outcome the caller sees S_OK and a vector left as it was passed in.
HRESULT FakeDescriptor::GetPath(ZYNOmxBaseVector& ioPath) {
  ZYN_FAKE_STEP(m_Plan, PLMOp::GetPath);
  return m_srInner->GetPath(ioPath);
}
HRESULT FakeDescriptor::SetPath(const ZYNOmxBaseVector& iPath) {
  ZYN_FAKE_STEP(m_Plan, PLMOp::SetPath);
  return m_srInner->SetPath(iPath);
}
// The output is cleared before the plan is asked, so a failure or null outcome hands back null,
// not the caller's old pointer. The other pointer getters keep this order too.
HRESULT FakeDescriptor::GetRepComponent(ZYNIPLMComponent*& opRep) {
  opRep = nullptr;
  ZYN_FAKE_STEP(m_Plan, PLMOp::GetRepComponent);
  return m_srInner->GetRepComponent(opRep);
}
HRESULT FakeDescriptor::GetReference(ZYNBaseUnknown*& opReference,
                                     const GUID& iIID) {
  opReference = nullptr;
  ZYN_FAKE_STEP(m_Plan, PLMOp::GetReference);
  return m_srInner->GetReference(opReference, iIID);
}
HRESULT FakeDescriptor::GetRootReference(ZYNBaseUnknown*& opRootRef) {
  opRootRef = nullptr;
  ZYN_FAKE_STEP(m_Plan, PLMOp::GetRootReference);
  return m_srInner->GetRootReference(opRootRef);
}
HRESULT FakeDescriptor::GetAuxiliaryVector(ZYNOmxBaseVector& ioVector) {
  ZYN_FAKE_STEP(m_Plan, PLMOp::GetAuxiliaryVector);
  return m_srInner->GetAuxiliaryVector(ioVector);
}
HRESULT FakeDescriptor::SetAuxiliaryVector(const ZYNOmxBaseVector& iVector) {
  ZYN_FAKE_STEP(m_Plan, PLMOp::SetAuxiliaryVector);
  return m_srInner->SetAuxiliaryVector(iVector);
}
HRESULT FakeDescriptor::GetAuxiliaryObject(ZYNBaseUnknown*& opObject) {
  opObject = nullptr;
  ZYN_FAKE_STEP(m_Plan, PLMOp::GetAuxiliaryObject);
  return m_srInner->GetAuxiliaryObject(opObject);
}

// The question is counted even when the answer is forced. A negative entry in m_Forced means not
// forced, so 0 is a forced no. iModel runs only in the unforced case, so a forced answer never
// reaches the inner descriptor. Callers use indices 1 to 8, one per question, and none of them
// goes through the fault plan.
unsigned char FakeDescriptor::Answer(
    int iIndex, const std::function<unsigned char()>& iModel) {
  ++m_Asked[iIndex];
  if (m_Forced[iIndex] >= 0)
    return static_cast<unsigned char>(m_Forced[iIndex]);
  return iModel();
}

// The model descriptor compares its own values with the other's; this
// one's values are the inner descriptor's.
unsigned char FakeDescriptor::MatchesCriterion1(
    PLMIOmbVirtualObjectDescriptor* ipOther) {
  return Answer(1, [&] { return m_srInner->MatchesCriterion1(ipOther); });
}
unsigned char FakeDescriptor::MatchesCriterion2(
    PLMIOmbVirtualObjectDescriptor* ipOther) {
  return Answer(2, [&] { return m_srInner->MatchesCriterion2(ipOther); });
}
unsigned char FakeDescriptor::MatchesCriterion3(
    PLMIOmbVirtualObjectDescriptor* ipOther) {
  return Answer(3, [&] { return m_srInner->MatchesCriterion3(ipOther); });
}
unsigned char FakeDescriptor::MatchesCriterion4(
    PLMIOmbVirtualObjectDescriptor* ipOther) {
  return Answer(4, [&] { return m_srInner->MatchesCriterion4(ipOther); });
}
unsigned char FakeDescriptor::MatchesCriterion5(
    PLMIOmbVirtualObjectDescriptor* ipOther) {
  return Answer(5, [&] { return m_srInner->MatchesCriterion5(ipOther); });
}
// The numbering goes on after the five criteria: 6 here, then 7 and 8 for conditions A and B.
// Tests that force or count answers depend on these numbers.
unsigned char FakeDescriptor::AcceptsAsSubVOD(
    const ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& iOther) {
  return Answer(6, [&] { return m_srInner->AcceptsAsSubVOD(iOther); });
}
unsigned char FakeDescriptor::MatchesSubVODConditionA(
    const ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& iOther) {
  return Answer(7, [&] { return m_srInner->MatchesSubVODConditionA(iOther); });
}
unsigned char FakeDescriptor::MatchesSubVODConditionB(
    const ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& iOther) {
  return Answer(8, [&] { return m_srInner->MatchesSubVODConditionB(iOther); });
}

// ---- ScopedDescriptorFactory ----------------------------------------------

ScopedDescriptorFactory::ScopedDescriptorFactory() {
  // The lambda captures this, so the object must stay at its address for as long as the factory is
  // installed.
  m_Previous = ZYNPLMSetDescriptorFactory(
      [this]() -> ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> {
        int iCall = ++m_iCalls;
        // Tested before the setup, which is therefore not run for the empty result, though the
        // call number is used up: with m_iEmptyAt 2 the setup sees calls 1 and 3.
        if (iCall == m_iEmptyAt) return {};
        // Without a setup the calls are still counted, but plain model descriptors come back.
        if (!m_Setup) return ZYNPLMMakeModelDescriptor();
        auto* pFake = new FakeDescriptor;
        // Faults and forced answers are in place before the code under test gets the descriptor.
        m_Setup(iCall, *pFake);
        // Adopt takes over the reference that comes with new, so none is added.
        return ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>::Adopt(pFake);
      });
}

// Puts back the factory found at construction, which also removes the lambda that points to this
// object. Nested scopes must end in reverse order, or an outer one's factory would be replaced too
// early.
ScopedDescriptorFactory::~ScopedDescriptorFactory() {
  ZYNPLMSetDescriptorFactory(std::move(m_Previous));
}

// ---- plain objects --------------------------------------------------------

namespace {
class PlainComponent : public ZYNComponent<ZYNIPLMComponent> {};
// Offers only the instance interface, for code that must cope with an instance that is not a
// component.
class PlainInstance : public ZYNComponent<ZYNIPLMNavInstance> {
 public:
  explicit PlainInstance(ZYNBaseUnknown* ipFather) : m_srFather(ipFather) {}
  HRESULT GetFatherReference(ZYNBaseUnknown*& opFatherRef) override {
    // Detaches from a temporary handle: the member keeps its own reference and the caller receives
    // one to release.
    opFatherRef = ZYNOmxSR<ZYNBaseUnknown>(m_srFather).Detach();
    return S_OK;
  }

 private:
  ZYNOmxSR<ZYNBaseUnknown> m_srFather;
};
// Answers like PlainInstance but carries the component interface as well, so one object can serve
// in both roles.
class ComponentInstance
    : public ZYNComponent<ZYNIPLMNavInstance, ZYNIPLMComponent> {
 public:
  explicit ComponentInstance(ZYNBaseUnknown* ipFather) : m_srFather(ipFather) {}
  HRESULT GetFatherReference(ZYNBaseUnknown*& opFatherRef) override {
    opFatherRef = ZYNOmxSR<ZYNBaseUnknown>(m_srFather).Detach();
    return S_OK;
  }

 private:
  ZYNOmxSR<ZYNBaseUnknown> m_srFather;
};
}  // namespace

// This and the next two makers return a fresh object whose first reference belongs to the caller.
ZYNBaseUnknown* MakePlainObject() { return new ZYNBaseUnknown; }
ZYNIPLMComponent* MakeComponent() { return new PlainComponent; }
ZYNIPLMNavInstance* MakeInstance(ZYNBaseUnknown* ipFatherRef,
                                 bool iOffersComponent) {
  if (iOffersComponent) return new ComponentInstance(ipFatherRef);
  return new PlainInstance(ipFatherRef);
}

// ---- FakeOccurrence -------------------------------------------------------

FakeOccurrence* FakeOccurrence::MakeRoot(ZYNBaseUnknown* ipReference) {
  // Only the reference is set; the root gets no father and no instance here. The caller owns the
  // returned object.
  auto* pRoot = new FakeOccurrence;
  pRoot->m_srReference = ZYNOmxSR<ZYNBaseUnknown>(ipReference);
  return pRoot;
}

FakeOccurrence* FakeOccurrence::NewChild(ZYNIPLMNavInstance* ipInstance,
                                         ZYNBaseUnknown* ipReference) {
  // The local handle and the copy in m_Children own the child. Once the local one is gone the
  // father alone keeps it alive, so the returned pointer is borrowed and must not be released by
  // the caller.
  auto srChild = ZYNOmxSR<FakeOccurrence>::Adopt(new FakeOccurrence);
  srChild->m_pFather = this;
  srChild->m_srInstance = ZYNOmxSR<ZYNIPLMNavInstance>(ipInstance);
  srChild->m_srReference = ZYNOmxSR<ZYNBaseUnknown>(ipReference);
  m_Children.push_back(srChild);
  return srChild;
}

FakeRepOccurrence* FakeOccurrence::NewRepOcc(ZYNBaseUnknown* ipRep) {
  // Owned by this occurrence through m_RepOccs, and the result is borrowed as in NewChild.
  // m_srOwnedFather stays unset, since an owning handle back to the father would close a cycle.
  auto srRepOcc = ZYNOmxSR<FakeRepOccurrence>::Adopt(new FakeRepOccurrence);
  srRepOcc->m_pFather = this;
  srRepOcc->m_srRep = ZYNOmxSR<ZYNBaseUnknown>(ipRep);
  m_RepOccs.push_back(srRepOcc);
  return srRepOcc;
}

HRESULT FakeOccurrence::GetFather(ZYNIPLMNavOccurrence*& opFather) {
  opFather = nullptr;
  ZYN_FAKE_STEP(m_Plan, PLMOp::GetFather);
  // The caller gets a reference of its own to the father, which it must release.
  opFather = ZYNOmxSR<ZYNIPLMNavOccurrence>(m_pFather).Detach();
  return S_OK;
}

HRESULT FakeOccurrence::ListChildren(
    ZYNListPtrZYNIPLMNavOccurrence& ioChildren) {
  ZYN_FAKE_STEP(m_Plan, PLMOp::ListChildren);
  // Children come in the order NewChild added them, behind whatever the list already holds. Each
  // gets an extra reference for the receiver of the list. A planned fault returns before the loop,
  // so the list never comes back half filled.
  for (auto& srChild : m_Children) {
    srChild->AddRef();
    ioChildren.Append(ZYNOmxToItem(srChild.Get()));
  }
  return S_OK;
}

HRESULT FakeOccurrence::GetRelatedInstance(ZYNIPLMNavInstance*& opInstance) {
  opInstance = nullptr;
  ZYN_FAKE_STEP(m_Plan, PLMOp::GetRelatedInstance);
  opInstance = ZYNOmxSR<ZYNIPLMNavInstance>(m_srInstance).Detach();
  return S_OK;
}

HRESULT FakeOccurrence::GetRelatedReference(ZYNBaseUnknown*& opReference) {
  opReference = nullptr;
  ZYN_FAKE_STEP(m_Plan, PLMOp::GetRelatedReference);
  opReference = ZYNOmxSR<ZYNBaseUnknown>(m_srReference).Detach();
  return S_OK;
}

HRESULT FakeOccurrence::ListRepOccurrences(
    ZYNListPtrZYNIPLMNavRepOccurrence& ioRepOccs) {
  ZYN_FAKE_STEP(m_Plan, PLMOp::ListRepOccurrences);
  // Same contract as ListChildren: appended in order of creation, one added reference for each
  // entry.
  for (auto& srRepOcc : m_RepOccs) {
    srRepOcc->AddRef();
    ioRepOccs.Append(ZYNOmxToItem(srRepOcc.Get()));
  }
  return S_OK;
}

// ---- FakeRepOccurrence ----------------------------------------------------

FakeRepOccurrence* FakeRepOccurrence::Make(ZYNIPLMNavOccurrence* ipFather,
                                           ZYNBaseUnknown* ipRep) {
  // Stands alone: the father is not told, so its ListRepOccurrences does not show this object. The
  // owning handle keeps the father alive instead, and m_pFather serves GetFather in both ways of
  // building.
  auto* pRepOcc = new FakeRepOccurrence;
  pRepOcc->m_srOwnedFather = ZYNOmxSR<ZYNIPLMNavOccurrence>(ipFather);
  pRepOcc->m_pFather = ipFather;
  pRepOcc->m_srRep = ZYNOmxSR<ZYNBaseUnknown>(ipRep);
  return pRepOcc;
}

HRESULT FakeRepOccurrence::GetFather(ZYNIPLMNavOccurrence*& opFather) {
  opFather = nullptr;
  ZYN_FAKE_STEP(m_Plan, PLMOp::GetFather);
  opFather = ZYNOmxSR<ZYNIPLMNavOccurrence>(m_pFather).Detach();
  return S_OK;
}

HRESULT FakeRepOccurrence::GetRelatedRep(ZYNBaseUnknown*& opRep) {
  opRep = nullptr;
  ZYN_FAKE_STEP(m_Plan, PLMOp::GetRelatedRep);
  // The member keeps its reference, so repeated calls each hand out a further one.
  opRep = ZYNOmxSR<ZYNBaseUnknown>(m_srRep).Detach();
  return S_OK;
}

// ---- FakeVirtualObject ----------------------------------------------------

FakeVirtualObject::FakeVirtualObject(const ZYNOmxBaseVector& iPath,
                                     ZYNIPLMComponent* ipRep,
                                     ZYNBaseUnknown* ipReference)
    : m_Path(iPath), m_srRep(ipRep), m_srReference(ipReference) {}

HRESULT FakeVirtualObject::ListPathComponents(
    ZYNListPtrZYNIPLMComponent& ioList) {
  ZYN_FAKE_STEP(m_Plan, PLMOp::ListPathComponents);
  for (int i = 0; i < m_Path.Size(); ++i) {
    // A null entry is passed on as null, so positions in the list match those in the path. The
    // cast needs entries that were stored as ZYNBaseUnknown pointers.
    void* pItem = m_Path._GetItem(i);
    if (pItem) static_cast<ZYNBaseUnknown*>(pItem)->AddRef();
    ioList.Append(pItem);
  }
  return S_OK;
}

HRESULT FakeVirtualObject::GetRepComponent(ZYNIPLMComponent*& opRep) {
  opRep = nullptr;
  ZYN_FAKE_STEP(m_Plan, PLMOp::GetRepComponent);
  // Answers from the component given at construction; the path plays no part in it, so a test may
  // let the two disagree.
  opRep = ZYNOmxSR<ZYNIPLMComponent>(m_srRep).Detach();
  return S_OK;
}

HRESULT FakeVirtualObject::GetReference(ZYNBaseUnknown*& opReference) {
  opReference = nullptr;
  ZYN_FAKE_STEP(m_Plan, PLMOp::GetReference);
  opReference = ZYNOmxSR<ZYNBaseUnknown>(m_srReference).Detach();
  return S_OK;
}

}  // namespace zyntest
