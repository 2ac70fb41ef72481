// Handles: one interface pointer owning one reference.
#include "ZYNBaseUnknown_var.h"

// Keeps one counted reference balanced for as long as a handle holds a pointer. Construction and
// assignment from a pointer or a copy add a reference, while a move takes over the source's.
// Assignments and CastTo store the new pointer before releasing the old one, so code run by that
// Release finds the handle already updated.
ZYNNullHandleError::ZYNNullHandleError()
    : std::logic_error(
          "ZYNNullHandleError: interface reached through a null handle") {}

ZYNBaseUnknown_var::ZYNBaseUnknown_var(ZYNBaseUnknown* ipItf) noexcept
    : m_pItf(ipItf) {
  if (m_pItf) m_pItf->AddRef();
}

ZYNBaseUnknown_var::ZYNBaseUnknown_var(
    const ZYNBaseUnknown_var& iOther) noexcept
    : m_pItf(iOther.m_pItf) {
  if (m_pItf) m_pItf->AddRef();
}

ZYNBaseUnknown_var::~ZYNBaseUnknown_var() {
  if (m_pItf) m_pItf->Release();
}

ZYNBaseUnknown_var& ZYNBaseUnknown_var::operator=(
    const ZYNBaseUnknown_var& iOther) noexcept {
  return operator=(iOther.m_pItf);
}

ZYNBaseUnknown_var& ZYNBaseUnknown_var::operator=(
    ZYNBaseUnknown_var&& ioOther) noexcept {
  // Without this test a self-move would null the handle and give up its reference.
  if (this != &ioOther) {
    ZYNBaseUnknown* pOld = m_pItf;
    m_pItf = ioOther.m_pItf;
    ioOther.m_pItf = nullptr;
    if (pOld) pOld->Release();
  }
  return *this;
}

ZYNBaseUnknown_var& ZYNBaseUnknown_var::operator=(
    ZYNBaseUnknown* ipItf) noexcept {
  // Reference the new pointer before releasing the old one: they may be the
  // same object, held only by this handle.
  if (ipItf) ipItf->AddRef();
  ZYNBaseUnknown* pOld = m_pItf;
  m_pItf = ipItf;
  if (pOld) pOld->Release();
  return *this;
}

ZYNBaseUnknown* ZYNBaseUnknown_var::operator->() const {
  if (!m_pItf) ThrowErrorNullVar();
  return m_pItf;
}

void ZYNBaseUnknown_var::CastTo(IUnknown* ipObject, const GUID& iIID) {
  void* pFound = nullptr;
  // A successful query already supplies the reference the handle will own, so no AddRef follows.
  if (ipObject && FAILED(ipObject->QueryInterface(iIID, &pFound)))
    pFound = nullptr;
  ZYNBaseUnknown* pOld = m_pItf;
  // Sound only if QueryInterface stored a ZYNBaseUnknown* in the void*, as ZYNComponent does.
  m_pItf = static_cast<ZYNBaseUnknown*>(pFound);
  if (pOld) pOld->Release();
}

void ZYNBaseUnknown_var::ThrowErrorNullVar() const {
  throw ZYNNullHandleError();
}

bool ZYNBaseUnknown_var::equal_to(IUnknown* ipA, IUnknown* ipB) {
  return ZYNComCmp(ipA, ipB) != 0;
}
