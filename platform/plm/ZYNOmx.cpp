// Smart-reference helpers and interface queries.
#include "ZYNOmx.h"

// Reference-counting primitives: SetComPtr swaps a counted pointer, NullPointerAssertion throws,
// and ZYNOmxQI turns any failed query into null.
ZYNOmxNullPointerError::ZYNOmxNullPointerError()
    : std::logic_error("use of an empty smart reference") {}

namespace ZYNOmx::Internals {

void SetComPtr(IUnknown*& ioTarget, IUnknown* ipSource) {
  // AddRef comes first so that an object whose last reference is in ioTarget survives being
  // assigned to itself.
  if (ipSource) ipSource->AddRef();
  IUnknown* pOld = ioTarget;
  ioTarget = ipSource;
  if (pOld) pOld->Release();
}

void NullPointerAssertion() { throw ZYNOmxNullPointerError(); }

}  // namespace ZYNOmx::Internals

ZYNBaseUnknown* ZYNOmxQI(const IUnknown* ipObject, const GUID& iIID,
                         ZYNOmxSRSharingMode iMode) {
  if (!ipObject) return nullptr;
  void* pv = nullptr;
  HRESULT hr = const_cast<IUnknown*>(ipObject)->QueryInterface(iIID, &pv);
  if (FAILED(hr) || !pv) return nullptr;
  ZYNBaseUnknown* pItf = static_cast<ZYNBaseUnknown*>(pv);
  // QueryInterface's reference is dropped here.
  if (iMode == ZYNOmxSRBorrowed) pItf->Release();
  return pItf;
}
