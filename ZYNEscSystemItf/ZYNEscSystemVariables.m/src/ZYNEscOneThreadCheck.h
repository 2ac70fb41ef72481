// One thread at a time inside the variables system, a scope at each entry
// point. In the default mode the system keeps process-wide caches without
// locks: builds with assertions (not Release) check it, stopping the process
// when a second thread enters while another thread is inside, and saying how
// to choose the shared mode. In the shared mode the scope holds the shared
// mode's lock instead (ZYNEscSharedMode.h), so that the threads inside take
// turns. Calls nested within one thread (an entry point calling another, a
// dictionary or dump component calling back) pass, and take the lock once.
#pragma once

#include "ZYNEscSharedMode.h"

#ifndef NDEBUG
#define ZYN_ESC_ONE_THREAD_CHECK 1
#else
#define ZYN_ESC_ONE_THREAD_CHECK 0
#endif

class ZYNEscOneThreadScope {
 public:
  // iEntry: the entry point's qualified name, a literal (kept while inside).
  explicit ZYNEscOneThreadScope(const char* iEntry)
      : ZYNEscOneThreadScope(iEntry, zyn::variables::IsShared()) {}
  // The scope of IsActive, whose shared-mode way takes the lock itself, and
  // only when it must: the check alone, in the default mode.
  struct CheckOnly {};
  ZYNEscOneThreadScope(const char* iEntry, CheckOnly)
      : ZYNEscOneThreadScope(iEntry, false) {}
#if ZYN_ESC_ONE_THREAD_CHECK
  ~ZYNEscOneThreadScope() {
    if (m_bOutermost) Leave();
  }
#endif
  ZYNEscOneThreadScope(const ZYNEscOneThreadScope&) = delete;
  ZYNEscOneThreadScope& operator=(const ZYNEscOneThreadScope&) = delete;

 private:
  // ibLock: the shared mode's lock is held for the scope.
  ZYNEscOneThreadScope(const char* iEntry, bool ibLock)
      : m_Lock(ibLock)
#if ZYN_ESC_ONE_THREAD_CHECK
        ,
        m_bOutermost(!zyn::variables::IsShared() && Enter(iEntry))
#endif
  {
    (void)iEntry;
  }

  ZYNEscSharedLock m_Lock;
#if ZYN_ESC_ONE_THREAD_CHECK
  // Marks this thread inside; false when it already was (a nested call).
  // Stops the process, naming both entry points and the shared mode, when
  // another thread is.
  static bool Enter(const char* iEntry);
  static void Leave();

  bool m_bOutermost;
#endif
};
