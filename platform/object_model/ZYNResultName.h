/// @file
/// The names of the result codes the object model defines.
#pragma once

#include "ZYNTypes.h"

/// The name of one of the result codes of ZYNTypes.h ("S_OK", "E_FAIL", ...),
/// or null for any other code.
constexpr const char* ZYNResultName(HRESULT iCode) {
  switch (iCode) {
    case S_OK:
      return "S_OK";
    case S_FALSE:
      return "S_FALSE";
    case E_NOTIMPL:
      return "E_NOTIMPL";
    case E_NOINTERFACE:
      return "E_NOINTERFACE";
    case E_POINTER:
      return "E_POINTER";
    case E_FAIL:
      return "E_FAIL";
    case E_UNEXPECTED:
      return "E_UNEXPECTED";
    case E_OUTOFMEMORY:
      return "E_OUTOFMEMORY";
    case E_INVALIDARG:
      return "E_INVALIDARG";
    default:
      return nullptr;
  }
}
