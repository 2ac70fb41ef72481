// Observer doubles for the observer-list tests: counted alive, with a key
// to sort by and a settable identity (the implementation pointer the
// observer answers), so that two objects can count as the same element.
#pragma once

#include "ZYNBaseUnknown.h"
#include "ZYNBaseUnknown_var.h"
#include "ZYNComponent.h"
#include "ZYNIEscObserver.h"

namespace zyntest {

// An observer with an ordering key. By default it answers itself as its
// implementation pointer.
class TestObserver : public ZYNComponent<ZYNIEscObserver> {
 public:
  explicit TestObserver(int iKey = 0) : m_iKey(iKey) {}

  using ZYNComponent<ZYNIEscObserver>::QueryInterface;
  // Answers CLSID_ZYNBaseUnknown with the identity object when one is set,
  // nothing when told so, else as any component does. Counts those queries.
  HRESULT QueryInterface(const GUID& iIID, void** oppv) override;
  HRESULT Update(ZYNIEscSubject* ipSubject, const char* iEvent) override;
  // Write "AddRef <key>" / "Release <key>" on standard error when noisy.
  unsigned long AddRef() override;
  unsigned long Release() override;

  int Key() const { return m_iKey; }
  // Makes the observer answer ipIdentity (referenced) as its
  // implementation pointer; null restores its own.
  void SetIdentity(ZYNBaseUnknown* ipIdentity) { m_Identity = ipIdentity; }
  // Makes the observer answer nothing for CLSID_ZYNBaseUnknown, so that its
  // implementation pointer is null.
  void SetAnswersNothing(bool ibNothing) { m_bAnswersNothing = ibNothing; }
  // Queries for CLSID_ZYNBaseUnknown received so far.
  int ImplementationQueries() const { return m_iImplQueries; }
  void ResetImplementationQueries() { m_iImplQueries = 0; }
  // Makes every AddRef and Release write a line on standard error, so that
  // a process that stops shows the reference traffic that preceded it.
  void SetNoisy(bool ibNoisy) { m_bNoisy = ibNoisy; }

 private:
  int m_iKey;
  bool m_bAnswersNothing = false;
  bool m_bNoisy = false;
  int m_iImplQueries = 0;
  ZYNBaseUnknown_var m_Identity;
};

// A new observer with key iKey; the handle owns its only reference.
ZYNIEscObserver_var MakeObserver(int iKey = 0);
// The test observer behind a handle (null for a null handle).
TestObserver* AsTestObserver(const ZYNIEscObserver_var& iHandle);
// References held on the handle's object; 0 for a null handle.
unsigned long RefsOf(const ZYNIEscObserver_var& iHandle);
// A shared identity object; the handle owns its only reference.
ZYNBaseUnknown_var MakeIdentity();

// Orders by key, null handles first: -1, 0 or 1.
int CompareByKey(ZYNIEscObserver_var* ipA, ZYNIEscObserver_var* ipB);

}  // namespace zyntest
