/// @file
/// Result codes, identifiers and the opaque types that the object model's
/// signatures name.
#pragma once

#include <cstdint>
#include <cstring>

#include "ZYNPlatformExport.h"

/// Signed 32-bit result code; a negative value is a failure.
typedef std::int32_t HRESULT;

/// Success: the call did what it was asked.
#define S_OK ((HRESULT)0)
/// Success with nothing to do or to give (the call says which).
#define S_FALSE ((HRESULT)1)
/// Failure: the operation is not implemented.
#define E_NOTIMPL ((HRESULT)0x80004001)
/// Failure: the object does not offer the interface asked for.
#define E_NOINTERFACE ((HRESULT)0x80004002)
/// Failure: a pointer that must not be null was null.
#define E_POINTER ((HRESULT)0x80004003)
/// Failure with no more precise code.
#define E_FAIL ((HRESULT)0x80004005)
/// Failure: the object is not in a state to answer (for instance empty).
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
/// Failure: memory could not be had.
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
/// Failure: an argument is not acceptable.
#define E_INVALIDARG ((HRESULT)0x80070057)

/// True when the result code hr is a success (S_OK, S_FALSE...).
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
/// True when the result code hr is a failure (negative).
#define FAILED(hr) (((HRESULT)(hr)) < 0)

/// 128-bit identifier of an interface or a class.
struct GUID {
  std::uint32_t Data1;    ///< first 32 bits
  std::uint16_t Data2;    ///< next 16 bits
  std::uint16_t Data3;    ///< next 16 bits
  std::uint8_t Data4[8];  ///< last 64 bits, byte by byte
};
/// An interface's identifier.
typedef GUID IID;
/// A class's identifier.
typedef GUID CLSID;

///@{
/// Bytewise identity of two identifiers.
inline bool operator==(const GUID& iA, const GUID& iB) {
  return std::memcmp(&iA, &iB, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID& iA, const GUID& iB) { return !(iA == iB); }
///@}

/// Identifier that every object answers with its implementation pointer.
extern ZYN_PLATFORM_API const GUID CLSID_ZYNBaseUnknown;

/// Types that appear in the dispatch signatures of the base object. The
/// platform never dispatches by name, so they stay opaque.
struct ITypeInfo;
struct DISPPARAMS;
struct VARIANT;
struct EXCEPINFO;
struct ZYNSysChangeComponentStateContext;

/// Life stages of a component, as ChangeComponentState sees them.
enum ComponentState {
  ComponentState_Created = 0,      ///< the component was created
  ComponentState_Initialized = 1,  ///< it was initialised
  ComponentState_Deleted = 2       ///< it was deleted
};
