// The check that one thread at a time is inside the variables system in
// its default mode: the thread inside and its outermost entry point, both
// atomic so that the check itself races with nothing.
#include "ZYNEscOneThreadCheck.h"

#if ZYN_ESC_ONE_THREAD_CHECK

#include <atomic>
#include <cstdio>
#include <thread>

#include "ZYNProcess.h"

namespace {

const char* const kUnitPath =
    "ZYNEscSystemItf/ZYNEscSystemVariables.m/src/ZYNEscOneThreadCheck";

// The thread inside (no thread when none is) and the entry point it came
// through.
std::atomic<std::thread::id> s_Inside{std::thread::id()};
std::atomic<const char*> s_pInsideEntry{nullptr};

}  // namespace

bool ZYNEscOneThreadScope::Enter(const char* iEntry) {
  const std::thread::id self = std::this_thread::get_id();
  // Only this thread ever stores its own id: a relaxed read is enough.
  if (s_Inside.load(std::memory_order_relaxed) == self) return false;
  std::thread::id none;
  if (!s_Inside.compare_exchange_strong(none, self, std::memory_order_acquire,
                                        std::memory_order_relaxed)) {
    // The other thread may be just entering or leaving: its entry point
    // may not be known yet.
    const char* pOther = s_pInsideEntry.load(std::memory_order_relaxed);
    char message[512];
    std::snprintf(message, sizeof message,
                  "%s called by a second thread while another thread is "
                  "inside %s: the variables system is used by one thread at "
                  "a time; for threads at once, call "
                  "ZYNEscVariablesManager::ShareAcrossThreads() first or set "
                  "ZYN_VARIABLES_THREADS=shared",
                  iEntry, pOther ? pOther : "the variables system");
    ZYNFatalErrorSimple(message, kUnitPath, __LINE__);
  }
  s_pInsideEntry.store(iEntry, std::memory_order_relaxed);
  return true;
}

void ZYNEscOneThreadScope::Leave() {
  s_pInsideEntry.store(nullptr, std::memory_order_relaxed);
  s_Inside.store(std::thread::id(), std::memory_order_release);
}

#endif
