// The two modes of the variables system. The default keeps its caches
// without locks and is used by one thread at a time. The shared mode, which
// a program chooses (ZYNEscVariablesManager::ShareAcrossThreads or the
// setting ZYN_VARIABLES_THREADS=shared, read when the library loads), lets
// any number of threads call at once: whatever changes the system's state
// (a first decision, a load, a reset, an override, a record, the dump, the
// campaign log) runs behind one lock, which the default mode never takes.
// Once shared, the process stays shared.
#pragma once

#include <atomic>

namespace zyn::variables {

// The mode, false until the switch. An atomic bool read with acquire order:
// a plain load on the machines this runs on, so that asking it costs the
// default mode one load and one predicted branch.
extern std::atomic<bool> g_bSharedMode;

// Whether the process is in the shared mode.
inline bool IsShared() { return g_bSharedMode.load(std::memory_order_acquire); }

// Switches the process to the shared mode; false when it already was.
// Publishes the dictionaries already loaded for the readers that take no
// lock.
bool SwitchToShared();

// Reads ZYN_VARIABLES_THREADS, once, when the library loads: "shared"
// switches; absent or empty keeps the default; any other value writes one
// line on standard error naming it, and keeps the default.
void ReadThreadsSetting();

// Whether this thread holds the shared mode's lock. O(1), one thread-local
// read.
bool HoldsSharedLock();

}  // namespace zyn::variables

// Holds the shared mode's lock for a scope, in the shared mode only (in the
// default mode it does nothing and costs one load). Calls nested within one
// thread take it once: an entry point calling another, a dictionary or dump
// component calling back while it is created. When the outermost scope of a
// thread ends, the dictionaries it loaded are published for the readers that
// take no lock, before the lock is given back.
class ZYNEscSharedLock {
 public:
  ZYNEscSharedLock() : ZYNEscSharedLock(zyn::variables::IsShared()) {}
  // Takes it when ibTake (in the shared mode only), else does nothing at
  // all, not even ask the mode.
  explicit ZYNEscSharedLock(bool ibTake) : m_bHeld(ibTake) {
    if (m_bHeld) Acquire();
  }
  ~ZYNEscSharedLock() {
    if (m_bHeld) Release();
  }
  ZYNEscSharedLock(const ZYNEscSharedLock&) = delete;
  ZYNEscSharedLock& operator=(const ZYNEscSharedLock&) = delete;

 private:
  static void Acquire();
  static void Release();

  bool m_bHeld;
};
