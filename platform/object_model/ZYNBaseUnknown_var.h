/// @file
/// Handles: one interface pointer, null allowed, that owns one reference.
///
/// A handle is exactly one pointer and nothing else: arrays of handles may be
/// moved bytewise, and zero-filled memory is an array of null handles.
#pragma once

#include <stdexcept>

#include "ZYNBaseUnknown.h"

/// Raised when an interface is reached through a null handle.
class ZYN_PLATFORM_API ZYNNullHandleError : public std::logic_error {
 public:
  /// The error with its fixed message.
  ZYNNullHandleError();
};

/// The untyped handle, base of every typed ITF_var: one interface pointer,
/// null allowed, that owns one reference. Copying a handle costs one
/// AddRef, destroying it one Release.
class ZYN_PLATFORM_API ZYNBaseUnknown_var {
 public:
  /// A null handle.
  ZYNBaseUnknown_var() noexcept : m_pItf(nullptr) {}
  /// Adds a reference to ipItf.
  ZYNBaseUnknown_var(ZYNBaseUnknown* ipItf) noexcept;
  /// Shares the other's pointer, with a reference of its own.
  ZYNBaseUnknown_var(const ZYNBaseUnknown_var& iOther) noexcept;
  /// Hands the pointer over; the source becomes null.
  ZYNBaseUnknown_var(ZYNBaseUnknown_var&& ioOther) noexcept
      : m_pItf(ioOther.m_pItf) {
    ioOther.m_pItf = nullptr;
  }
  /// Releases the pointer, when not null.
  ~ZYNBaseUnknown_var();

  /// Shares the source's pointer: references the new one, releases the old.
  ZYNBaseUnknown_var& operator=(const ZYNBaseUnknown_var& iOther) noexcept;
  /// Takes the other's pointer over, leaving it null; releases the old one.
  ZYNBaseUnknown_var& operator=(ZYNBaseUnknown_var&& ioOther) noexcept;
  /// References ipItf, then releases the old pointer (they may be the same).
  ZYNBaseUnknown_var& operator=(ZYNBaseUnknown* ipItf) noexcept;

  /// Non-zero when the handle is null.
  int operator!() const noexcept { return m_pItf == nullptr; }
  /// True when the handle is not null.
  explicit operator bool() const noexcept { return m_pItf != nullptr; }

  /// The held pointer, without a new reference. Never throws.
  ZYNBaseUnknown* GetPointer() const noexcept { return m_pItf; }
  /// Raises ZYNNullHandleError when the handle is null.
  ZYNBaseUnknown* operator->() const;

  /// Handle equality: same component, or both null.
  friend bool operator==(const ZYNBaseUnknown_var& iA,
                         const ZYNBaseUnknown_var& iB) {
    return equal_to(iA.m_pItf, iB.m_pItf);
  }

 protected:
  /// Releases what the handle held, then designates the interface that iIID
  /// names on ipObject, with a reference of its own; null when ipObject is
  /// null or does not offer it. The caller keeps its own reference.
  void CastTo(IUnknown* ipObject, const GUID& iIID);
  /// Raises ZYNNullHandleError; called when an interface is reached through
  /// a null handle.
  [[noreturn]] void ThrowErrorNullVar() const;

  ZYNBaseUnknown* m_pItf;  ///< the held interface, or null

 private:
  // True when both designate the same component (ZYNComCmp).
  static bool equal_to(IUnknown* ipA, IUnknown* ipB);
};

/// Declares the typed handle ITF_var of interface ITF, exported with EXPORT:
/// a ZYNBaseUnknown_var that holds an ITF. It is made null, from an ITF*
/// (adding a reference) or from another handle (querying its object for
/// ITF: null when it does not offer it); copies and moves are those of the
/// base; `->` raises ZYNNullHandleError on a null handle; it converts to
/// ITF* without a new reference. The interface's own module defines its
/// private __CastTo (a call of CastTo with ITF's identifier).
#define ZYN_DECLARE_HANDLE(EXPORT, ITF)                                  \
  class EXPORT ITF##_var : public ZYNBaseUnknown_var {                   \
   public:                                                               \
    ITF##_var() noexcept = default;                                      \
    /* Adds a reference. */                                              \
    ITF##_var(ITF* ipItf) noexcept : ZYNBaseUnknown_var(ipItf) {}        \
    ITF##_var(const ITF##_var&) noexcept = default;                      \
    ITF##_var(ITF##_var&&) noexcept = default;                           \
    /* Queries the other handle's object for ITF. */                     \
    explicit ITF##_var(const ZYNBaseUnknown_var& iOther)                 \
        : ZYNBaseUnknown_var() {                                         \
      __CastTo(iOther.GetPointer());                                     \
    }                                                                    \
    ITF##_var& operator=(const ITF##_var&) noexcept = default;           \
    ITF##_var& operator=(ITF##_var&&) noexcept = default;                \
    ITF##_var& operator=(ITF* ipItf) noexcept {                          \
      ZYNBaseUnknown_var::operator=(ipItf);                              \
      return *this;                                                      \
    }                                                                    \
    ~ITF##_var() = default;                                              \
    ITF* operator->() const {                                            \
      if (!m_pItf) ThrowErrorNullVar();                                  \
      return static_cast<ITF*>(m_pItf);                                  \
    }                                                                    \
    operator ITF*() const noexcept { return static_cast<ITF*>(m_pItf); } \
                                                                         \
   private:                                                              \
    void __CastTo(IUnknown* ipObject);                                   \
  }
