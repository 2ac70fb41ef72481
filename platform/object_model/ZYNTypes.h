// Result codes, identifiers and the opaque types that the object model's
// signatures name.
#pragma once

#include <cstdint>
#include <cstring>

#include "ZYNPlatformExport.h"

// Signed 32-bit result code; a negative value is a failure.
typedef std::int32_t HRESULT;

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_FAIL ((HRESULT)0x80004005)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// 128-bit identifier of an interface or a class.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;

// Bytewise identity of two identifiers.
inline bool operator==(const GUID& iA, const GUID& iB) {
  return std::memcmp(&iA, &iB, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID& iA, const GUID& iB) { return !(iA == iB); }

// Identifier that every object answers with its implementation pointer.
extern ZYN_PLATFORM_API const GUID CLSID_ZYNBaseUnknown;

// Types that appear in the dispatch signatures of the base object. The
// platform never dispatches by name, so they stay opaque.
struct ITypeInfo;
struct DISPPARAMS;
struct VARIANT;
struct EXCEPINFO;
struct ZYNSysChangeComponentStateContext;

// Life stages of a component, as ChangeComponentState sees them.
enum ComponentState {
  ComponentState_Created = 0,
  ComponentState_Initialized = 1,
  ComponentState_Deleted = 2
};
