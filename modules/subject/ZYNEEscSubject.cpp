// The subject component and its registration: loading the module makes
// "ZYNEEscSubject" available to ZYNCreateZYNIEscSubject.
#include "ZYNEEscSubject.h"

#include "ZYNComponentRegistry.h"
#include "ZYNRef.h"

ZYNEEscSubject::~ZYNEEscSubject() { DetachAllObservers(); }

HRESULT ZYNEEscSubject::AttachObserver(ZYNIEscObserver* ipObserver) {
  if (!ipObserver) return E_INVALIDARG;
  ZYNIEscObserver_var hObserver(ipObserver);
  if (m_Observers.Locate(hObserver)) return S_FALSE;
  m_Observers.Append(hObserver);
  return S_OK;
}

HRESULT ZYNEEscSubject::DetachObserver(ZYNIEscObserver* ipObserver) {
  if (!ipObserver) return E_INVALIDARG;
  // Held until the list is consistent again: letting the list's reference
  // go may end the observer, whose destructor may come back here.
  ZYNIEscObserver_var hObserver(ipObserver);
  if (!m_Observers.RemoveValue(hObserver)) return S_FALSE;
  ++m_iDetachments;
  return S_OK;
}

HRESULT ZYNEEscSubject::DetachAllObservers() {
  if (m_Observers.Size() == 0) return S_FALSE;
  // The observers end, if they do, once the list is already empty.
  ZYNListValZYNIEscObserver_var released(m_Observers);
  m_Observers.RemoveAll();
  ++m_iDetachments;
  return S_OK;
}

HRESULT ZYNEEscSubject::NotifyObservers(const char* iEvent) {
  if (!iEvent) return E_INVALIDARG;
  // The subject and the observers to call are held for the whole round.
  const ZYNRef<ZYNEEscSubject> srSelf = ZYNRef<ZYNEEscSubject>::Share(this);
  const ZYNListValZYNIEscObserver_var toCall(m_Observers);
  const unsigned long iDetachmentsBefore = m_iDetachments;
  HRESULT hrResult = S_OK;
  for (int i = 1; i <= toCall.Size(); ++i) {
    const ZYNIEscObserver_var& hObserver = toCall[i];
    if (m_iDetachments != iDetachmentsBefore && !m_Observers.Locate(hObserver))
      continue;
    HRESULT hr = hObserver->Update(this, iEvent);
    if (FAILED(hr) && SUCCEEDED(hrResult)) hrResult = hr;
  }
  return hrResult;
}

HRESULT ZYNEEscSubject::GetObserverCount(int& oCount) const {
  oCount = m_Observers.Size();
  return S_OK;
}

namespace {

const ZYNComponentRegistration s_Registration(
    "ZYNEEscSubject", &ZYNCreateComponent<ZYNEEscSubject>);

}  // namespace
