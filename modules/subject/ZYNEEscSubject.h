// The subject component "ZYNEEscSubject": keeps its attached observers in an
// observer list, in the order they were attached, each with one reference
// of the subject's own, and notifies them in that order.
//
// A notification reaches the observers attached when it starts, in order,
// that are still attached when their turn comes: an observer attached
// during a notification is not reached by it (only by later ones), and one
// detached before its turn is skipped. Any observer may attach or detach
// itself or another, detach all, or notify again from its Update; every
// observer the notification will call, and the subject itself, stay alive
// until the notification returns, even when their last other reference is
// let go meanwhile. An observer must not reach its subject from its own
// destructor: no handle can be taken on an object that is being destroyed.
// One thread at a time, like the observer list.
#pragma once

#include "ZYNComponent.h"
#include "ZYNIEscObserver.h"
#include "ZYNIEscSubject.h"
#include "ZYNListValZYNIEscObserver_var.h"

class ZYNEEscSubject : public ZYNComponent<ZYNIEscSubject> {
 public:
  ZYNEEscSubject() = default;
  // Lets the observers go, as DetachAllObservers does.
  ~ZYNEEscSubject() override;
  ZYNEEscSubject(const ZYNEEscSubject&) = delete;
  ZYNEEscSubject& operator=(const ZYNEEscSubject&) = delete;

  // Attaches at the end: S_OK; S_FALSE when that observer (the same
  // component) is attached already, and it is not added again;
  // E_INVALIDARG for null.
  HRESULT AttachObserver(ZYNIEscObserver* ipObserver) override;
  // S_OK when it was attached, S_FALSE when not; E_INVALIDARG for null.
  HRESULT DetachObserver(ZYNIEscObserver* ipObserver) override;
  // S_OK when there were observers to detach, S_FALSE when none.
  HRESULT DetachAllObservers() override;
  // Calls Update(this, iEvent) of the observers a notification reaches (see
  // above). S_OK when every call succeeded (or there was none), else the
  // first failure code, once all have been called; E_INVALIDARG for a null
  // event. An error raised by an observer passes through, unnotified
  // observers left out. O(n) calls, plus one search per observer once any
  // observer has been detached during the notification.
  HRESULT NotifyObservers(const char* iEvent) override;
  // The number of attached observers; S_OK.
  HRESULT GetObserverCount(int& oCount) const override;

 private:
  ZYNListValZYNIEscObserver_var m_Observers;
  // Counts detachments, so that a notification knows whether to check that
  // an observer is still attached.
  unsigned long m_iDetachments = 0;
};
