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
// acquire loads: one slot and one name comparison for the dictionary it
// found last, first checked in a per-thread shortcut.
#pragma once

#include <string_view>

struct struct_EscVariableDico;

namespace zyn::variables {

// The loaded dictionary named iDicoName, as published; null when none is.
// Takes no lock and writes only this thread's shortcut: O(1) expected, one
// comparison when the thread asks the dictionary it found last.
struct_EscVariableDico* FindPublishedDico(std::string_view iDicoName);

// Publishes the dictionaries loaded since the last call, in the order they
// were loaded. Under the shared mode's lock (or before the switch to it).
// O(1) amortised per dictionary.
void PublishLoadedDicos();

// The number of dictionaries published. For tests; O(1).
int PublishedDicoCount();

}  // namespace zyn::variables
