// Pointer lists of the navigation operations.
#include "ZYNListPtr.h"

// Pointer lists whose classes add no release of their own to ZYNRawCollPV, plus a function that
// walks a list from position 1 to its size and gives up the reference each element carries.
ZYNListPtrZYNIPLMNavOccurrence::ZYNListPtrZYNIPLMNavOccurrence(int iInitialSize)
    : ZYNRawCollPV(iInitialSize) {}
ZYNListPtrZYNIPLMNavOccurrence::~ZYNListPtrZYNIPLMNavOccurrence() = default;

ZYNListPtrZYNIPLMNavRepOccurrence::ZYNListPtrZYNIPLMNavRepOccurrence(
    int iInitialSize)
    : ZYNRawCollPV(iInitialSize) {}
ZYNListPtrZYNIPLMNavRepOccurrence::~ZYNListPtrZYNIPLMNavRepOccurrence() =
    default;

ZYNListPtrZYNIPLMComponent::ZYNListPtrZYNIPLMComponent(int iInitialSize)
    : ZYNRawCollPV(iInitialSize) {}
ZYNListPtrZYNIPLMComponent::~ZYNListPtrZYNIPLMComponent() = default;

void _ZYNOmxReleaseListPtr(ZYNRawCollPV& ioList) {
  int n = ioList.Size();
  for (int i = 1; i <= n; ++i) {
    void* p = ioList[i];
    // Cleared before Release, so code run by the object's destruction finds null here.
    ioList[i] = nullptr;
    if (p) static_cast<ZYNBaseUnknown*>(p)->Release();
  }
  ioList.RemoveAll(ZYNCollec::ReleaseAllocatedMemory);
}
