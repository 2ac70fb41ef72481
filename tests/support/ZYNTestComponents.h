// Test doubles of the object model: two small interfaces, a component that
// offers both, and a scope guard for factory registrations.
#pragma once

#include <string>

#include "ZYNBaseUnknown.h"
#include "ZYNBaseUnknown_var.h"
#include "ZYNComponent.h"
#include "ZYNComponentRegistry.h"

class ZYNMetaClass;

namespace zyntest {

extern const GUID IID_ZYNITestAlpha;
extern const GUID IID_ZYNITestBeta;

// First test interface: answers a number.
class ZYNITestAlpha : public ZYNBaseUnknown {
 public:
  static const GUID& ClassId() { return IID_ZYNITestAlpha; }
  // Created once on first use, under the object model's lock. Thread-safe.
  static ZYNMetaClass* MetaObject();
  virtual int Alpha() const = 0;
};

// Second test interface: answers another number.
class ZYNITestBeta : public ZYNBaseUnknown {
 public:
  static const GUID& ClassId() { return IID_ZYNITestBeta; }
  static ZYNMetaClass* MetaObject();
  virtual int Beta() const = 0;
};

ZYN_DECLARE_HANDLE(, ZYNITestAlpha);
ZYN_DECLARE_HANDLE(, ZYNITestBeta);

// A component offering both interfaces; one live object, one identity.
class ZYNETestAlphaBeta : public ZYNComponent<ZYNITestAlpha, ZYNITestBeta> {
 public:
  int Alpha() const override { return 1; }
  int Beta() const override { return 2; }
};

// A component offering ZYNITestAlpha only.
class ZYNETestAlpha : public ZYNComponent<ZYNITestAlpha> {
 public:
  int Alpha() const override { return 10; }
};

// Registers a factory for the guard's lifetime; the destructor removes it.
class ScopedComponentFactory {
 public:
  ScopedComponentFactory(const char* iName, ZYNComponentFactory iFactory);
  ~ScopedComponentFactory();
  ScopedComponentFactory(const ScopedComponentFactory&) = delete;
  ScopedComponentFactory& operator=(const ScopedComponentFactory&) = delete;

 private:
  std::string m_Name;
};

// Registers a file factory for the guard's lifetime.
class ScopedFileComponentFactory {
 public:
  ScopedFileComponentFactory(const char* iExtension, const char* iPathSetting,
                             ZYNFileComponentFactory iFactory);
  ~ScopedFileComponentFactory();
  ScopedFileComponentFactory(const ScopedFileComponentFactory&) = delete;
  ScopedFileComponentFactory& operator=(const ScopedFileComponentFactory&) =
      delete;

 private:
  std::string m_Extension;
};

}  // namespace zyntest
