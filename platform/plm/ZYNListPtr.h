/// @file
/// Lists of interface pointers filled by navigation operations. Each element
/// is the ZYNBaseUnknown* of its interface (ZYNOmxFromItem) and carries one
/// reference that the list does not release: call _ZYNOmxReleaseListPtr
/// before the list is destroyed.
#pragma once

#include "ZYNOmx.h"
#include "ZYNRawColl.h"

class ZYNIPLMNavOccurrence;
class ZYNIPLMNavRepOccurrence;
class ZYNIPLMComponent;

/// Child occurrences (ZYNIPLMNavOccurrence).
class ZYN_PLATFORM_API ZYNListPtrZYNIPLMNavOccurrence : public ZYNRawCollPV {
 public:
  /// Empty; iInitialSize reserves storage.
  explicit ZYNListPtrZYNIPLMNavOccurrence(int iInitialSize = 0);
  ~ZYNListPtrZYNIPLMNavOccurrence() override;
};

/// Representation occurrences (ZYNIPLMNavRepOccurrence).
class ZYN_PLATFORM_API ZYNListPtrZYNIPLMNavRepOccurrence : public ZYNRawCollPV {
 public:
  /// Empty; iInitialSize reserves storage.
  explicit ZYNListPtrZYNIPLMNavRepOccurrence(int iInitialSize = 0);
  ~ZYNListPtrZYNIPLMNavRepOccurrence() override;
};

/// Path components (ZYNIPLMComponent).
class ZYN_PLATFORM_API ZYNListPtrZYNIPLMComponent : public ZYNRawCollPV {
 public:
  /// Empty; iInitialSize reserves storage.
  explicit ZYNListPtrZYNIPLMComponent(int iInitialSize = 0);
  ~ZYNListPtrZYNIPLMComponent() override;
};

/// Releases the reference of every non-null element and empties the list.
ZYN_PLATFORM_API void _ZYNOmxReleaseListPtr(ZYNRawCollPV& ioList);
