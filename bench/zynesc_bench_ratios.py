#!/usr/bin/env python3
"""Prints the ratio table of one zynesc_bench run from its JSON output and,
with --page, writes the performance page around it.

Every ratio compares two benchmarks of the same run, on the median time of
their repetitions (the mean when the run had no repetitions): CPU time, or
the measured time of benchmarks that time themselves (/manual_time).
Usage: zynesc_bench_ratios.py RESULTS.json [--page PAGE.md]
"""
import json
import re
import os
import sys

# One row per ratio: (figure, floor or peer, goal). A figure or floor is a
# benchmark name, or (name, n) for its time per element (divided by n). The
# goal is the largest ratio that meets it; None makes a reference row.
# Extend the table by one line.
SIZES = [10, 1000, 100000, 1000000]
THREADS = [1, 2, 4, 8, 14]
ROWS = [
    # A decided variable asked again, beside the map a C++ developer would
    # pick and beside std::unordered_map.
    # The goals are the ratios of the page before the handles came, plus
    # 3 %: keeping the decisions in their own words must not slow it.
    *[(f"BM_IsActiveCached/{n}", f"BM_AbslFlatHashMapLookup/{n}",
       round(before * 1.03, 2))
      for n, before in zip(SIZES, (0.81, 0.78, 0.95, 0.91))],
    *[(f"BM_IsActiveCached/{n}", f"BM_UnorderedMapLookup/{n}", 0.7)
      for n in SIZES[1:]],
    ("BM_IsActiveCached/100000", "BM_UnorderedMapLookup/100000", 0.6),
    ("BM_IsActiveCached/10", "BM_UnorderedMapLookup/10", None),
    # Each call naming the other of two dictionaries.
    *[(f"BM_IsActiveSwitchingDictionaries/{n}", f"BM_IsActiveCached/{n}",
       1.3) for n in SIZES],
    # A first decision, beside inserting the same statuses into an absl map
    # after the same settings were read, and beside its floor.
    *[(f"BM_IsActiveFirstDecision/{n}", f"BM_AbslFlatHashMapInsert/{n}", 1.3)
      for n in SIZES],
    *[(f"BM_IsActiveFirstDecision/{n}", f"BM_FirstDecisionFloor/{n}", 2.0)
      for n in SIZES],
    ("BM_ResetVariable/100000", "BM_ResetVariable/10", 1.2),
    # References: a reset and the decision taken again beside the memory
    # they touch without the library, and that floor's own growth.
    *[(f"BM_ResetVariable/{n}", f"BM_ResetVariableFloor/{n}", None)
      for n in (10, 1000, 100000)],
    ("BM_ResetVariableFloor/100000", "BM_ResetVariableFloor/10", None),
    # Handles: one decided handle asked again beside a bool absl flag; N of
    # them in a random order beside caller-held pointers to decision words
    # and beside the by-name call; a handle's first ask of a decided
    # variable beside the by-name call.
    ("BM_HandleIsActive", "BM_AbslGetFlag", 1.0),
    *[(f"BM_HandlesIsActive/{n}", f"BM_HandleFloor/{n}", 1.2) for n in SIZES],
    *[(f"BM_HandlesIsActive/{n}", f"BM_IsActiveCached/{n}", 0.1)
      for n in SIZES[1:]],
    *[(f"BM_HandleFirstAsk/{n}", f"BM_IsActiveCached/{n}", 1.1)
      for n in SIZES],
    # References: the one-probe floor, and the dictionary's index alone,
    # inlined: what the cached path costs beyond it is the call into the
    # library and its checks.
    *[(f"BM_IsActiveCached/{n}", f"BM_LookupLimit/{n}", None) for n in SIZES],
    *[(f"BM_NameIndexFind/{n}", f"BM_LookupLimit/{n}", None) for n in SIZES],
    *[(f"BM_IsActiveCached/{n}", f"BM_NameIndexFind/{n}", None)
      for n in SIZES],
    ("BM_AbslFlatHashMapLookup/100000", "BM_AbslFlatHashMapLookup/10", None),
    ("BM_ObserverAppend/16", "BM_VectorAppend/16", 1.5),
    ("BM_ObserverAppend/1024", "BM_VectorAppend/1024", 1.5),
    ("BM_ObserverAppend/65536", "BM_VectorAppend/65536", 1.5),
    ("BM_ObserverQuickSort/16", "BM_StdSort/16", 1.3),
    ("BM_ObserverQuickSort/1024", "BM_StdSort/1024", 1.3),
    ("BM_ObserverQuickSort/65536", "BM_StdSort/65536", 1.3),
    ("BM_ObserverQuickSort/65536", "BM_StdSortPointers/65536", 1.0),
    # Locate asks every element for its implementation pointer, std::find
    # compares words: reported, not held to it.
    ("BM_ObserverLocate/65536", "BM_StdFind/65536", None),
    ("BM_ObserverLocate/65536", "BM_FindByImplementation/65536", None),
    ("BM_ObserverInsertRemove/65536", "BM_VectorInsertErase/65536", None),
    (("BM_ObserverRemoveDuplicates/65536", 65536),
     ("BM_ObserverRemoveDuplicates/1024", 1024), 4.0),
    (("BM_ObserverIntersection/65536", 65536),
     ("BM_ObserverIntersection/1024", 1024), 4.0),
    ("BM_ObserverRemoveDuplicates/65536", "BM_HashDedupBaseline/65536", None),
    (("BM_GetOcc/16", 16), ("BM_GetOcc/4", 4), 2.0),
    (("BM_GetOcc/64", 64), ("BM_GetOcc/4", 4), 2.0),
    (("BM_TruncateComplete/16", 16), ("BM_TruncateComplete/4", 4), 2.0),
    (("BM_TruncateComplete/64", 64), ("BM_TruncateComplete/4", 4), 2.0),
    ("BM_IsActiveCachedWithOverrideElsewhere/1000",
     "BM_IsActiveCachedWithoutOverride/1000", 1.5),
    ("BM_IsActiveCachedWithOverrideElsewhere/100000",
     "BM_IsActiveCachedWithoutOverride/100000", 1.5),
    ("BM_IsActiveOverridden/1000", "BM_IsActiveCachedWithoutOverride/1000",
     None),
    ("BM_JsonDictionaryLoad/100000", "BM_JsonParseFloor/100000", 1.0),
    # A script of is-active lines through zynesc's loop, beside a getline
    # loop calling IsActive.
    *[(f"BM_ZynescScript/{n}", f"BM_ScriptLoopFloor/{n}", 1.5)
      for n in (10, 1000, 100000)],
    (("BM_JsonDictionaryLoad/100000", 100000),
     ("BM_JsonDictionaryLoad/1000", 1000), 1.3),
    # The campaign log keeps nothing on a decision path: the cached
    # decision with the log on beside the same with it off.
    ("BM_IsActiveCachedWithCampaignLog/10",
     "BM_IsActiveCachedWithoutCampaignLog/10", None),
    ("BM_IsActiveCachedWithCampaignLog/1000",
     "BM_IsActiveCachedWithoutCampaignLog/1000", None),
    ("BM_IsActiveCachedWithCampaignLog/100000",
     "BM_IsActiveCachedWithoutCampaignLog/100000", None),
    ("BM_CoverageOfLogs/1000", "BM_JsonLinesParseFloor/1000", 2.0),
    # The record: a store against the append it makes, per store, and the
    # replay of 5,000,000 names against the map the levels used to be in.
    *[(f"BM_RecordStore/{k}", f"BM_AppendFdatasync/{k}", 1.5)
      for k in (10, 1000, 10000)],
    (("BM_RecordStore/10000", 10000), ("BM_RecordStore/1000", 1000), 1.2),
    *[(f"BM_RecordStoreSyncEnd/{k}", f"BM_AppendNoSync/{k}", 3.0)
      for k in (10, 1000, 10000)],
    ("BM_RecordReplay/5000000", "BM_RecordReadMap/5000000", 1.0),
    ("BM_RecordReplay/5000000", "BM_RecordReadFloor/5000000", None),
    ("BM_RecordReplayStoreOrder/5000000", "BM_RecordReadMap/5000000", None),
    # Duplicate keys nested deep, in a file as large as the floor's: the
    # faults past the first 20 are only counted.
    ("BM_JsonNestedDuplicates/1000", "BM_JsonParseFloor/1000", 2.0),
    ("BM_JsonNestedDuplicates/10000", "BM_JsonParseFloor/10000", 2.0),
    ("BM_JsonNestedDuplicates/100000", "BM_JsonParseFloor/100000", 2.0),
    # Reads from many threads at once: the lock a C++ developer reaches for
    # first, beside the machine's ceiling at the same thread count.
    *[(f"BM_SharedMutexMapLookup/threads:{t}",
       f"BM_UnsyncedTableLookup/threads:{t}", None) for t in THREADS],
    # The shared mode: a decided variable read by T threads at once keeps
    # 0.9 of the ceiling's rate, 25 times the shared_mutex map's at 14
    # threads, and costs one thread at most 1.05 times the default mode;
    # one thread resetting and deciding anew leaves the others 0.8 of their
    # rate; every thread doing so, 10 times the map's with the same writes.
    *[(f"BM_SharedIsActiveCached/threads:{t}",
       f"BM_UnsyncedTableLookup/threads:{t}", 1.11) for t in THREADS],
    ("BM_SharedIsActiveCached/threads:14",
     "BM_SharedMutexMapLookup/threads:14", 0.04),
    ("BM_SharedIsActiveCached/threads:1", "BM_IsActiveCached/1000", 1.05),
    *[(f"BM_SharedIsActiveOneWriter/threads:{t}",
       f"BM_SharedIsActiveCached/threads:{t}", 1.25) for t in THREADS[1:]],
    # Handles read by T threads at once, beside one thread's handles in the
    # default mode.
    *[(f"BM_SharedHandlesIsActive/threads:{t}", "BM_HandlesIsActive/1000",
       1.1 if t == 1 else None) for t in THREADS],
    # The single thread's cost of the library's cached call, beside the
    # ceiling's table: what the shared figures share with the default mode.
    ("BM_IsActiveCached/1000", "BM_UnsyncedTableLookup/threads:1", None),
    ("BM_SharedIsActiveAllWriting/threads:14",
     "BM_SharedMutexMapWriting/threads:14", 0.1),
    *[(f"BM_SharedIsActiveAllWriting/threads:{t}",
       f"BM_SharedMutexMapWriting/threads:{t}", None) for t in THREADS[:-1]],
    # Peak resident sizes (KiB) that scripts/bench.sh writes beside the
    # results; the memory rows are left out when that file is absent.
    ("json_peak_load_kib", "json_peak_parse_kib", 1.0),
    # Bytes per variable of a process holding a dictionary of 1,000,000
    # variables, beside one holding the same names in an absl map.
    ("dico_peak_bytes_per_variable", "absl_peak_bytes_per_variable", 1.5),
    ("dico_resident_bytes_per_variable", "absl_resident_bytes_per_variable",
     1.2),
]

PAGE_HEAD = """# Performance

Written by `scripts/bench.sh` from one run of `zynesc_bench` (the `release`
preset; 5 repetitions of each benchmark, randomly interleaved, 0.2 s each).
Every figure is a ratio of two benchmarks of that same run, each beside its
floor or peer; the median time of the repetitions counts (in ns; the memory
rows in KiB or bytes per variable). Run it again with:

```
scripts/bench.sh                      # arguments go to zynesc_bench
```

## What is measured

Variables (`bench/ZYNVariablesBench.cpp`), N = 10, 1000, 100000 and
1000000. Each bench dictionary holds N variables whose names mix lengths of
8 to 40 bytes, half of them longer than the name index keeps inline, and
half of them active by the level; every benchmark asks them in a seeded
random order, from copies of the names made in that order.

- `BM_IsActiveCached/N`: a decided variable asked again. Peers:
  `BM_AbslFlatHashMapLookup/N`, Abseil's `absl::flat_hash_map<std::string,
  unsigned char>` (Debian's `libabsl-dev`) found by a string view of the
  same names in the same order (Debian's Abseil has its own string view,
  built from the name's bytes at no cost), and `BM_UnorderedMapLookup/N`,
  `std::unordered_map<std::string, unsigned char>::find` of the same.
  References: `BM_LookupLimit/N`, one hash of the name, one probe into a
  flat table of N 64-byte slots, one `memcmp` (the names whose slot an
  earlier name took are left out, so every lookup is one probe); and
  `BM_NameIndexFind/N`, the same names found in a name index of the kind a
  dictionary keeps, inlined in the benchmark's loop (no call into the
  library), which splits the cached path's cost between the index and the
  call around it.
- `BM_IsActiveSwitchingDictionaries/N`: the same, each call naming the
  other of two dictionaries of N / 2 variables, asked in orders of their
  own, so that the calls reach as many variables (and as much memory) as
  `BM_IsActiveCached/N`: what differs is the switch.
- `BM_IsActiveFirstDecision/N`: one iteration is a batch deciding each name
  of the floor's table once, on a dictionary that has decided nothing yet
  (`ResetAllVariables` after each batch, outside the timing). Peer
  `BM_AbslFlatHashMapInsert/N`: the same batch of names, each one's status
  worked out from the same settings and inserted into an
  `absl::flat_hash_map` reserved for the batch (made and freed outside the
  timing); its levels come from a vector in the batch's order. Floor
  `BM_FirstDecisionFloor/N`: the same batch applying the same rules without
  a cache: one hash and one slot give the level, the same settings are read
  (the name; when active, the name with "_Deactivated" and with "NO_"),
  nothing is allocated.
- `BM_ResetVariable/N`: every variable decided; each iteration forgets one
  at a random place among the decisions (`ResetVariable`), then decides it
  again. Compared with the same at N = 10, and with its floor
  `BM_ResetVariableFloor/N`: the same names in the same order, each found
  in a name index of the kind a dictionary keeps, the decision word of its
  position (among N side by side) read and cleared, the same settings read
  as a decision reads, and the word written again, with no call into the
  library: what a by-name reset and decision must touch in this layout.

Handles (`bench/ZYNHandleBench.cpp`), on the same names and orders:

- `BM_HandleIsActive`: one decided `ZYNEscVariableHandle` asked again.
  Peer: `BM_AbslGetFlag`, `absl::GetFlag` of a bool `ABSL_FLAG`.
- `BM_HandlesIsActive/N`: N decided handles, kept in a vector in a random
  order, each asked in turn. Floor: `BM_HandleFloor/N`, N decision words
  side by side, written as the library writes them, read through
  caller-held pointers in the same order, each checked for "decided" by the
  handle's own check with an out-of-line slow path, in the same loop; and
  the by-name call, `BM_IsActiveCached/N`.
- `BM_HandleFirstAsk/N`: a fresh copy of a handle never asked, on a
  variable decided already, asked once: its first ask goes through the
  library. Compared with `BM_IsActiveCached/N`.

Memory (`zynesc_json_peak`, run by `scripts/bench.sh`): a process whose
variables system loads a JSON dictionary of 1,000,000 variables (written as
below) as a program's first call naming it does, beside a process of the
same program that reads the same file a line at a time and inserts each
name into an `absl::flat_hash_map<std::string, uint8_t>` (no `reserve`: a
reader does not know the count beforehand). Each reports its peak resident
size (`ru_maxrss`) and its resident size once loaded, in bytes per variable.

Test overrides (`bench/ZYNOverrideBench.cpp`):
`BM_IsActiveCachedWithoutOverride/N` and
`BM_IsActiveCachedWithOverrideElsewhere/N` ask every decided variable in a
seeded random order, the second while an override of another variable of
the same dictionary lives; `BM_IsActiveOverridden/1000` asks the overridden
variable itself.

Observer list (`bench/ZYNObserverListBench.cpp`), N = 16, 1024, 65536:
`BM_ObserverAppend/N`, `BM_ObserverQuickSort/N`,
`BM_ObserverRemoveDuplicates/N`, `BM_ObserverIntersection/N` beside
`BM_VectorAppend/N` (`push_back` of the same handles), `BM_StdSort/N`
(`std::sort` of the same handles from the same shuffled start, the same
comparison called through a pointer) and `BM_HashDedupBaseline/N` (a
`std::vector` copy deduplicated through a `std::unordered_set` of the
implementation pointers). The intersection takes two lists of N sharing
N/2. `BM_StdSortPointers/N`: `std::sort` of the raw pointers of the same
start under the same comparison, the floor of the list's sort.
`BM_ObserverLocate/N`: `Locate` of one of the list's handles drawn in a
seeded random order, beside `BM_FindByImplementation/N` (`std::find_if`
asking each element its implementation pointer, as `Locate` must) and
`BM_StdFind/N` (`std::find` of the raw pointer). `BM_ObserverInsertRemove/N`:
`InsertAt` at a random position, then `RemovePosition` at another, the size
staying N, beside `BM_VectorInsertErase/N` (`std::vector` `insert` and
`erase` of the same handles at the same positions).

Campaign log and coverage (`bench/ZYNCampaignLogBench.cpp`):
`BM_IsActiveCachedWithCampaignLog/N` asks every decided variable in a seeded
random order while the campaign log is on (as `ZYN_DECISION_LOG` read at
load turns it on), beside `BM_IsActiveCachedWithoutCampaignLog/N`, the same
loop with it off. `BM_CoverageOfLogs/1000`: what `zynesc coverage
--by-label --baseline` does with 1,000 logs of one labelled run each (a test
name drawn from 200; 4 dictionaries of 250 decisions, names of 8 to 40 bytes
drawn from 400 per dictionary in a random order, random statuses and
reasons) against a baseline of 1,000 more, read from memory: every line of
both read, both reports sorted and compared, the text lines made with the
labels; beside `BM_JsonLinesParseFloor/1000`, each line of the same logs of
both campaigns parsed by nlohmann and nothing else.

JSON dictionaries (`bench/ZYNJsonDictionaryBench.cpp`):
`BM_JsonDictionaryLoad/N` creates a dictionary from its file on disk
through the platform and gives its records back; floor
`BM_JsonParseFloor/N` reads and parses the same file into a `nlohmann::json`
tree, nothing else. The file is written as test engineers write them (one
entry a line, names in a seeded random order, 60-character annotations, a
global on one entry in four). `scripts/bench.sh` also measures the peak
memory (`ru_maxrss`) of a process that loads the 100000-variable dictionary
against one that only parses its file (`zynesc_json_peak`).
`BM_JsonNestedDuplicates/N` checks, as `zynesc check` does, a file as large
as that of N variables made of duplicate keys nested deep
(`{"x":{"a":0,"a":{...}}}`), whose faults past the first 20 are only
counted, beside the same floor.

Record (`bench/ZYNRecordBench.cpp`), on the machine's disk under `TMPDIR`:
`BM_RecordStore/K` times K stores of distinct names (8 to 40 bytes, a
seeded random order) into a fresh capture (its start and end untimed),
beside `BM_AppendFdatasync/K`, one `write` and one `fdatasync` per line of
the same text into a fresh file; `BM_RecordStoreSyncEnd/K` the same with
`ZYN_RECORD_SYNC=end`, beside `BM_AppendNoSync/K`. `BM_RecordReplay/5000000`
reads a sorted record of 5,000,000 names (about 85 MB) into the replay's
index, beside reading its text alone (`BM_RecordReadFloor`) and reading it
into the `std::map` of the levels (`BM_RecordReadMap`, record-diff's
reader); `BM_RecordReplayStoreOrder` reads the same lines in the order of
the stores, as a killed capture leaves them.

zynesc scripts (`bench/ZYNEscScriptBench.cpp`), N = 10, 1000, 100000:
`BM_ZynescScript/N` runs a script of 20,000 `is-active` lines on a bench
dictionary of N variables (names in a seeded random order, every decision
cached beforehand) through zynesc's own command loop, read from a file and
answered into a file; floor `BM_ScriptLoopFloor/N` reads the same lines
with `getline`, splits them, calls `IsActive` and writes the same
`=> STATUS` lines with `fprintf`.

Threads (`bench/ZYNSharedModeBench.cpp`), T = 1, 2, 4, 8, 14 threads at
once, 1,000 names of the bench dictionaries' kind, each thread asking them
in a seeded random order of its own; each figure is the time per
lookup of the T threads together (wall clock, all threads' lookups
counted: a thread's own time per lookup is T times it), so that at one T
the ratio of two figures is the inverse ratio of their rates per thread.
`BM_UnsyncedTableLookup/threads:T`: the names in an
open-addressing table of the benchmark's own, which no thread writes,
asked through a call that takes the name as `IsActive` does (kept out of
line): the machine's ceiling at T threads, beside which a figure shows what
sharing costs rather than the call. `BM_SharedMutexMapLookup/threads:T`: the
same names in an `absl::flat_hash_map` behind a `std::shared_mutex`, each
lookup under a shared lock; `BM_SharedMutexMapWriting/threads:T` the same,
every thread erasing the name under the exclusive lock and inserting it
again under it at 1 % of its lookups. In a process of its own that chose
the shared mode (`ZYN_VARIABLES_THREADS=shared`), with those peers:
`BM_SharedIsActiveCached/threads:T` asks a bench dictionary of 1,000
variables, every one decided before timing, by name;
`BM_SharedIsActiveOneWriter/threads:T` the same while the first thread also
resets the variable it asks at 1 % of its asks (`ResetVariable`, then the
ask decides it anew); `BM_SharedIsActiveAllWriting/threads:T` every thread
doing so; `BM_SharedHandlesIsActive/threads:T` 1,000 decided handles of a
bench dictionary, shared by every thread, each thread asking them in its own
random order. `BM_SharedIsActiveCached/threads:1` is also set beside
`BM_IsActiveCached/1000` of the default mode's process, and
`BM_SharedHandlesIsActive/threads:1` beside `BM_HandlesIsActive/1000`.

Descriptor wrapper (`bench/ZYNVODWrapperBench.cpp`): `BM_GetOcc/D` and
`BM_TruncateComplete/D`, D = 4, 16, 64, on a spine of depth D whose every
level has 8 children, resolved along the deepest path and truncated below
the occurrence halfway down, then completed; a per-level cost within twice
the cost at depth 4 reads as linear (a quadratic walk would give 4 and 16).
"""


NS_PER = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


# Why the variables' figures stand where they do; true of the code, whatever
# the run (the figures themselves are in the table).
PAGE_NOTES = """## Where the time goes

- A decided variable: a call into the library, one load saying that no
  test override is alive, two dictionaries found lately compared in turn
  by their own names (a run of calls on one dictionary, or alternating
  between two, skips the index of dictionaries and copies no name; a name
  of up to 32 bytes compares in at most four word reads), one hash of the
  variable's name, and one 32-byte slot of the dictionary's own index (an
  open-addressing table at most half full, linear probing, on huge pages
  from 2 MiB on, so that a slot read at random costs no walk of the page
  tables). The
  slot holds 32 bits of the hash, the variable's position and profile, and
  a name of up to 22 bytes; the variable's decision state, a 16-bit word
  (decided or not, and the status), lies in the dictionary's array of such
  words by position, read right after the slot: two bytes a variable, so
  the array stays in cache at sizes where the slots do not. The decision
  itself is out of line, so the cached path stays small. A longer name's
  slot holds the address of its text, packed with the other long names of
  the dictionary: one more dependent load. An absl map reads a control
  byte, then its slot, then (for a name past 15 bytes) the name's heap
  text.
- A handle keeps the address of its variable's state word after its first
  ask: a decided handle is one load of that word, one test of its top bit
  (its sign) and one predicted branch, inline; the same words side by side
  are what the floor reads, but a handle is 24 bytes (its two names and the
  address) where the floor holds 8-byte pointers, so N handles stream three
  times as many bytes. Before its first ask a handle reads one of an array
  of never-decided words, the one its names' lengths chose when it was made
  (at compile time for a constant-initialised handle), so its first ask of a
  decided variable is the cached path with nothing measured (the dictionary
  compared, the slot found), then the address kept.
- A first decision finds its variable in the same slot that says it is
  undecided: the level and the rest of what the rules need are in the
  slot, the table of variables is read only for a variable with global
  variables, and the same settings are read as by its floor (the two
  deactivation names joined on the stack). What the floor does not do is
  keep the decision: the status written into the variable's state word,
  and its reason and its place in the order of decisions into the
  record of its position (12 bytes a variable, made for every position at
  the dictionary's first decision); no name is copied, so a decision
  allocates nothing. An insert of a new key into a reserved absl map reads
  only its control bytes (one byte per slot) before writing the slot, where
  a decision must read the variable's slot (and a long name's text) to find
  it: from 100000 variables on that slot is a wait for memory that the
  insert does not have.
- A reset finds the slot as a decision does, clears the state word and
  unlinks the position's record from the order of decisions: the same few
  writes wherever the decision stands and whatever the dictionary's size.
  A reset of a dictionary walks its decisions alone.
- Memory: a loaded dictionary keeps one block per variable in a text arena
  (its level, sub-level, name and global variables; about 16 bytes plus its
  texts), one pointer per variable, the index (two 32-byte slots per
  variable at most, whose long names point into an arena of long names) and
  a 2-byte decision state per variable. The info records the dictionary
  component hands over are read into the blocks and deleted one by one
  while the index is built, the component is released first (but while
  capturing, whose check asks it for its forbidden settings), and the
  freed pages are given back to the system. The peak is set before that:
  the component's reading of its file, then every record it hands over at
  once (one `GetVariablesInfo` call) while its own data, which they are
  copied from, still live.
"""


def _override_reason(times):
    return ("while an override lives, each call leaves the cached path for "
            "an out-of-line one (one more call) that walks the overrides, "
            "comparing each one's names, before the same probe; at 100000 "
            "both sides wait for memory, so the ratio moves with the "
            "machine's load from run to run")


# Why an unmet goal is not met, by (figure, floor) row: a function of the
# run's times giving one sentence. Only the rows of this run that miss their
# goal are listed on the page.
def _cached_reason(peer_name, n):
    def reason(times):
        cached = times.get(f"BM_IsActiveCached/{n}", 0)
        index = times.get(f"BM_NameIndexFind/{n}", 0)
        peer = times.get(f"{peer_name}/{n}", 1)
        text = (f"the dictionary's index alone, inlined in the loop "
                f"(BM_NameIndexFind/{n}, {index:.1f} ns), is "
                f"{index / peer:.2f} times the peer; the call into the "
                f"shared library around it (through the PLT, its frame of "
                f"saved registers, the override and last-dictionary checks) "
                f"adds {cached - index:.1f} ns")
        if n >= 100000:
            text += (", most of it memory: through the call the processor "
                     "overlaps the waits of fewer successive lookups than "
                     "inline, and at this size each waits for L3 (the slot, "
                     "then a long name's text), so the figure moves with the "
                     "machine's load from run to run")
        return text
    return reason


def _switch_reason(n):
    def reason(times):
        switching = times.get(f"BM_IsActiveSwitchingDictionaries/{n}", 0)
        cached = times.get(f"BM_IsActiveCached/{n}", 0)
        return (f"a call on the second of the two recent dictionaries "
                f"compares the first one's name (a miss) before its own, "
                f"and writes which was found last: "
                f"{switching - cached:.1f} ns more than the cached path")
    return reason


def _first_reason(n):
    def reason(times):
        first = times.get(f"BM_IsActiveFirstDecision/{n}", 0)
        floor = times.get(f"BM_FirstDecisionFloor/{n}", 1)
        insert = times.get(f"BM_AbslFlatHashMapInsert/{n}", 1)
        text = (f"the decision is {first / floor:.2f} times its floor, "
                f"which is {floor / insert:.2f} times the insert")
        if floor / insert > 1.3:
            return text + (": an insert of a new key reads only the map's "
                           "control bytes (one byte per slot, in cache at "
                           "this size) before writing, where a decision "
                           "must wait for the variable's slot to find it")
        return text + (": beyond its floor, whose 64-byte slots hold every "
                       "name, a decision reads a long name's text after "
                       "the slot and keeps the decision (the slot written, "
                       "the log appended); at this size each of those "
                       "waits for L3, and the figure moves with the "
                       "machine's load from run to run")
    return reason


def _script_reason(n):
    def reason(times):
        script = times.get(f"BM_ZynescScript/{n}", 0)
        floor = times.get(f"BM_ScriptLoopFloor/{n}", 0)
        return (f"zynesc's loop takes {(script - floor) / 20000:.0f} ns a "
                f"line more than the floor (its command table, the checks "
                f"of each word, its output buffer); at this size both loops "
                f"wait for the index's slots and long names, which moves "
                f"the ratio with the machine's load from run to run")
    return reason


def _reset_reason(times):
    reset = times.get("BM_ResetVariable/100000", 0)
    floor = times.get("BM_ResetVariableFloor/100000", 1)
    small = times.get("BM_ResetVariableFloor/10", 1)
    return (f"the floor of the same memory grows {floor / small:.2f} times "
            f"from 10 to 100000: at 100000 the reset waits for the "
            f"variable's slot, and for a long name's text after it, and for "
            f"its state word, where at 10 every table is in L1 and the time "
            f"is the settings read by the decision; the library adds "
            f"{reset - floor:.0f} ns to that floor, about what it adds at "
            f"10 (the calls, the dictionary found by name, the log of "
            f"decisions), and the reset itself writes the state word alone")


def _handle_flag_reason(times):
    handle = times.get("BM_HandleIsActive", 0)
    flag = times.get("BM_AbslGetFlag", 1)
    return (f"both are one load, one test and one branch in the loop; the "
            f"handle's word is reached through the address the handle holds "
            f"(a load more, from L1), absl's bool lies in the flag itself: "
            f"{handle - flag:.2f} ns apart")


def _handles_floor_reason(n):
    def reason(times):
        return ("the words read are the floor's kind, side by side by "
                "position, but a handle is 24 bytes (its two names and its "
                "word's address) where the floor holds 8-byte pointers: "
                f"{n} handles in a vector stream three times the bytes, and "
                "from 1000 on that stream, not the words, sets the pace")
    return reason


def _first_ask_reason(n):
    def reason(times):
        first = times.get(f"BM_HandleFirstAsk/{n}", 0)
        cached = times.get(f"BM_IsActiveCached/{n}", 0)
        return (f"the first ask measures no name (the place of the "
                f"never-decided word it starts at gives both lengths) but "
                f"reads that word inline before its call, copies the 24-byte "
                f"handle, and keeps the word's address: {first - cached:.1f} "
                f"ns more than the by-name call")
    return reason


def _peak_reason(times):
    dico = times.get("dico_peak_bytes_per_variable", 0)
    absl = times.get("absl_peak_bytes_per_variable", 1)
    return (f"the peak ({dico:.0f} bytes per variable) comes before the "
            f"variables system builds anything: the JSON module reads its "
            f"file and keeps its texts (names, 60-byte annotations), then "
            f"hands every record over in one GetVariablesInfo call while "
            f"its own data, which the records are copied from, still live; "
            f"one record of this file alone takes about 244 bytes of the "
            f"heap (the 104-byte record, its name and its annotation), "
            f"above 1.5 x {absl:.0f} = {1.5 * absl:.0f} bytes, so no layout "
            f"of the library's own data can meet the goal while the record "
            f"type and the one-call hand-over stay as they are")


def _resident_reason(times):
    return ("what stays is the index (two 32-byte slots per variable at "
            "most), the table's blocks and one pointer per variable")


def _shared_ceiling_reason(times):
    ratios = [times[f"BM_SharedIsActiveCached/threads:{t}"] /
              times[f"BM_UnsyncedTableLookup/threads:{t}"] for t in THREADS]
    return (f"from 1 to 14 threads the ratio stays within {min(ratios):.2f} "
            f"to {max(ratios):.2f}: the shared reads scale as the table "
            "does; what they miss at every count is one thread's cost of a "
            "call into the library, whose cached read hashes the name and "
            "finds it in the dictionary's index past the default mode's "
            "shortcut, beside a lookup compiled into the benchmark")


def _shared_one_thread_reason(times):
    own = (times["BM_SharedIsActiveCached/threads:1"] /
           times["BM_UnsyncedTableLookup/threads:1"])
    default = (times["BM_IsActiveCached/1000"] /
               times["BM_UnsyncedTableLookup/threads:1"])
    return ("the two figures come from two processes run one after the other "
            "(the mode holds for a whole process), which the machine's load "
            f"does not reach alike: within its own process the shared figure "
            f"is {own:.2f} times the table at one thread, the default one "
            f"{default:.2f} times the table of the other process; the shared "
            "read adds, past the default mode's shortcut, the thread's own "
            "last dictionary and one acquire load (the plain load it "
            "compiles to)")


def _shared_writer_reason(times):
    return ("the writer resets and decides anew under the lock, and each "
            "reset writes a state word that 31 others share a cache line "
            "with; at 8 and 14 threads the ratio is "
            f"{times['BM_SharedIsActiveOneWriter/threads:8'] / times['BM_SharedIsActiveCached/threads:8']:.2f}"
            " and "
            f"{times['BM_SharedIsActiveOneWriter/threads:14'] / times['BM_SharedIsActiveCached/threads:14']:.2f}")


def _shared_all_writing_reason(times):
    return ("every write holds the one lock twice (the reset, then the new "
            "decision, which reads the variable's settings from the "
            "environment under it), so at many threads the lock bounds the "
            "writes, where the map's exclusive sections hold an erase or an "
            "insert alone")


UNMET_REASONS = {
    **{(f"BM_SharedIsActiveCached/threads:{t}",
        f"BM_UnsyncedTableLookup/threads:{t}"): _shared_ceiling_reason
       for t in THREADS},
    ("BM_SharedIsActiveCached/threads:1", "BM_IsActiveCached/1000"):
        _shared_one_thread_reason,
    **{(f"BM_SharedIsActiveOneWriter/threads:{t}",
        f"BM_SharedIsActiveCached/threads:{t}"): _shared_writer_reason
       for t in THREADS[1:]},
    ("BM_SharedIsActiveAllWriting/threads:14",
     "BM_SharedMutexMapWriting/threads:14"): _shared_all_writing_reason,
    **{(f"BM_IsActiveCached/{n}", f"BM_AbslFlatHashMapLookup/{n}"):
       _cached_reason("BM_AbslFlatHashMapLookup", n) for n in SIZES},
    **{(f"BM_IsActiveCached/{n}", f"BM_UnorderedMapLookup/{n}"):
       _cached_reason("BM_UnorderedMapLookup", n) for n in SIZES},
    **{(f"BM_IsActiveSwitchingDictionaries/{n}", f"BM_IsActiveCached/{n}"):
       _switch_reason(n) for n in SIZES},
    **{(f"BM_IsActiveFirstDecision/{n}", f"BM_AbslFlatHashMapInsert/{n}"):
       _first_reason(n) for n in SIZES},
    **{(f"BM_ZynescScript/{n}", f"BM_ScriptLoopFloor/{n}"): _script_reason(n)
       for n in (10, 1000, 100000)},
    ("BM_ResetVariable/100000", "BM_ResetVariable/10"): _reset_reason,
    ("BM_HandleIsActive", "BM_AbslGetFlag"): _handle_flag_reason,
    **{(f"BM_HandlesIsActive/{n}", f"BM_HandleFloor/{n}"):
       _handles_floor_reason(n) for n in SIZES},
    **{(f"BM_HandleFirstAsk/{n}", f"BM_IsActiveCached/{n}"):
       _first_ask_reason(n) for n in SIZES},
    ("BM_IsActiveCachedWithOverrideElsewhere/1000",
     "BM_IsActiveCachedWithoutOverride/1000"): _override_reason,
    ("BM_IsActiveCachedWithOverrideElsewhere/100000",
     "BM_IsActiveCachedWithoutOverride/100000"): _override_reason,
    ("dico_peak_bytes_per_variable", "absl_peak_bytes_per_variable"):
        _peak_reason,
    ("dico_resident_bytes_per_variable", "absl_resident_bytes_per_variable"):
        _resident_reason,
}


def run_times(data):
    """Median times in ns by benchmark name of one run's results."""
    means, medians = {}, {}
    for entry in data.get("benchmarks", []):
        if entry.get("error_occurred"):
            raise SystemExit(f"{entry['name']}: {entry.get('error_message')}")
        name = entry.get("run_name", entry["name"])
        # Benchmarks that time themselves, and those of many threads timed
        # by the clock, count their real time; the table names them without
        # the mark (BM_X/real_time/threads:4 is BM_X/threads:4).
        manual = name.endswith("/manual_time") or "/real_time" in name
        name = re.sub(r"/(manual|real)_time", "", name)
        # A fixed iteration count is part of the name: the table leaves it
        # out.
        name = re.sub(r"/iterations:\d+$", "", name)
        time = entry["real_time" if manual else "cpu_time"] * NS_PER.get(
            entry.get("time_unit", "ns"), 1)
        kind = entry.get("aggregate_name")
        if kind == "median":
            medians[name] = time
        elif kind in (None, "", "mean"):
            means.setdefault(name, []).append(time)
    times = {name: sum(v) / len(v) for name, v in means.items()}
    times.update(medians)
    return times


def load_times(path):
    """Median times in ns by benchmark name, and the run's context: the
    results of the run, those of its shared-mode process beside them
    (zynesc_bench_shared.json), and the memory figures beside them."""
    with open(path, encoding="utf-8") as stream:
        data = json.load(stream)
    times = run_times(data)
    shared_path = os.path.join(os.path.dirname(path), "zynesc_bench_shared.json")
    if os.path.exists(shared_path):
        with open(shared_path, encoding="utf-8") as stream:
            times.update(run_times(json.load(stream)))
    peak_path = os.path.join(os.path.dirname(path), "zynesc_json_peak.json")
    if os.path.exists(peak_path):
        with open(peak_path, encoding="utf-8") as stream:
            peak = json.load(stream)
        times["json_peak_load_kib"] = peak["load_kib"]
        times["json_peak_parse_kib"] = peak["parse_kib"]
        for side in ("dico", "absl"):
            for kind in ("peak", "resident"):
                key = f"{side}_{kind}_kib"
                if key in peak:
                    times[f"{side}_{kind}_bytes_per_variable"] = (
                        peak[key] * 1024 / peak["variables"])
    return times, data.get("context", {})


MEMORY_ROWS = ("json_peak_load_kib", "dico_peak_bytes_per_variable",
               "dico_resident_bytes_per_variable")


def describe(term):
    return term if isinstance(term, str) else f"{term[0]} per element"


def evaluate(term, times, path):
    name, count = (term, 1) if isinstance(term, str) else term
    if name not in times:
        raise SystemExit(f"missing benchmark {name} in {path}")
    return times[name] / count


def table(times, path):
    """The markdown table and the rows that miss their goal."""
    lines = ["| figure | floor or peer | figure | floor | ratio | goal | met |",
             "| --- | --- | ---: | ---: | ---: | --- | --- |"]
    missed = []
    for figure, floor, goal in ROWS:
        if figure not in times and figure in MEMORY_ROWS:
            continue
        a, b = evaluate(figure, times, path), evaluate(floor, times, path)
        ratio = a / b
        if goal is None:
            goal_text, met = "(reference)", ""
        else:
            goal_text = f"<= {goal:g}"
            met = "yes" if ratio <= goal else "NO"
            if ratio > goal:
                missed.append((figure, floor, ratio, goal))
        lines.append(f"| {describe(figure)} | {describe(floor)} | {a:.1f} "
                     f"| {b:.1f} | {ratio:.2f} | {goal_text} | {met} |")
    return lines, missed


def machine(context):
    cores = len(os.sched_getaffinity(0))
    load = context.get("load_avg") or []
    text = (f"nproc = {cores}, {context.get('num_cpus', '?')} CPUs at "
            f"{context.get('mhz_per_cpu', '?')} MHz, run of "
            f"{context.get('date', '?')}")
    if load:
        text += ", load average " + " / ".join(f"{x:.1f}" for x in load)
    noisy = bool(load) and max(load) > cores / 2
    return text, noisy


def main():
    args = sys.argv[1:]
    page = None
    if len(args) == 3 and args[1] == "--page":
        page = args[2]
    elif len(args) != 1:
        raise SystemExit(__doc__)
    times, context = load_times(args[0])
    lines, missed = table(times, args[0])
    summary = (f"{len(missed)} goal(s) not met." if missed
               else "Every goal met.")
    where, noisy = machine(context)
    print(f"\nRatios of one run (median time), {where}:\n")
    print("\n".join(lines))
    print(f"\n{summary}")
    if page is None:
        return
    text = [PAGE_HEAD, "## Figures of the last run", "",
            f"Measured on {where}. {summary}"]
    if noisy:
        text.append("")
        text.append("The machine was shared with other work during the run "
                    "(load average above half the processors): the figures "
                    "are noisy, the ratios less so, as both sides of each "
                    "ratio ran interleaved in the same run.")
    text.append("")
    text.extend(lines)
    if missed:
        text.extend(["", "## Goals not met", ""])
        for figure, floor, ratio, goal in missed:
            reason = UNMET_REASONS.get((figure, floor))
            why = reason(times) if reason else "no explanation recorded"
            text.append(f"- {describe(figure)} / {describe(floor)} = "
                        f"{ratio:.2f} (goal <= {goal:g}): {why}.")
    text.append("")
    text.append(PAGE_NOTES.rstrip("\n"))
    os.makedirs(os.path.dirname(page) or ".", exist_ok=True)
    with open(page, "w", encoding="utf-8") as stream:
        stream.write("\n".join(text) + "\n")
    print(f"Wrote {page}")


if __name__ == "__main__":
    main()
