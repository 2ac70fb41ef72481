// The variables system keeps process-wide caches without locks and is used
// by one thread at a time. Builds with assertions (not Release) check it: a
// scope at each entry point stops the process when a second thread enters
// while another thread is inside. Calls nested within one thread (an entry
// point calling another, a dictionary or dump component calling back) pass.
#pragma once

#ifndef NDEBUG
#define ZYN_ESC_ONE_THREAD_CHECK 1
#else
#define ZYN_ESC_ONE_THREAD_CHECK 0
#endif

class ZYNEscOneThreadScope {
 public:
#if ZYN_ESC_ONE_THREAD_CHECK
  // iEntry: the entry point's qualified name, a literal (kept while inside).
  explicit ZYNEscOneThreadScope(const char* iEntry)
      : m_bOutermost(Enter(iEntry)) {}
  ~ZYNEscOneThreadScope() {
    if (m_bOutermost) Leave();
  }
#else
  explicit ZYNEscOneThreadScope(const char*) {}
#endif
  ZYNEscOneThreadScope(const ZYNEscOneThreadScope&) = delete;
  ZYNEscOneThreadScope& operator=(const ZYNEscOneThreadScope&) = delete;

#if ZYN_ESC_ONE_THREAD_CHECK
 private:
  // Marks this thread inside; false when it already was (a nested call).
  // Stops the process, naming both entry points, when another thread is.
  static bool Enter(const char* iEntry);
  static void Leave();

  bool m_bOutermost;
#endif
};
