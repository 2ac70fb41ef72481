// End-of-run callbacks: run through a module's handle, or when the platform
// ends.
#include "ZYNExitCallback.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include "ZYNPlatformCallLog.h"
#include "ZYNProcess.h"

namespace {

using Callback = int (*)(int);

struct PendingCallback {
  Callback m_pCallback;
  int m_iOrder;
  int* m_pHandle;
};

// Immortal: modules hand their handles back from their own exit tables,
// which may run after this library's static destructors.
struct ExitRegistry {
  std::mutex m_Mutex;
  // Registration order; runs sort it stably by order.
  std::vector<PendingCallback> m_Pending;
  // Handle tokens. A deque keeps their addresses; tokens are never reused,
  // so a stale handle never designates another module's registration.
  std::deque<int> m_Tokens;
  std::set<int*> m_OpenHandles;
  bool m_bAtExitInstalled = false;
};

ExitRegistry& Registry() {
  static auto* s_pRegistry = new ExitRegistry;
  return *s_pRegistry;
}

int RunInOrder(std::vector<PendingCallback>& ioCallbacks, bool ibCheckMapped) {
  std::stable_sort(ioCallbacks.begin(), ioCallbacks.end(),
                   [](const PendingCallback& iA, const PendingCallback& iB) {
                     return iA.m_iOrder < iB.m_iOrder;
                   });
  int iRan = 0;
  for (const PendingCallback& entry : ioCallbacks) {
    if (ibCheckMapped) {
      // The module may have been unloaded without handing its handle back.
      Dl_info info{};
      if (dladdr(reinterpret_cast<void*>(entry.m_pCallback), &info) == 0)
        continue;
    }
    entry.m_pCallback(0);
    ++iRan;
  }
  return iRan;
}

// The platform's own end of run: every callback still pending.
void RunAllPending() {
  std::vector<PendingCallback> callbacks;
  {
    ExitRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.m_Mutex);
    callbacks.swap(registry.m_Pending);
    registry.m_OpenHandles.clear();
  }
  RunInOrder(callbacks, true);
}

}  // namespace

namespace nvt::internal::v1::exit_callback {

int do_register(int (*iCallback)(int), int iOrder, int (*iInstaller)(),
                int*& ioHandle) {
  ZYNLogPlatformCall("exit_callback::do_register");
  if (!iCallback) return -1;
  bool bInstall = false;
  {
    ExitRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.m_Mutex);
    if (ioHandle && !registry.m_OpenHandles.count(ioHandle)) return -1;
    if (!ioHandle) {
      registry.m_Tokens.push_back(static_cast<int>(registry.m_Tokens.size()));
      ioHandle = &registry.m_Tokens.back();
      registry.m_OpenHandles.insert(ioHandle);
      bInstall = true;
    }
    registry.m_Pending.push_back({iCallback, iOrder, ioHandle});
    // Installed under the lock and before any module's installer runs, so
    // that modules' exit-table entries run before the platform's end.
    if (!registry.m_bAtExitInstalled) {
      registry.m_bAtExitInstalled = true;
      std::atexit(RunAllPending);
    }
  }
  if (bInstall && iInstaller && iInstaller() != 0) return -1;
  return 0;
}

int call(int*& ioHandle) {
  ZYNLogPlatformCall("exit_callback::call");
  if (!ioHandle) return 0;
  std::vector<PendingCallback> callbacks;
  {
    ExitRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.m_Mutex);
    registry.m_OpenHandles.erase(ioHandle);
    auto& pending = registry.m_Pending;
    auto it = std::stable_partition(pending.begin(), pending.end(),
                                    [&](const PendingCallback& iEntry) {
                                      return iEntry.m_pHandle != ioHandle;
                                    });
    callbacks.assign(it, pending.end());
    pending.erase(it, pending.end());
  }
  ioHandle = nullptr;
  return RunInOrder(callbacks, false);
}

}  // namespace nvt::internal::v1::exit_callback
