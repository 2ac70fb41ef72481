/*
 * Asks one activation variable, then sends one event from a subject to an observer. The subject
 * must exist before the observer is attached, and the observer must be attached before the event
 * is sent.
 */
#include <cstdio>

#include "ZYNComponent.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNIEscSubject.h"
#include "ZYNListValZYNIEscObserver_var.h"
#include "ZYNRef.h"

class Printer : public ZYNComponent<ZYNIEscObserver> {
 public:
  HRESULT Update(ZYNIEscSubject*, const char* iEvent) override {
    std::printf("update %s\n", iEvent);
    return S_OK;
  }
};

int main() {
  // ConsumerFeatures.json, found in a folder of ZYN_DICTIONARY_PATH.
  int bNewLayout =
      ZYNEscVariablesManager::IsActive("ConsumerFeatures", "NewLayout");
  std::printf("NewLayout %d\n", bNewLayout);

  ZYNListValZYNIEscObserver_var observers;
  observers.Append(ZYNMake<Printer>());  // the list holds the only reference
  ZYNIEscSubject_var hSubject;
  if (FAILED(ZYNCreateZYNIEscSubject(hSubject))) return 1;
  // The list counts from 1, so this is the Printer appended above.
  hSubject->AttachObserver(observers[1]);
  return FAILED(hSubject->NotifyObservers("saved"));
}
