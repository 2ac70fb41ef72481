/// @file
/// Run-time descriptions of classes and interfaces and the platform's
/// dictionary of interfaces.
#pragma once

#include <atomic>
#include <string>

#include "ZYNTypes.h"

class ZYNMetaClass;

namespace nvt::internal {
ZYN_PLATFORM_API void fct_InitMetaObjectItfEpilog(ZYNMetaClass& ioMeta,
                                                  const char* iFrameworkName,
                                                  const GUID& iIID);
}  // namespace nvt::internal

/// What the platform knows of one class or interface. Meta classes belong to
/// the platform and live until the process ends.
class ZYN_PLATFORM_API ZYNMetaClass {
 public:
  /// Copies the names (null gives ""); incomplete until the epilog runs.
  ZYNMetaClass(const GUID& iClassId, const ZYNMetaClass* ipParent,
               const char* iClassName, const char* iFrameworkName);
  ZYNMetaClass(const ZYNMetaClass&) = delete;
  ZYNMetaClass& operator=(const ZYNMetaClass&) = delete;

  ///@{
  /// What the creation gave, unchanged for the meta class's life.
  const char* GetClassName() const;
  const char* GetFrameworkName() const;
  const GUID& GetClassId() const;
  ///@}
  /// The parent's meta class, or null at the root.
  const ZYNMetaClass* GetParent() const;
  /// True once fct_InitMetaObjectItfEpilog has completed this meta class.
  bool IsComplete() const;
  /// True when this meta class or one of its parents has the class name.
  bool IsAKindOf(const char* iClassName) const;

 private:
  friend void nvt::internal::fct_InitMetaObjectItfEpilog(ZYNMetaClass&,
                                                         const char*,
                                                         const GUID&);
  GUID m_ClassId;
  const ZYNMetaClass* m_pParent;
  std::string m_ClassName;
  std::string m_FrameworkName;
  std::atomic<bool> m_bComplete;
};

namespace nvt::internal {

// Creates the meta class of an interface (owned by the platform).
ZYN_PLATFORM_API ZYNMetaClass* fct_InitMetaObjectItf(
    const GUID& iIID, ZYNMetaClass* ipParent, const char* iClassName,
    const char* iFrameworkName);
// Completes it; called before the meta class is published.
ZYN_PLATFORM_API void fct_InitMetaObjectItfEpilog(ZYNMetaClass& ioMeta,
                                                  const char* iFrameworkName,
                                                  const GUID& iIID);
// Number of meta classes fct_InitMetaObjectItf has created for a class name
// (for tests that check creation happens once).
ZYN_PLATFORM_API int MetaObjectCreationCount(const char* iClassName);

}  // namespace nvt::internal

/// The platform's dictionary of interfaces: identifier to meta class.
class ZYN_PLATFORM_API ZYNFillDictionary {
 public:
  /// Enters the identifier and its meta class; false when the identifier was
  /// already entered (the first entry stays). Module interface initialisers
  /// call it.
  static bool Register(const GUID& iIID, const ZYNMetaClass* ipMeta);
  /// The meta class entered for the identifier, or null. Runs the pending
  /// module initialisers first.
  static const ZYNMetaClass* Find(const GUID& iIID);
};
