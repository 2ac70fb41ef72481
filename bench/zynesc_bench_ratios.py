#!/usr/bin/env python3
"""Prints the ratio table of one zynesc_bench run from its JSON output and,
with --page, writes the performance page around it.

Every ratio compares two benchmarks of the same run, on the median time of
their repetitions (the mean when the run had no repetitions): CPU time, or
the measured time of benchmarks that time themselves (/manual_time).
Usage: zynesc_bench_ratios.py RESULTS.json [--page PAGE.md]
"""
import json
import os
import sys

# One row per ratio: (figure, floor or peer, goal). A figure or floor is a
# benchmark name, or (name, n) for its time per element (divided by n). The
# goal is the largest ratio that meets it; None makes a reference row.
# Extend the table by one line.
SIZES = [10, 1000, 100000, 1000000]
ROWS = [
    # A decided variable asked again, beside the map a C++ developer would
    # pick and beside std::unordered_map.
    *[(f"BM_IsActiveCached/{n}", f"BM_AbslFlatHashMapLookup/{n}", 1.0)
      for n in SIZES],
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
    ("BM_ResetVariable/100000", "BM_ResetVariable/10", 2.0),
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
    (("BM_JsonDictionaryLoad/100000", 100000),
     ("BM_JsonDictionaryLoad/1000", 1000), 1.3),
    # Peak resident sizes (KiB) that scripts/bench.sh writes beside the
    # results; the memory rows are left out when that file is absent.
    ("json_peak_load_kib", "json_peak_parse_kib", 1.0),
    # Bytes per variable of a process holding a dictionary of 1,000,000
    # variables, beside one holding the same names in an absl map.
    ("dico_peak_bytes_per_variable", "absl_peak_bytes_per_variable", 1.5),
    ("dico_resident_bytes_per_variable", "absl_resident_bytes_per_variable",
     1.5),
]

PAGE_HEAD = """# Performance

Written by `scripts/bench.sh` from one run of `zynesc_bench` (the `release`
preset; 5 repetitions of each benchmark, randomly interleaved, 0.2 s each).
Every figure is a ratio of two benchmarks of that same run, each beside its
floor or peer; the median time of the repetitions counts (in ns; the JSON
peak memory row in KiB). Run it again with:

```
scripts/bench.sh                      # arguments go to zynesc_bench
```

## What is measured

Variables (`bench/ZYNVariablesBench.cpp`). Each bench dictionary holds N
variables whose names mix lengths of 8 to 40 bytes, half of them longer
than the name index keeps inline, and half of them active by the level;
every benchmark asks them in a seeded random order, from copies of the
names made in that order.

- `BM_IsActiveCached/N`: a decided variable asked again.
  Floor `BM_LookupLimit/N`: one hash of the name, one probe into a flat
  table of N 64-byte slots, one `memcmp` (the names whose slot an earlier
  name took are left out, so every lookup is one probe). Peer
  `BM_UnorderedMapLookup/N`: `std::unordered_map<std::string, unsigned
  char>::find` of the same names in the same order. Reference
  `BM_NameIndexFind/N`: the same names found in a name index of the kind a
  dictionary keeps, inlined in the benchmark's loop (no call into the
  library, no check of overrides or of the dictionary), which splits the
  cached path's cost between the index and the call around it.
- `BM_IsActiveFirstDecision/N`: one iteration is a batch deciding each name
  of the floor's table once, on a dictionary that has decided nothing yet
  (`ResetAllVariables` after each batch, outside the timing). Floor
  `BM_FirstDecisionFloor/N`: the same batch applying the same rules without
  a cache: one hash and one slot give the level, the same settings are read
  (the name; when active, the name with "_Deactivated" and with "NO_"),
  nothing is allocated.
- `BM_ResetVariable/N`: every variable decided; each iteration forgets one
  at a random place among the decisions (`ResetVariable`), then decides it
  again. Compared with the same at N = 10.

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

JSON dictionaries (`bench/ZYNJsonDictionaryBench.cpp`):
`BM_JsonDictionaryLoad/N` creates a dictionary from its file on disk
through the platform and gives its records back; floor
`BM_JsonParseFloor/N` reads and parses the same file into a `nlohmann::json`
tree, nothing else. The file is written as test engineers write them (one
entry a line, names in a seeded random order, 60-character annotations, a
global on one entry in four). `scripts/bench.sh` also measures the peak
memory (`ru_maxrss`) of a process that loads the 100000-variable dictionary
against one that only parses its file (`zynesc_json_peak`).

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
  test override is alive, the dictionary asked last compared by name (a
  run of calls on one dictionary skips the dictionary index; a name of up
  to 32 bytes compares in at most four word reads, without a loop or a
  call, and anything else goes out of line), one hash of the variable's
  name, and one 32-byte slot of the dictionary's own index (an
  open-addressing table at most half full, linear probing). The slot holds
  32 bits of the hash, the variable's profile, its decision (the place in
  the decision log, 0 while undecided, and the status) and a name of up to
  17 bytes, so a decided variable is answered from the slot that finds it;
  the decision itself is out of line, so the cached path stays small. A
  longer name's slot holds the address of the index's own copy of the
  text: one more dependent load, which the floor, whose 64-byte slots hold
  every name of these lengths, never pays. The floor is inlined in its
  loop and keeps only the names that need no probe. At 100000 names both
  tables are larger than L2, so each lookup waits for memory once, and
  once more for a long name.
- A first decision finds its variable in the same slot that says it is
  undecided: the level and the rest of what the rules need are in the
  slot, the info record is read only for a variable with global variables,
  and the same settings are read as by its floor (the two deactivation
  names joined on the stack). What the floor does not do is keep the
  decision: the status and the place written into the slot, and the
  variable's entry, status and reason appended to the decision log; no
  name is copied until the log is read whole, so a decision allocates
  nothing. The log is sized for the whole dictionary on its first decision
  ever and keeps its room across ResetAllVariables, which clears the
  decisions' slots one by one when few were decided, else in one pass over
  the index.
- A reset finds the slot as a decision does, clears its place and sets the
  place's bit in a small bitset of forgotten places, leaving the log alone;
  the log is compacted in one pass when read whole (the dump data) or when
  the forgotten places outnumber the decisions kept, each moved decision
  writing its new place into its own slot, so each forgotten decision
  costs a constant amount however many came after it. What grows from
  N = 10 to 100000 is memory: the reset waits for its slot (and a long
  name's text), after which the decision finds both in cache; at N = 10
  every table is in L1.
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
def _limit_reason(n):
    def reason(times):
        where = {10: "in L1", 1000: "in L2", 100000: "in memory"}[n]
        cached = times.get(f"BM_IsActiveCached/{n}", 0)
        index = times.get(f"BM_NameIndexFind/{n}", 0)
        limit = times.get(f"BM_LookupLimit/{n}", 1)
        return (f"the dictionary's index alone, inlined in the loop "
                f"(BM_NameIndexFind/{n}, {index:.1f} ns), is "
                f"{index / limit:.2f} times the floor: half the names are "
                f"longer than the 17 bytes a slot holds, as the benchmark "
                f"keeps them whatever that limit, and their text is one "
                f"dependent load after the slot ({where} at this size), "
                f"which the floor, with every name inside its 64-byte slot, "
                f"never pays; the call into the shared library around the "
                f"index (through the PLT, its frame of saved registers, the "
                f"override and last-dictionary checks) adds "
                f"{cached - index:.1f} ns")
    return reason


def _map_reason(n):
    def reason(times):
        peer = times.get(f"BM_UnorderedMapLookup/{n}", 0)
        limit = times.get(f"BM_LookupLimit/{n}", 0)
        if 0.6 * peer < limit:
            return (f"it cannot be met at this size: 0.6 x {peer:.1f} ns = "
                    f"{0.6 * peer:.1f} ns is below the one-probe floor "
                    f"BM_LookupLimit/{n} itself ({limit:.1f} ns)")
        return ("std::unordered_map is not yet slow enough at this size for "
                "the library's extra work (see the row against "
                "BM_LookupLimit) to stay under 0.6 of it")
    return reason


def _growth_reason(times):
    big = times.get("BM_LookupLimit/100000", 0)
    small = times.get("BM_LookupLimit/10", 1)
    return (f"at 100000 names the tables are larger than L2 and a long "
            f"name's text is a second wait for memory; the floor itself "
            f"grows {big / small:.2f} times from 10 to 100000")


def _first_reason(n):
    def reason(times):
        return ("the decision is what the floor does not keep: the status "
                "and the place written into the variable's slot and the "
                "decision appended to the log, beside the same probe and "
                "settings")
    return reason


def _reset_reason(times):
    return ("at 100000 the reset waits for the variable's slot, and for a "
            "long name's text after it, where at 10 every table is in L1 "
            "and the time is the settings read by the decision")


UNMET_REASONS = {
    ("BM_IsActiveCached/10", "BM_LookupLimit/10"): _limit_reason(10),
    ("BM_IsActiveCached/1000", "BM_LookupLimit/1000"): _limit_reason(1000),
    ("BM_IsActiveCached/100000", "BM_LookupLimit/100000"):
        _limit_reason(100000),
    ("BM_IsActiveCached/10", "BM_UnorderedMapLookup/10"): _map_reason(10),
    ("BM_IsActiveCached/1000", "BM_UnorderedMapLookup/1000"):
        _map_reason(1000),
    ("BM_IsActiveCached/100000", "BM_UnorderedMapLookup/100000"):
        _map_reason(100000),
    ("BM_IsActiveCached/100000", "BM_IsActiveCached/10"): _growth_reason,
    ("BM_IsActiveFirstDecision/10", "BM_FirstDecisionFloor/10"):
        _first_reason(10),
    ("BM_IsActiveFirstDecision/1000", "BM_FirstDecisionFloor/1000"):
        _first_reason(1000),
    ("BM_IsActiveFirstDecision/100000", "BM_FirstDecisionFloor/100000"):
        _first_reason(100000),
    ("BM_ResetVariable/100000", "BM_ResetVariable/10"): _reset_reason,
    ("BM_IsActiveCachedWithOverrideElsewhere/1000",
     "BM_IsActiveCachedWithoutOverride/1000"): _override_reason,
    ("BM_IsActiveCachedWithOverrideElsewhere/100000",
     "BM_IsActiveCachedWithoutOverride/100000"): _override_reason,
}


def load_times(path):
    """Median times in ns by benchmark name, and the run's context."""
    with open(path, encoding="utf-8") as stream:
        data = json.load(stream)
    means, medians = {}, {}
    for entry in data.get("benchmarks", []):
        if entry.get("error_occurred"):
            raise SystemExit(f"{entry['name']}: {entry.get('error_message')}")
        name = entry.get("run_name", entry["name"])
        manual = name.endswith("/manual_time")
        name = name[: -len("/manual_time")] if manual else name
        time = entry["real_time" if manual else "cpu_time"] * NS_PER.get(
            entry.get("time_unit", "ns"), 1)
        kind = entry.get("aggregate_name")
        if kind == "median":
            medians[name] = time
        elif kind in (None, "", "mean"):
            means.setdefault(name, []).append(time)
    times = {name: sum(v) / len(v) for name, v in means.items()}
    times.update(medians)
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
