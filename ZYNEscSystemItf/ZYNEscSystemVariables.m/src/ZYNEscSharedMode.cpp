// Activation variables: the choice of the shared mode (the setting read at
// load, ShareAcrossThreads) and its one lock.
#include "ZYNEscSharedMode.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ZYNEscOneThreadCheck.h"
#include "ZYNEscPublishedDicos.h"
#include "ZYNEscVariablesManager.h"
#include "ZYNProcess.h"
#include "ZYNQuotedText.h"

namespace zyn::variables {

// Constant-initialised, as every static of the library but its registration
// object and its variables data.
constinit std::atomic<bool> g_bSharedMode{false};

}  // namespace zyn::variables

namespace {

// The lock of the shared mode: an adaptive mutex, which spins a little
// before it sleeps, as what it guards is short (a reset, a decision) and
// many threads may want it at once. Never destroyed: code that runs at exit
// may still take it.
constinit pthread_mutex_t s_SharedMutex = PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP;

// How deep this thread is in scopes that hold the lock: 0 when it holds
// none. Initial-exec: one read relative to the thread pointer, the library
// being loaded with the program (its few bytes fit the room the loader
// keeps for a library opened later).
constinit thread_local int t_iSharedDepth
    __attribute__((tls_model("initial-exec"))) = 0;

const char kThreadsSetting[] = "ZYN_VARIABLES_THREADS";

}  // namespace

bool zyn::variables::HoldsSharedLock() { return t_iSharedDepth > 0; }

void ZYNEscSharedLock::Acquire() {
  if (t_iSharedDepth++ == 0) pthread_mutex_lock(&s_SharedMutex);
}

void ZYNEscSharedLock::Release() {
  if (t_iSharedDepth > 1) {
    --t_iSharedDepth;
    return;
  }
  // The readers that take no lock see what this thread changed from the
  // moment it is published; nothing more changes until the next holder.
  zyn::variables::PublishLoadedDicos();
  t_iSharedDepth = 0;
  pthread_mutex_unlock(&s_SharedMutex);
}

bool zyn::variables::SwitchToShared() {
  const ZYNEscSharedLock lock;
  if (IsShared()) return false;
  // Dictionaries loaded before the switch are published before a reader can
  // look for one, and IsActive's shortcut forgets them.
  PublishLoadedDicos();
  ForgetRecentDicos();
  g_bSharedMode.store(true, std::memory_order_release);
  return true;
}

void zyn::variables::ReadThreadsSetting() {
  const char* pValue = ZYNGetEnv(kThreadsSetting);
  if (!pValue || !*pValue) return;
  if (std::strcmp(pValue, "shared") == 0) {
    SwitchToShared();
    return;
  }
  const std::string shown = zyn::text::Quoted(
      pValue, {zyn::text::QuoteRule::Marks::Backslashed, true});
  std::fprintf(stderr,
               "ZYNEscVariables: %s is %s; expected \"shared\": the "
               "variables system is used by one thread at a time\n",
               kThreadsSetting, shown.c_str());
}

HRESULT ZYNEscVariablesManager::ShareAcrossThreads() {
  const ZYNEscOneThreadScope oneThread(
      "ZYNEscVariablesManager::ShareAcrossThreads");
  return zyn::variables::SwitchToShared() ? S_OK : S_FALSE;
}
