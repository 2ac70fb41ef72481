/// @file
/// Module registration: each module builds one ZYNOMModule over its table of
/// interface initialisers when it loads.
#pragma once

#include "ZYNPlatformExport.h"

class ZYNOMModule;

/// An interface initialiser: enters one interface in the dictionary and
/// returns the module's registration object.
typedef ZYNOMModule* (*ZYNOMModuleInitializer)();

/// Bounds of a module's initialiser table: the first slot, and one past the
/// last. Null slots are skipped.
struct ZYNOMModuleInfo {
  const ZYNOMModuleInitializer* _Begin;  ///< the first slot
  const ZYNOMModuleInitializer* _End;    ///< one past the last slot
};

/// A module's registration: queues its initialiser table when the module
/// loads, and takes it out of the queue when the module unloads.
class ZYN_PLATFORM_API ZYNOMModule {
 public:
  /// Copies the table bounds and queues the module. The platform runs the
  /// initialisers later, at the first component creation, dictionary lookup
  /// or RunPendingInitializers(); a module unloaded before then is dropped.
  explicit ZYNOMModule(const ZYNOMModuleInfo& iInfo);
  ZYNOMModule(const ZYNOMModule&) = delete;
  ZYNOMModule& operator=(const ZYNOMModule&) = delete;

  /// Runs the initialisers of every queued module, each once, in the order
  /// the modules were built. Thread-safe.
  static void RunPendingInitializers();

  /// Number of initialisers this module's table holds (non-null slots).
  int InitializerCount() const;

 private:
  const ZYNOMModuleInitializer* m_pBegin;
  const ZYNOMModuleInitializer* m_pEnd;
};
