// The descriptor wrapper: builders, comparison, resolution, truncation and
// completion of virtual object descriptors.
#include "ZYNEscVODWrapper.h"

#include "ZYNESCTraceServices.h"
#include "ZYNIOmbVirtualObject.h"
#include "ZYNIPLMComponent.h"
#include "ZYNIPLMNavInstance.h"
#include "ZYNIPLMNavOccurrence.h"
#include "ZYNIPLMNavRepOccurrence.h"
#include "ZYNListPtr.h"

namespace {

const char* const kUnit =
    "ZYNEscSystemItf/ZYNEscSystemItf.m/src/ZYNEscVODWrapper";
const char* const kTruncate = "ZYNEscVODWrapper::GetTruncatedVOD";
const char* const kFailedHr = "(((HRESULT)(hr)) < 0)";

// iLine and the condition text are literals supplied by each caller, so moving or renaming code
// does not update what is traced. A report only writes the trace; the caller still has to return
// its error code.
void ReportTruncation(const char* iCondition, int iLine) {
  ZYNESCTraceServices::DumpUnexpectedError("", iCondition, iLine, kTruncate,
                                           kUnit);
}

// Takes over a reference the caller already owns, such as one received through an out parameter,
// without adding another. Building a ZYNOmxSR directly from a pointer is for the other case, a
// borrowed pointer that needs a reference of its own.
template <class T>
ZYNOmxSR<T> Adopt(T* ipObject) {
  return ZYNOmxSR<T>::Adopt(ipObject);
}

// The interface T of ipObject with a reference of its own, or empty.
template <class T>
ZYNOmxSR<T> QueryAs(const IUnknown* ipObject) {
  // ZYNOmxSRNewReference makes the query hand back a counted pointer, so it is adopted; a second
  // reference here would leak.
  return Adopt(
      static_cast<T*>(ZYNOmxQI(ipObject, T::ClassId(), ZYNOmxSRNewReference)));
}

// Positions start at 0 here, while the ZYNListPtr lists in this unit are read from 1. The pointer
// is borrowed from the vector, so callers do not release it.
ZYNBaseUnknown* ItemAt(const ZYNOmxBaseVector& iVector, int iPos) {
  return static_cast<ZYNBaseUnknown*>(iVector._GetItem(iPos));
}

// Releases the elements of a pointer list when it goes out of scope.
class ListRelease {
 public:
  // Declare the guard right after its list: locals are destroyed in reverse order, so the elements
  // are released while the list still exists.
  explicit ListRelease(ZYNRawCollPV& ioList) : m_List(ioList) {}
  ~ListRelease() { _ZYNOmxReleaseListPtr(m_List); }
  // A copied guard would release the same elements a second time.
  ListRelease(const ListRelease&) = delete;
  ListRelease& operator=(const ListRelease&) = delete;

 private:
  ZYNRawCollPV& m_List;
};

// Asks ipVOD the comparisons selected in iCriteria, in bit order, stopping
// at the first that fails.
unsigned char MatchesCriteria(PLMIOmbVirtualObjectDescriptor& iMine,
                              PLMIOmbVirtualObjectDescriptor* ipOther,
                              ZYNEscVODCriteria iCriteria) {
  // Each bit selects one comparison: 0x05 asks criteria 1 and 3 and skips the others. Bits above
  // 0x10 are ignored, and with none of the five set the answer is 1. ipOther is passed on
  // unchecked, so callers reject null first.
  if ((iCriteria & 0x01) && !iMine.MatchesCriterion1(ipOther)) return 0;
  if ((iCriteria & 0x02) && !iMine.MatchesCriterion2(ipOther)) return 0;
  if ((iCriteria & 0x04) && !iMine.MatchesCriterion3(ipOther)) return 0;
  if ((iCriteria & 0x08) && !iMine.MatchesCriterion4(ipOther)) return 0;
  if ((iCriteria & 0x10) && !iMine.MatchesCriterion5(ipOther)) return 0;
  return 1;
}

// The mask covers exactly the five bits MatchesCriteria tests; a sixth criterion would have to be
// added in both. A value of 0x20, for instance, selects nothing.
bool SelectsCriterion(ZYNEscVODCriteria iCriteria) {
  return (iCriteria & 0x1F) != 0;
}

// The root occurrence of ipOcc's tree, with a reference.
ZYNOmxSR<ZYNIPLMNavOccurrence> RootOf(ZYNIPLMNavOccurrence* ipOcc) {
  // ipOcc stays the caller's, so the walk takes its own reference. It must not be null, since it
  // is dereferenced at once.
  ZYNOmxSR<ZYNIPLMNavOccurrence> srCurrent(ipOcc);
  for (;;) {
    ZYNIPLMNavOccurrence* pFather = nullptr;
    srCurrent->GetFather(pFather);
    // Only the pointer decides: an occurrence that gives no father is taken as the root, and is
    // ipOcc itself when the climb stops at once.
    if (!pFather) return srCurrent;
    srCurrent = Adopt(pFather);
  }
}

}  // namespace

// The builder returns a reference that m_srVOD adopts, or null, which leaves the wrapper empty. It
// runs while m_srVOD is being initialised, so the builders must not read that member.
ZYNEscVODWrapper::ZYNEscVODWrapper(ZYNIPLMNavOccurrence& iOcc)
    : m_srVOD(Adopt(m_GetVODFromOcc(iOcc))) {}

ZYNEscVODWrapper::ZYNEscVODWrapper(ZYNIPLMNavRepOccurrence& iRepOcc)
    : m_srVOD(Adopt(m_GetVODFromRepOcc(iRepOcc))) {}

ZYNEscVODWrapper::ZYNEscVODWrapper(ZYNIOmbVirtualObject* ipVirtualObject)
    : m_srVOD(Adopt(m_CreateVODWithVirtualObject(ipVirtualObject))) {}

// Wraps the very descriptor given, not a copy, so later changes made to it through other holders
// show here too. The const_cast is needed because the slot holds a non-const pointer.
ZYNEscVODWrapper::ZYNEscVODWrapper(const PLMIOmbVirtualObjectDescriptor& iVOD) {
  ZYNOmx::Internals::SetComPtr(
      m_srVOD.RawSlot(), const_cast<PLMIOmbVirtualObjectDescriptor*>(&iVOD));
}

// Both wrappers then share one descriptor; only GetVOD produces a separate one.
ZYNEscVODWrapper::ZYNEscVODWrapper(const ZYNEscVODWrapper& iOther)
    : m_srVOD(iOther.m_srVOD) {}

ZYNEscVODWrapper::~ZYNEscVODWrapper() = default;

ZYNEscVODWrapper& ZYNEscVODWrapper::operator=(const ZYNEscVODWrapper& iOther) {
  ZYNOmx::Internals::SetComPtr(m_srVOD.RawSlot(), iOther.m_srVOD.Get());
  return *this;
}

// The constructors return no code, so this is how a caller learns that a builder failed or was
// given a null virtual object.
bool ZYNEscVODWrapper::IsEmpty() const { return !m_srVOD; }

// opVOD must be null on entry, which keeps a pointer the caller still owns from being overwritten.
// The result is a new descriptor made by m_GetVODCopy, so setting its parts leaves the wrapped one
// alone, and its reference belongs to the caller.
HRESULT ZYNEscVODWrapper::GetVOD(PLMIOmbVirtualObjectDescriptor*& opVOD) const {
  if (opVOD) return E_INVALIDARG;
  if (!m_srVOD) return E_UNEXPECTED;
  opVOD = m_GetVODCopy(*m_srVOD);
  return opVOD ? S_OK : E_UNEXPECTED;
}

void ZYNEscVODWrapper::Dump() const {}

// ---- builders -------------------------------------------------------------

PLMIOmbVirtualObjectDescriptor* ZYNEscVODWrapper::m_GetVODFromOcc(
    ZYNIPLMNavOccurrence& iOcc) const {
  ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> srVOD =
      PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor();
  if (!srVOD) return nullptr;

  ZYNIPLMNavOccurrence* pFather = nullptr;
  iOcc.GetFather(pFather);
  ZYNOmxSR<ZYNIPLMNavOccurrence> srFather = Adopt(pFather);

  // An occurrence without a father has no position below anything, so it is described by its
  // reference alone and its path stays empty. GetOcc reads an empty path the same way.
  if (!srFather) {
    ZYNBaseUnknown* pRef = nullptr;
    iOcc.GetRelatedReference(pRef);
    ZYNOmxSR<ZYNBaseUnknown> srRef = Adopt(pRef);
    srVOD->SetReference(srRef);
    return srVOD.Detach();
  }

  ZYNOmxBaseVector path;
  // iOcc is borrowed, so the walk takes a reference that srCurrent can give back when it moves up.
  ZYNOmxSR<ZYNIPLMNavOccurrence> srCurrent(&iOcc);
  while (srCurrent) {
    ZYNIPLMNavInstance* pInstance = nullptr;
    srCurrent->GetRelatedInstance(pInstance);
    ZYNOmxSR<ZYNIPLMNavInstance> srInstance = Adopt(pInstance);
    // The query's new reference is handed to the vector, which is why nothing releases pComponent
    // here. An occurrence that yields no component adds no item, and the walk goes on.
    if (ZYNBaseUnknown* pComponent = ZYNOmxQI(
            srInstance, ZYNIPLMComponent::ClassId(), ZYNOmxSRNewReference))
      path._Steal(ZYNOmxToItem(pComponent), 0);

    // The father of iOcc was already fetched for the root test, so the first step up uses it
    // instead of asking again. srFather is empty afterwards.
    if (srCurrent.Get() == &iOcc) {
      srCurrent = std::move(srFather);
    } else {
      ZYNIPLMNavOccurrence* pNext = nullptr;
      srCurrent->GetFather(pNext);
      srCurrent = Adopt(pNext);
    }
  }
  // The walk gathers items from the bottom up, while GetOcc follows a path from the root down. For
  // B under A under a root that adds nothing, the items come as B, A and are stored as A, B.
  path.Reverse();
  srVOD->SetPath(path);
  return srVOD.Detach();
}

// Describes the father occurrence through m_GetVODFromOcc, then adds the representation's
// component. Any missing piece gives null, because a descriptor without the representation would
// designate the father instead.
PLMIOmbVirtualObjectDescriptor* ZYNEscVODWrapper::m_GetVODFromRepOcc(
    ZYNIPLMNavRepOccurrence& iRepOcc) const {
  ZYNIPLMNavOccurrence* pFather = nullptr;
  HRESULT hr = iRepOcc.GetFather(pFather);
  // Adopted before the code is tested, so that a pointer delivered along with a failure is still
  // released. The same order is kept wherever a getter's code is checked in this unit.
  ZYNOmxSR<ZYNIPLMNavOccurrence> srFather = Adopt(pFather);
  if (FAILED(hr) || !srFather) return nullptr;

  ZYNBaseUnknown* pRep = nullptr;
  iRepOcc.GetRelatedRep(pRep);
  ZYNOmxSR<ZYNBaseUnknown> srRep = Adopt(pRep);
  ZYNOmxSR<ZYNIPLMComponent> srRepComponent = QueryAs<ZYNIPLMComponent>(srRep);
  if (!srRepComponent) return nullptr;

  ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> srVOD =
      Adopt(m_GetVODFromOcc(*srFather));
  if (!srVOD) return nullptr;
  if (FAILED(srVOD->SetRepComponent(srRepComponent))) return nullptr;
  return srVOD.Detach();
}

// Builds the descriptor from what the virtual object lists. At least one path component is
// required; the representation and the reference may be absent, but a failure to read or set them
// gives null rather than a partial descriptor.
PLMIOmbVirtualObjectDescriptor* ZYNEscVODWrapper::m_CreateVODWithVirtualObject(
    ZYNIOmbVirtualObject* ipVirtualObject) const {
  if (!ipVirtualObject) return nullptr;

  ZYNListPtrZYNIPLMComponent components(0);
  // Covers the early returns below as well as the normal end.
  ListRelease releaseComponents(components);
  if (FAILED(ipVirtualObject->ListPathComponents(components))) return nullptr;
  int iCount = components.Size();
  if (iCount < 1) return nullptr;

  ZYNOmxBaseVector path;
  path.Reserve(iCount);
  for (int i = 1; i <= iCount; ++i) {
    IUnknown* pElement = nullptr;
    // The vector needs a reference of its own, since releaseComponents gives back the list's when
    // the function ends.
    ZYNOmx::Internals::SetComPtr(pElement,
                                 ZYNOmxFromItem<ZYNBaseUnknown>(components[i]));
    // Null elements are left out, so the path can be shorter than iCount: three listed with one
    // null give two items. The listed order is kept, without the reversal m_GetVODFromOcc needs.
    if (pElement)
      path._Steal(ZYNOmxToItem(static_cast<ZYNBaseUnknown*>(pElement)), 0);
  }

  ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> srVOD =
      PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor();
  if (!srVOD) return nullptr;
  if (FAILED(srVOD->SetPath(path))) return nullptr;

  ZYNIPLMComponent* pRep = nullptr;
  HRESULT hr = ipVirtualObject->GetRepComponent(pRep);
  ZYNOmxSR<ZYNIPLMComponent> srRep = Adopt(pRep);
  if (FAILED(hr)) return nullptr;
  // An absent representation is skipped here, whereas m_GetVODCopy passes even a null one to the
  // setter.
  if (srRep && FAILED(srVOD->SetRepComponent(srRep))) return nullptr;

  ZYNBaseUnknown* pRef = nullptr;
  hr = ipVirtualObject->GetReference(pRef);
  ZYNOmxSR<ZYNBaseUnknown> srRef = Adopt(pRef);
  if (FAILED(hr)) return nullptr;
  if (srRef && FAILED(srVOD->SetReference(srRef))) return nullptr;

  return srVOD.Detach();
}

// Transfers the path, representation, reference and both auxiliary parts to a new descriptor. The
// first failure drops the unfinished copy and gives null, so GetVOD does not hand out a partial
// one.
PLMIOmbVirtualObjectDescriptor* ZYNEscVODWrapper::m_GetVODCopy(
    PLMIOmbVirtualObjectDescriptor& iVOD) const {
  ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> srCopy =
      PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor();
  if (!srCopy) return nullptr;

  ZYNOmxBaseVector path;
  if (FAILED(iVOD.GetPath(path)) || FAILED(srCopy->SetPath(path)))
    return nullptr;

  ZYNIPLMComponent* pRep = nullptr;
  HRESULT hr = iVOD.GetRepComponent(pRep);
  ZYNOmxSR<ZYNIPLMComponent> srRep = Adopt(pRep);
  if (FAILED(hr) || FAILED(srCopy->SetRepComponent(srRep))) return nullptr;

  ZYNBaseUnknown* pRef = nullptr;
  hr = iVOD.GetReference(pRef, CLSID_ZYNBaseUnknown);
  ZYNOmxSR<ZYNBaseUnknown> srRef = Adopt(pRef);
  if (FAILED(hr) || FAILED(srCopy->SetReference(srRef))) return nullptr;

  ZYNOmxBaseVector aux;
  if (FAILED(iVOD.GetAuxiliaryVector(aux)) ||
      FAILED(srCopy->SetAuxiliaryVector(aux)))
    return nullptr;

  ZYNBaseUnknown* pAux = nullptr;
  hr = iVOD.GetAuxiliaryObject(pAux);
  ZYNOmxSR<ZYNBaseUnknown> srAux = Adopt(pAux);
  if (FAILED(hr) || FAILED(srCopy->SetAuxiliaryObject(srAux))) return nullptr;

  return srCopy.Detach();
}

// ---- comparison and lookup ------------------------------------------------

unsigned char ZYNEscVODWrapper::IsEqual(PLMIOmbVirtualObjectDescriptor* ipVOD,
                                        ZYNEscVODCriteria iCriteria) const {
  // The order of these tests sets the special cases: a null descriptor is unequal even with no
  // criterion selected, while with none selected a non-null one is equal even to an empty wrapper.
  if (!ipVOD) return 0;
  if (!SelectsCriterion(iCriteria)) return 1;
  if (!m_srVOD) return 0;
  return MatchesCriteria(*m_srVOD, ipVOD, iCriteria);
}

// An empty iWrapper is passed on as null and so compares unequal; two empty wrappers are therefore
// not equal.
unsigned char ZYNEscVODWrapper::IsEqual(const ZYNEscVODWrapper& iWrapper,
                                        ZYNEscVODCriteria iCriteria) const {
  return IsEqual(iWrapper.m_srVOD.Get(), iCriteria);
}

// Gives a position counted from 1, or 0 when nothing matches. A start below 1 means 1 and one past
// the end finds nothing. With five elements and a start of 3, positions 3 to 5 are tried, read
// from items 2 to 4.
int ZYNEscVODWrapper::GetLocationInList(
    const ZYNOmxList<PLMIOmbVirtualObjectDescriptor>& iList,
    ZYNEscVODCriteria iCriteria, const int& iStartIndex) const {
  int n = iList.Size();
  if (n < 1) return 0;
  int iStart = iStartIndex < 1 ? 1 : iStartIndex;
  if (iStart > n) return 0;
  bool bCompare = SelectsCriterion(iCriteria);
  // MatchesCriteria dereferences the wrapped descriptor, so an empty wrapper can search only when
  // no criterion is selected.
  if (bCompare && !m_srVOD) return 0;
  for (int p = iStart; p <= n; ++p) {
    auto* pVOD =
        ZYNOmxFromItem<PLMIOmbVirtualObjectDescriptor>(iList._GetItem(p - 1));
    if (!pVOD) continue;
    // With no criterion selected, the first non-null element from the start position is the
    // answer.
    if (!bCompare || MatchesCriteria(*m_srVOD, pVOD, iCriteria)) return p;
  }
  return 0;
}

// Checks A and B are optional vetoes, applied first. After them, either the descriptor's own
// acceptance or a match between the given path and the end of the wrapped path is enough. The
// result is S_OK or S_FALSE, not an error code, even for a null argument or an empty wrapper.
HRESULT ZYNEscVODWrapper::IsSubVOD(PLMIOmbVirtualObjectDescriptor* ipVOD,
                                   const unsigned char& iCheckA,
                                   const unsigned char& iCheckB) const {
  if (!ipVOD || !m_srVOD) return S_FALSE;
  ZYNOmxSR<PLMIOmbVirtualObjectDescriptor> srGiven(ipVOD);
  if (iCheckA && !m_srVOD->MatchesSubVODConditionA(srGiven)) return S_FALSE;
  if (iCheckB && !m_srVOD->MatchesSubVODConditionB(srGiven)) return S_FALSE;
  if (m_srVOD->AcceptsAsSubVOD(srGiven)) return S_OK;

  ZYNOmxBaseVector givenPath;
  ZYNOmxBaseVector wrappedPath;
  srGiven->GetPath(givenPath);
  m_srVOD->GetPath(wrappedPath);
  // A longer path cannot be the end of a shorter one. Otherwise leading items are dropped until
  // the lengths agree: wrapped A, B, C, D against given C, D leaves C, D to compare.
  if (givenPath.Size() > wrappedPath.Size()) return S_FALSE;
  while (wrappedPath.Size() > givenPath.Size()) wrappedPath.RemoveAt(0, 1, 0);
  if (givenPath.Size() == 0) return S_OK;
  // Both paths now have the same length, so one index serves both.
  for (int i = givenPath.Size() - 1; i >= 0; --i)
    if (!ZYNComCmp(ItemAt(givenPath, i), ItemAt(wrappedPath, i)))
      return S_FALSE;
  return S_OK;
}

// ---- occurrence resolution ------------------------------------------------

HRESULT ZYNEscVODWrapper::GetOcc(ZYNIPLMNavOccurrence* ipOcc,
                                 ZYNIPLMNavOccurrence*& opOcc) const {
  if (!ipOcc) return E_INVALIDARG;
  if (!m_srVOD) return E_UNEXPECTED;
  // Any occurrence of the tree will do as ipOcc, because the search restarts from the root.
  ZYNOmxSR<ZYNIPLMNavOccurrence> srCurrent = RootOf(ipOcc);

  ZYNOmxBaseVector path;
  HRESULT hr = m_srVOD->GetPath(path);
  if (FAILED(hr)) return hr;

  // An empty path designates the root itself, accepted only if the descriptor's reference is the
  // one the root stands for.
  if (path.Size() == 0) {
    ZYNBaseUnknown* pRef = nullptr;
    m_srVOD->GetReference(pRef, CLSID_ZYNBaseUnknown);
    ZYNOmxSR<ZYNBaseUnknown> srRef = Adopt(pRef);
    ZYNBaseUnknown* pRootRef = nullptr;
    srCurrent->GetRelatedReference(pRootRef);
    ZYNOmxSR<ZYNBaseUnknown> srRootRef = Adopt(pRootRef);
    if (!ZYNComCmp(srRef, srRootRef)) return E_FAIL;
    opOcc = srCurrent.Detach();
    return S_OK;
  }

  // Each non-null item goes down one level: for a path A, B, the root's child with instance A is
  // found first, then that child's own child with instance B. The first matching child wins, and
  // null items are passed over without descending.
  for (int i = 0; i < path.Size(); ++i) {
    ZYNBaseUnknown* pItem = ItemAt(path, i);
    if (!pItem) continue;
    ZYNListPtrZYNIPLMNavOccurrence children(0);
    ListRelease releaseChildren(children);
    srCurrent->ListChildren(children);
    ZYNOmxSR<ZYNIPLMNavOccurrence> srMatch;
    for (int c = 1; c <= children.Size() && !srMatch; ++c) {
      auto* pChild = ZYNOmxFromItem<ZYNIPLMNavOccurrence>(children[c]);
      if (!pChild) continue;
      ZYNIPLMNavInstance* pInstance = nullptr;
      pChild->GetRelatedInstance(pInstance);
      ZYNOmxSR<ZYNIPLMNavInstance> srInstance = Adopt(pInstance);
      // The match takes its own reference because it outlives this pass, while releaseChildren
      // gives back the list's at the end of it.
      if (srInstance && ZYNComCmp(srInstance, pItem))
        srMatch = ZYNOmxSR<ZYNIPLMNavOccurrence>(pChild);
    }
    if (!srMatch) return E_FAIL;
    srCurrent = std::move(srMatch);
  }
  // The reference passes to the caller. opOcc is written only on success and its former value is
  // not released, so it should hold no reference on entry.
  opOcc = srCurrent.Detach();
  return S_OK;
}

// Finds the occurrence with GetOcc, then the first of its representation occurrences whose
// representation is the descriptor's. A descriptor without a representation gives E_FAIL before
// the tree is searched.
HRESULT ZYNEscVODWrapper::GetRepOcc(ZYNIPLMNavOccurrence* ipOcc,
                                    ZYNIPLMNavRepOccurrence*& opRepOcc) const {
  if (!m_srVOD) return E_UNEXPECTED;
  ZYNIPLMComponent* pRep = nullptr;
  HRESULT hr = m_srVOD->GetRepComponent(pRep);
  ZYNOmxSR<ZYNIPLMComponent> srRep = Adopt(pRep);
  if (FAILED(hr) || !srRep) return E_FAIL;

  ZYNIPLMNavOccurrence* pOcc = nullptr;
  hr = GetOcc(ipOcc, pOcc);
  if (FAILED(hr)) return hr;
  ZYNOmxSR<ZYNIPLMNavOccurrence> srOcc = Adopt(pOcc);
  if (!srOcc) return E_UNEXPECTED;

  ZYNListPtrZYNIPLMNavRepOccurrence repOccs(0);
  ListRelease releaseRepOccs(repOccs);
  srOcc->ListRepOccurrences(repOccs);
  for (int i = 1; i <= repOccs.Size(); ++i) {
    auto* pRepOcc = ZYNOmxFromItem<ZYNIPLMNavRepOccurrence>(repOccs[i]);
    if (!pRepOcc) continue;
    ZYNBaseUnknown* pRelated = nullptr;
    pRepOcc->GetRelatedRep(pRelated);
    ZYNOmxSR<ZYNBaseUnknown> srRelated = Adopt(pRelated);
    if (ZYNComCmp(srRelated, srRep)) {
      // releaseRepOccs gives back the list's references on return, so the caller's must be taken
      // first.
      pRepOcc->AddRef();
      opRepOcc = pRepOcc;
      return S_OK;
    }
  }
  return E_FAIL;
}

// ---- truncation and completion --------------------------------------------

namespace {

// The steps of GetTruncatedVOD, in their order. Each gives S_OK, or else the
// code GetTruncatedVOD returns, after writing the step's report.

// The reference the parent occurrence stands for, in osrRef.
HRESULT ParentReference(ZYNIPLMNavOccurrence& iParentOcc,
                        ZYNOmxSR<ZYNBaseUnknown>& osrRef) {
  ZYNBaseUnknown* pRef = nullptr;
  const HRESULT hr = iParentOcc.GetRelatedReference(pRef);
  osrRef = Adopt(pRef);
  if (FAILED(hr) || !osrRef) {
    ReportTruncation("(((HRESULT)(hr)) < 0) || !srParentRefToTruncatePath",
                     455);
    return E_FAIL;
  }
  return S_OK;
}

// The wrapped descriptor's path in oPath and its root reference in osrRoot.
HRESULT WrappedPathAndRoot(PLMIOmbVirtualObjectDescriptor& iVOD,
                           ZYNOmxBaseVector& oPath,
                           ZYNOmxSR<ZYNBaseUnknown>& osrRoot) {
  HRESULT hr = iVOD.GetPath(oPath);
  if (FAILED(hr)) {
    ReportTruncation(kFailedHr, 459);
    return hr;
  }
  ZYNBaseUnknown* pRoot = nullptr;
  hr = iVOD.GetRootReference(pRoot);
  osrRoot = Adopt(pRoot);
  // A missing root is an error even when the call succeeds, and both cases give E_FAIL; a path
  // that cannot be read keeps its own code.
  if (FAILED(hr) || !osrRoot) {
    ReportTruncation("(((HRESULT)(hr)) < 0) || !srPartRootRef", 463);
    return E_FAIL;
  }
  return S_OK;
}

// The items of iWrappedPath after the parent occurrence's instance, appended
// to ioPath. Walked by count, so that a null item inside the path does not
// end the walk early.
HRESULT PathBelowParentInstance(ZYNIPLMNavOccurrence& iParentOcc,
                                ZYNOmxBaseVector& iWrappedPath,
                                ZYNOmxBaseVector& ioPath) {
  ZYNIPLMNavInstance* pParentInstance = nullptr;
  const HRESULT hr = iParentOcc.GetRelatedInstance(pParentInstance);
  ZYNOmxSR<ZYNIPLMNavInstance> srParentInstance = Adopt(pParentInstance);
  if (FAILED(hr) || !srParentInstance) {
    ReportTruncation("(((HRESULT)(hr)) < 0) || !srParentInstanceToTruncatePath",
                     474);
    return E_FAIL;
  }
  ZYNOmxBaseIterVar iter =
      iWrappedPath.Iterator(ZYNOmxCollecManager::manager());
  const int iCount = iWrappedPath.Size();
  auto* pItem = static_cast<ZYNBaseUnknown*>(iter.nextItem());
  // A null first item is a failure, unlike a null further down, which the loop tolerates.
  if (!pItem) {
    ReportTruncation("!srPLMComp", 479);
    return E_FAIL;
  }
  bool bParentFound = false;
  for (int i = 0; i < iCount; ++i) {
    // The first item was read before the loop, so the iterator advances only from the second pass
    // on.
    if (i > 0) pItem = static_cast<ZYNBaseUnknown*>(iter.nextItem());
    // Testing the flag before updating it keeps the parent's own item out. With A, B, C and parent
    // instance A, the result is B, C; with parent instance C it is empty, which still succeeds.
    if (bParentFound)
      ioPath._Append(ZYNOmxToItem(pItem));
    else
      bParentFound = pItem && srParentInstance->IsEqual(pItem);
  }
  if (!bParentFound) {
    ReportTruncation("!bGivenParentFound", 494);
    return E_FAIL;
  }
  return S_OK;
}

// A new empty descriptor in osrVOD (replacing what it held), given iPath
// when the path has items.
HRESULT NewDescriptorWithPath(
    ZYNOmxBaseVector& iPath, ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& osrVOD) {
  osrVOD = PLMIOmbVirtualObjectDescriptor::MakeEmptyDescriptor();
  if (!osrVOD) {
    ReportTruncation("!osrTruncatedVOD", 498);
    return E_FAIL;
  }
  // An empty path is legitimate, when the parent's instance is the last item for example, and the
  // new descriptor is then left as created.
  if (iPath.Size() > 0) {
    const HRESULT hr = osrVOD->SetPath(iPath);
    if (FAILED(hr)) {
      ReportTruncation(kFailedHr, 503);
      return hr;
    }
  }
  return S_OK;
}

// One part of the wrapped descriptor (Part: its representation component or
// its reference), read by iGet and, when there is one, written by iSet into
// the new descriptor; iGetLine and iSetLine are the lines each failure
// reports.
template <class Part, class Get, class Set>
HRESULT CopyPart(Get iGet, Set iSet, int iGetLine, int iSetLine) {
  Part* pPart = nullptr;
  HRESULT hr = iGet(pPart);
  ZYNOmxSR<Part> srPart = Adopt(pPart);
  if (FAILED(hr)) {
    ReportTruncation(kFailedHr, iGetLine);
    return hr;
  }
  // A descriptor need not have this part, so its absence ends the copy successfully.
  if (!srPart) return S_OK;
  hr = iSet(srPart);
  if (FAILED(hr)) {
    ReportTruncation(kFailedHr, iSetLine);
    return hr;
  }
  return S_OK;
}

}  // namespace

// Re-expresses the wrapped descriptor relative to the given parent by dropping the path down to
// and including the parent's instance. The representation and the reference are carried over
// unchanged; the auxiliary vector and object are not, unlike in m_GetVODCopy.
HRESULT ZYNEscVODWrapper::GetTruncatedVOD(
    const ZYNIPLMNavOccurrence* ipParentOccToTruncatePath,
    ZYNOmxSR<PLMIOmbVirtualObjectDescriptor>& osrTruncatedVOD) const {
  if (!m_srVOD || !ipParentOccToTruncatePath) {
    ReportTruncation("!m_srVOD || !ipParentOccToTruncatePath", 448);
    return E_INVALIDARG;
  }
  const ZYNOmxSR<ZYNIPLMNavOccurrence> srParentOcc(
      const_cast<ZYNIPLMNavOccurrence*>(ipParentOccToTruncatePath));
  PLMIOmbVirtualObjectDescriptor& wrapped = *m_srVOD;

  ZYNOmxSR<ZYNBaseUnknown> srParentRef;
  HRESULT hr = ParentReference(*srParentOcc, srParentRef);
  if (hr != S_OK) return hr;
  ZYNOmxBaseVector wrappedPath;
  ZYNOmxSR<ZYNBaseUnknown> srRoot;
  hr = WrappedPathAndRoot(wrapped, wrappedPath, srRoot);
  if (hr != S_OK) return hr;

  // The parent standing for the root reference keeps the whole path.
  ZYNOmxBaseVector newPath;
  // Tested by reference before any instance is asked for, since PathBelowParentInstance fails for
  // a parent that has no instance.
  if (srParentRef->IsEqual(srRoot)) {
    newPath.SetVector(wrappedPath);
  } else {
    hr = PathBelowParentInstance(*srParentOcc, wrappedPath, newPath);
    if (hr != S_OK) return hr;
  }

  // From this step on osrTruncatedVOD no longer holds its former value, and a failure while
  // copying the parts leaves it partly filled. Callers must go by the returned code, not by
  // whether it is empty.
  hr = NewDescriptorWithPath(newPath, osrTruncatedVOD);
  if (hr != S_OK) return hr;
  PLMIOmbVirtualObjectDescriptor& truncated = *osrTruncatedVOD;
  hr = CopyPart<ZYNIPLMComponent>(
      [&](ZYNIPLMComponent*& opRep) { return wrapped.GetRepComponent(opRep); },
      [&](ZYNIPLMComponent* ipRep) { return truncated.SetRepComponent(ipRep); },
      508, 513);
  if (hr != S_OK) return hr;
  return CopyPart<ZYNBaseUnknown>(
      [&](ZYNBaseUnknown*& opRef) {
        return wrapped.GetReference(opRef, CLSID_ZYNBaseUnknown);
      },
      [&](ZYNBaseUnknown* ipRef) { return truncated.SetReference(ipRef); }, 518,
      523);
}

// Extends ioVOD's path upwards so that it starts at the wrapped descriptor's root. The only write
// is the final SetPath, so every earlier return leaves ioVOD as it was.
HRESULT ZYNEscVODWrapper::CompleteTopOfVOD(
    PLMIOmbVirtualObjectDescriptor& ioVOD) const {
  if (!m_srVOD) return E_UNEXPECTED;
  // A path that cannot be read or written gives the failing call's code:
  // taken for an empty or a completed one, it would turn into S_OK.
  ZYNOmxBaseVector givenPath;
  HRESULT hr = ioVOD.GetPath(givenPath);
  if (FAILED(hr)) return hr;

  // With no path there is nothing to extend: the descriptor is already complete if its reference
  // is the wrapped root, and cannot be attached otherwise.
  if (givenPath.Size() == 0) {
    ZYNBaseUnknown* pRef = nullptr;
    ioVOD.GetReference(pRef, CLSID_ZYNBaseUnknown);
    ZYNOmxSR<ZYNBaseUnknown> srRef = Adopt(pRef);
    ZYNBaseUnknown* pRoot = nullptr;
    m_srVOD->GetRootReference(pRoot);
    ZYNOmxSR<ZYNBaseUnknown> srWrappedRoot = Adopt(pRoot);
    return ZYNComCmp(srRef, srWrappedRoot) ? S_OK : E_FAIL;
  }

  ZYNBaseUnknown* pGivenRoot = nullptr;
  ioVOD.GetRootReference(pGivenRoot);
  ZYNOmxSR<ZYNBaseUnknown> srGivenRoot = Adopt(pGivenRoot);
  if (!srGivenRoot) return E_UNEXPECTED;

  ZYNOmxBaseVector wrappedPath;
  hr = m_srVOD->GetPath(wrappedPath);
  if (FAILED(hr)) return hr;
  // The wrapped descriptor has no items to prepend, so the given path is complete only if it
  // already starts at the wrapped reference.
  if (wrappedPath.Size() == 0) {
    ZYNBaseUnknown* pRef = nullptr;
    m_srVOD->GetReference(pRef, CLSID_ZYNBaseUnknown);
    ZYNOmxSR<ZYNBaseUnknown> srRef = Adopt(pRef);
    return ZYNComCmp(srRef, srGivenRoot) ? S_OK : E_FAIL;
  }

  ZYNOmxBaseVector prefix;
  for (int i = 0; i < wrappedPath.Size(); ++i) {
    ZYNBaseUnknown* pItem = ItemAt(wrappedPath, i);
    ZYNOmxSR<ZYNIPLMNavInstance> srInstance =
        QueryAs<ZYNIPLMNavInstance>(pItem);
    if (!srInstance) return E_UNEXPECTED;
    ZYNBaseUnknown* pFatherRef = nullptr;
    srInstance->GetFatherReference(pFatherRef);
    ZYNOmxSR<ZYNBaseUnknown> srFatherRef = Adopt(pFatherRef);
    // The given path starts in the reference that holds this item, so the items above it form the
    // missing top. With wrapped A, B, C and given D, whose root is the father reference of B, the
    // prefix is A and the new path A, D.
    if (ZYNComCmp(srFatherRef, srGivenRoot)) {
      prefix._Append(givenPath);
      hr = ioVOD.SetPath(prefix);
      // Any success code is reduced to S_OK.
      return FAILED(hr) ? hr : S_OK;
    }
    // Appended only after the test, so the item whose father matches stays out of the prefix.
    prefix._Append(ZYNOmxToItem(pItem));
  }
  return E_FAIL;
}
