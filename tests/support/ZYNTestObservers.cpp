// Observer doubles for the observer-list tests.
#include "ZYNTestObservers.h"

#include <cstdio>

namespace zyntest {

// Intercepts only requests for the base identity, the ones m_iImplQueries counts; other
// interfaces, and a null oppv, go to the component's normal lookup.
HRESULT TestObserver::QueryInterface(const GUID& iIID, void** oppv) {
  if (oppv && iIID == CLSID_ZYNBaseUnknown) {
    ++m_iImplQueries;
    *oppv = nullptr;
    // Tested first, so refusing wins even when a substitute identity is set.
    if (m_bAnswersNothing) return E_NOINTERFACE;
    if (m_Identity) {
      // The caller receives a reference of its own, as QueryInterface requires.
      m_Identity.GetPointer()->AddRef();
      *oppv = m_Identity.GetPointer();
      return S_OK;
    }
  }
  return ZYNComponent<ZYNIEscObserver>::QueryInterface(iIID, oppv);
}

HRESULT TestObserver::Update(ZYNIEscSubject*, const char*) { return S_OK; }

unsigned long TestObserver::AddRef() {
  if (m_bNoisy) std::fprintf(stderr, "AddRef %d\n", m_iKey);
  return ZYNComponent<ZYNIEscObserver>::AddRef();
}

unsigned long TestObserver::Release() {
  if (m_bNoisy) std::fprintf(stderr, "Release %d\n", m_iKey);
  return ZYNComponent<ZYNIEscObserver>::Release();
}

ZYNIEscObserver_var MakeObserver(int iKey) {
  TestObserver* pObserver = new TestObserver(iKey);
  ZYNIEscObserver_var handle(pObserver);
  // Gives up the creation reference, leaving the handle to keep the observer alive.
  pObserver->Release();
  return handle;
}

TestObserver* AsTestObserver(const ZYNIEscObserver_var& iHandle) {
  // The downcast is unchecked: the handle must hold a TestObserver or be null, and null stays
  // null.
  return static_cast<TestObserver*>(
      static_cast<ZYNIEscObserver*>(iHandle.GetPointer()));
}

unsigned long RefsOf(const ZYNIEscObserver_var& iHandle) {
  ZYNBaseUnknown* pItf = iHandle.GetPointer();
  return pItf ? pItf->ReferenceCount() : 0;
}

ZYNBaseUnknown_var MakeIdentity() {
  ZYNBaseUnknown* pIdentity = new ZYNBaseUnknown;
  ZYNBaseUnknown_var handle(pIdentity);
  pIdentity->Release();
  return handle;
}

int CompareByKey(ZYNIEscObserver_var* ipA, ZYNIEscObserver_var* ipB) {
  TestObserver* pA = AsTestObserver(*ipA);
  TestObserver* pB = AsTestObserver(*ipB);
  // A null handle counts as key -1000000000, so it sorts before ordinary keys; keys 3 and 7 give
  // -1, equal keys 0.
  int a = pA ? pA->Key() : -1000000000;
  int b = pB ? pB->Key() : -1000000000;
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace zyntest
