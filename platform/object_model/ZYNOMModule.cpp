// Module registration: queued initialiser tables, run later by the platform.
#include "ZYNOMModule.h"

#include <dlfcn.h>

#include <cstddef>
#include <mutex>
#include <vector>

#include "ZYNOMGuard.h"
#include "ZYNPlatformCallLog.h"
#include "ZYNProcess.h"

namespace {

// One queued module: its table, and the base of the object file that held it
// when the module was built (to notice that the file went away).
struct QueuedModule {
  const ZYNOMModuleInitializer* m_pBegin;
  const ZYNOMModuleInitializer* m_pEnd;
  void* m_pFileBase;
};

// The queue's lock is held only to read or extend the queue, never while an
// initialiser or the loader runs: modules are queued from inside dlopen.
struct ModuleQueue {
  std::mutex m_Mutex;
  std::vector<QueuedModule> m_Modules;
  std::size_t m_iNextToRun = 0;
};

ModuleQueue& Queue() {
  static auto* s_pQueue = new ModuleQueue;
  return *s_pQueue;
}

void* FileBaseOf(const void* ipAddress) {
  Dl_info info{};
  if (!ipAddress || dladdr(ipAddress, &info) == 0) return nullptr;
  return info.dli_fbase;
}

}  // namespace

ZYNOMModule::ZYNOMModule(const ZYNOMModuleInfo& iInfo)
    : m_pBegin(iInfo._Begin), m_pEnd(iInfo._End) {
  ZYNLogPlatformCall("ZYNOMModule");
  if (!m_pBegin || m_pEnd <= m_pBegin) return;
  QueuedModule entry{m_pBegin, m_pEnd, FileBaseOf(m_pBegin)};
  ModuleQueue& queue = Queue();
  std::lock_guard<std::mutex> lock(queue.m_Mutex);
  queue.m_Modules.push_back(entry);
}

void ZYNOMModule::RunPendingInitializers() {
  // The object model's lock makes a caller wait until initialisers another
  // thread is running have finished; it is recursive, so an initialiser may
  // itself look something up.
  nvt::internal::om_guard guard;
  ModuleQueue& queue = Queue();
  for (;;) {
    QueuedModule entry;
    {
      std::lock_guard<std::mutex> lock(queue.m_Mutex);
      if (queue.m_iNextToRun >= queue.m_Modules.size()) return;
      entry = queue.m_Modules[queue.m_iNextToRun++];
    }
    // A module unloaded since it was queued is dropped.
    void* pBase = FileBaseOf(entry.m_pBegin);
    if (!pBase || pBase != entry.m_pFileBase) continue;
    for (const ZYNOMModuleInitializer* p = entry.m_pBegin; p != entry.m_pEnd;
         ++p)
      if (*p) (*p)();
  }
}

int ZYNOMModule::InitializerCount() const {
  int iCount = 0;
  if (m_pBegin)
    for (const ZYNOMModuleInitializer* p = m_pBegin; p < m_pEnd; ++p)
      if (*p) ++iCount;
  return iCount;
}
