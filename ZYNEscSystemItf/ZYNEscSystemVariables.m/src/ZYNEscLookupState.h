// What the variables system keeps beside its process-wide data so that its
// lookups cost the same at every size: the indexes of the loaded
// dictionaries' names and of the recorded variables' names, the two
// dictionaries found lately (and the last of all), and the head of the chain
// of live test overrides. One owner: ZYNEscLoadedDicos, ZYNEscOverrideAccess
// and the recorded versions reach these through its accessors alone.
//
// Its one instance is a constant-initialised global of the library's own,
// hidden from other modules, so that IsActive's cached path reads it
// relative to its code (one load), where the exported variables data is
// reached through the global offset table (one load more).
#pragma once

#include "ZYNEscNameIndex.h"
#include "ZYNEscSystemItfExport.h"

struct struct_EscVariableDico;
class ZYNEscVariableOverride;

class ZYNEscLookupState {
 public:
  constexpr ZYNEscLookupState() = default;
  // A trivial destructor: the state outlives every object destroyed at exit
  // (the variables data's end still finds dictionaries); Stop frees it.
  ~ZYNEscLookupState() = default;
  ZYNEscLookupState(const ZYNEscLookupState&) = delete;
  ZYNEscLookupState& operator=(const ZYNEscLookupState&) = delete;

  // Makes the two indexes of names, empty: when the variables data is
  // built, before any lookup.
  void Start();
  // Frees the two indexes and forgets the recent dictionaries: the last act
  // of the variables data's end. O(names indexed).
  void Stop();

  // The index of the loaded dictionaries' names (positions in the variables
  // data's list of them), and that of the recorded variables' names. O(1).
  ZYNEscNameIndex& DicoIndex() const { return *m_pDicoIndex; }
  ZYNEscNameIndex& RecordVarIndex() const { return *m_pRecordVarIndex; }

  // The two dictionaries found lately, each null while free. O(1).
  struct_EscVariableDico* const (&RecentDicos() const)[2] {
    return m_pRecentDicos;
  }
  struct_EscVariableDico* (&RecentDicos())[2] { return m_pRecentDicos; }
  // The dictionary found last of all, null when none. O(1).
  struct_EscVariableDico* LastDico() const { return m_pLastDico; }
  void SetLastDico(struct_EscVariableDico* ipDico) { m_pLastDico = ipDico; }
  // Forgets the two recent dictionaries and the last one. O(1).
  void ForgetRecent() {
    m_pRecentDicos[0] = m_pRecentDicos[1] = nullptr;
    m_pLastDico = nullptr;
  }

  // The latest live override, heading the chain of the others; null while
  // none is alive. Read with one atomic load (the plain load it compiles
  // to), as IsActive's shortcut reads it without the shared mode's lock.
  ZYNEscVariableOverride* LatestOverride() const {
    return __atomic_load_n(&m_pLatestOverride, __ATOMIC_RELAXED);
  }
  // The head itself, for walking and unlinking the chain; each change of it
  // is one atomic store (see LatestOverride).
  ZYNEscVariableOverride*& LatestOverrideLink() { return m_pLatestOverride; }

 private:
  // The fields IsActive's cached path reads first, together in one line.
  ZYNEscVariableOverride* m_pLatestOverride = nullptr;
  struct_EscVariableDico* m_pRecentDicos[2] = {nullptr, nullptr};
  struct_EscVariableDico* m_pLastDico = nullptr;
  ZYNEscNameIndex* m_pDicoIndex = nullptr;
  ZYNEscNameIndex* m_pRecordVarIndex = nullptr;
};

namespace zyn::variables {

// The one instance, the library's own (hidden from other modules).
extern constinit ZYNEscLookupState g_LookupState
    __attribute__((visibility("hidden")));

}  // namespace zyn::variables

// The same instance for the tests of the library's internals, which cannot
// reach a hidden name from their own module. O(1).
ExportedByZYNEscSystemItf ZYNEscLookupState& ZYNEscLookupStateForTests();
