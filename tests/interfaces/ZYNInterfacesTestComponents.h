// Test components over the library's interfaces: a subject, an observer and
// the factories that the subject factory's cases register.
#pragma once

#include "ZYNComponent.h"
#include "ZYNIEscObserver.h"
#include "ZYNIEscSubject.h"

namespace zyntest {

// A subject that keeps no observers; enough to be created and held.
class ZYNETestSubject : public ZYNComponent<ZYNIEscSubject> {
 public:
  HRESULT AttachObserver(ZYNIEscObserver*) override { return S_OK; }
  HRESULT DetachObserver(ZYNIEscObserver*) override { return S_FALSE; }
  HRESULT DetachAllObservers() override { return S_OK; }
  HRESULT NotifyObservers(const char*) override { return S_OK; }
  HRESULT GetObserverCount(int& oCount) const override {
    oCount = 0;
    return S_OK;
  }
};

// An observer that counts its updates.
class ZYNETestObserver : public ZYNComponent<ZYNIEscObserver> {
 public:
  HRESULT Update(ZYNIEscSubject*, const char*) override {
    ++m_iUpdates;
    return S_OK;
  }
  int m_iUpdates = 0;
};

}  // namespace zyntest
