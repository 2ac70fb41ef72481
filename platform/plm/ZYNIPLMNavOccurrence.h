/// @file
/// One node of a navigated tree of occurrences.
#pragma once

#include "ZYNBaseUnknown.h"

class ZYNIPLMNavInstance;
class ZYNListPtrZYNIPLMNavOccurrence;
class ZYNListPtrZYNIPLMNavRepOccurrence;

/// The interface of an occurrence: its father, children, instance,
/// reference and representation occurrences.
class ZYN_PLATFORM_API ZYNIPLMNavOccurrence : public ZYNBaseUnknown {
 public:
  ~ZYNIPLMNavOccurrence() override;
  /// The interface's identifier.
  static const GUID& ClassId();

  /// The father occurrence, null at the root. Here and below every
  /// out-value carries one reference for the caller; null means none.
  virtual HRESULT GetFather(ZYNIPLMNavOccurrence*& opFather) = 0;
  /// Appends the child occurrences, in the order of the reference's
  /// instances.
  virtual HRESULT ListChildren(ZYNListPtrZYNIPLMNavOccurrence& ioChildren) = 0;
  /// The instance the occurrence stands for, null at the root.
  virtual HRESULT GetRelatedInstance(ZYNIPLMNavInstance*& opInstance) = 0;
  /// The reference the occurrence stands for.
  virtual HRESULT GetRelatedReference(ZYNBaseUnknown*& opReference) = 0;
  /// Appends the representation occurrences, one per representation of the
  /// reference, in its order.
  virtual HRESULT ListRepOccurrences(
      ZYNListPtrZYNIPLMNavRepOccurrence& ioRepOccs) = 0;
};
