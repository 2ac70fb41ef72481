// The loaded dictionaries as the shared mode's readers find them without the
// lock: each published once, whole (its name and record), after it was
// loaded and before a reader can find it, and never freed before the
// process ends, so that a pointer a reader found stays valid.
//
// An open-addressing table of atomic pointers, at most half full: the
// writer (under the shared mode's lock) fills an empty slot with one
// release store, or publishes a table twice as large with one release store
// of the table's pointer; the tables it replaced stay, as readers may still
// probe them (they add up to less than the last one). A reader probes with
// acquire loads; the dictionary a thread found last is compared first, in a
// shortcut of the thread's own, so that a run of asks of one dictionary
// costs one comparison of its name. Inline: the shared mode's cached read.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ZYNEscNameText.h"

struct struct_EscVariableDico;

namespace zyn::variables {

// One published dictionary: its name and record, never changed once
// published.
struct ZYNEscPublishedDico {
  std::uint64_t _Hash;
  std::string _Name;
  struct_EscVariableDico* _pDico;
};

// A table of 2^k slots (16 at least), at most half full; never freed.
struct ZYNEscPublishedTable {
  std::size_t _Mask;
  std::atomic<const ZYNEscPublishedDico*>* _Slots;
};

extern std::atomic<const ZYNEscPublishedTable*> g_pPublishedDicos;
// The dictionary this thread found last. Initial-exec: one read relative to
// the thread pointer, the library being loaded with the program (its few
// bytes fit the room the loader keeps for a library opened later).
// Constant-initialised (constinit here too, so that a reader calls no
// thread-local initialiser).
extern constinit thread_local const ZYNEscPublishedDico* t_pLastFoundDico
    __attribute__((tls_model("initial-exec")));

// The published dictionary named iDicoName, null when none is, beyond this
// thread's shortcut. Takes no lock. O(1) expected.
const ZYNEscPublishedDico* FindPublishedDicoInTable(std::string_view iDicoName);

// The loaded dictionary named iDicoName, as published; null when none is.
// Takes no lock and writes only this thread's shortcut: one comparison when
// the thread asks the dictionary it found last, else O(1) expected.
inline struct_EscVariableDico* FindPublishedDico(std::string_view iDicoName) {
  const ZYNEscPublishedDico* pLast = t_pLastFoundDico;
  if (pLast && ZYNEscSameText(pLast->_Name, iDicoName)) [[likely]]
    return pLast->_pDico;
  const ZYNEscPublishedDico* pFound = FindPublishedDicoInTable(iDicoName);
  if (!pFound) return nullptr;
  t_pLastFoundDico = pFound;
  return pFound->_pDico;
}

// Empties the default mode's shortcut of the dictionaries found lately,
// which the shared mode neither reads nor fills (ZYNEscLoadedDicos). At the
// switch, before a second thread calls.
void ForgetRecentDicos();

// Publishes the dictionaries loaded since the last call, in the order they
// were loaded. Under the shared mode's lock (or before the switch to it).
// O(1) amortised per dictionary.
void PublishLoadedDicos();

}  // namespace zyn::variables
