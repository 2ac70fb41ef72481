#!/usr/bin/env python3
"""Prints the ratio table of one zynesc_bench run from its JSON output.

Every ratio compares two benchmarks of the same run, on the median CPU time
of their repetitions (the mean when the run had no repetitions). Usage:
zynesc_bench_ratios.py RESULTS.json
"""
import json
import os
import sys


def load_times(path):
    with open(path, encoding="utf-8") as stream:
        data = json.load(stream)
    means, medians = {}, {}
    for entry in data.get("benchmarks", []):
        if entry.get("error_occurred"):
            raise SystemExit(f"{entry['name']}: {entry.get('error_message')}")
        name = entry.get("run_name", entry["name"])
        kind = entry.get("aggregate_name")
        if kind == "median":
            medians[name] = entry["cpu_time"]
        elif kind in (None, "", "mean"):
            means.setdefault(name, []).append(entry["cpu_time"])
    times = {name: sum(v) / len(v) for name, v in means.items()}
    times.update(medians)
    return times, data.get("context", {})


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    times, context = load_times(sys.argv[1])

    def t(name):
        if name not in times:
            raise SystemExit(f"missing benchmark {name} in {sys.argv[1]}")
        return times[name]

    def per(name, n):
        return t(name) / n

    # (what, ratio, goal or None, how the goal reads)
    rows = [
        ("IsActiveCached/100000 / IsActiveCached/10",
         t("BM_IsActiveCached/100000") / t("BM_IsActiveCached/10"), 1.5),
        ("IsActiveCached/100000 / UnorderedMapLookup/100000",
         t("BM_IsActiveCached/100000") / t("BM_UnorderedMapLookup/100000"),
         3.0),
        ("UnorderedMapLookup/100000 / UnorderedMapLookup/10 (reference)",
         t("BM_UnorderedMapLookup/100000") / t("BM_UnorderedMapLookup/10"),
         None),
    ]
    for n in (16, 1024, 65536):
        rows.append((f"ObserverAppend/{n} / VectorAppend/{n}",
                     t(f"BM_ObserverAppend/{n}") / t(f"BM_VectorAppend/{n}"),
                     1.5))
    for n in (16, 1024, 65536):
        rows.append((f"ObserverQuickSort/{n} / StdSort/{n}",
                     t(f"BM_ObserverQuickSort/{n}") / t(f"BM_StdSort/{n}"),
                     1.3))
    rows.append(("ObserverQuickSort/65536 / StdSortPointers/65536",
                 t("BM_ObserverQuickSort/65536")
                 / t("BM_StdSortPointers/65536"), 1.0))
    # Locate asks every element for its implementation pointer, std::find
    # compares words: reported, not held to it.
    for floor in ("StdFind", "FindByImplementation"):
        rows.append((f"ObserverLocate/65536 / {floor}/65536 (reference)",
                     t("BM_ObserverLocate/65536") / t(f"BM_{floor}/65536"),
                     None))
    rows.append(("ObserverInsertRemove/65536 / VectorInsertErase/65536"
                 " (reference)",
                 t("BM_ObserverInsertRemove/65536")
                 / t("BM_VectorInsertErase/65536"), None))
    for op in ("ObserverRemoveDuplicates", "ObserverIntersection"):
        rows.append((f"{op}: per element, 65536 / 1024",
                     per(f"BM_{op}/65536", 65536) / per(f"BM_{op}/1024", 1024),
                     4.0))
    rows.append(("ObserverRemoveDuplicates/65536 / HashDedupBaseline/65536"
                 " (reference)",
                 t("BM_ObserverRemoveDuplicates/65536")
                 / t("BM_HashDedupBaseline/65536"), None))
    for op in ("GetOcc", "TruncateComplete"):
        for d in (16, 64):
            rows.append((f"{op}: per level, depth {d} / depth 4",
                         per(f"BM_{op}/{d}", d) / per(f"BM_{op}/4", 4), 2.0))
    for n in (1000, 100000):
        rows.append((f"IsActiveCachedWithOverrideElsewhere/{n} / "
                     f"IsActiveCachedWithoutOverride/{n}",
                     t(f"BM_IsActiveCachedWithOverrideElsewhere/{n}")
                     / t(f"BM_IsActiveCachedWithoutOverride/{n}"), 1.5))
    rows.append(("IsActiveOverridden/1000 / IsActiveCachedWithoutOverride/1000"
                 " (reference)",
                 t("BM_IsActiveOverridden/1000")
                 / t("BM_IsActiveCachedWithoutOverride/1000"), None))
    rows.append(("IsActiveFirstDecision/100000 / IsActiveFirstDecision/10"
                 " (reference)",
                 t("BM_IsActiveFirstDecision/100000")
                 / t("BM_IsActiveFirstDecision/10"), None))

    rows.append(("JsonDictionaryLoad/100000 / JsonParseFloor/100000",
                 t("BM_JsonDictionaryLoad/100000")
                 / t("BM_JsonParseFloor/100000"), 1.0))
    rows.append(("JsonDictionaryLoad: per variable, 100000 / 1000",
                 per("BM_JsonDictionaryLoad/100000", 100000)
                 / per("BM_JsonDictionaryLoad/1000", 1000), 1.3))
    # Written by scripts/bench.sh beside the results: peak resident sizes.
    peak_path = os.path.join(os.path.dirname(sys.argv[1]),
                             "zynesc_json_peak.json")
    if os.path.exists(peak_path):
        with open(peak_path, encoding="utf-8") as stream:
            peak = json.load(stream)
        rows.append(("JSON peak memory, 100000: load / parse only",
                     peak["load_kib"] / peak["parse_kib"], 1.0))

    # What nproc prints: the processors this process may run on.
    cores = len(os.sched_getaffinity(0))
    print(f"\nRatios of one run (median CPU time), nproc = {cores}, "
          f"{context.get('num_cpus', '?')} CPUs at "
          f"{context.get('mhz_per_cpu', '?')} MHz:\n")
    width = max(len(row[0]) for row in rows)
    print(f"| {'ratio'.ljust(width)} | measured | goal   | met |")
    print(f"| {'-' * width} | -------- | ------ | --- |")
    missed = 0
    for what, ratio, goal in rows:
        if goal is None:
            goal_text, met = "-", "-"
        else:
            goal_text, met = f"<= {goal:g}", "yes" if ratio <= goal else "NO"
            missed += ratio > goal
        print(f"| {what.ljust(width)} | {ratio:8.2f} | {goal_text:6} | {met:3} |")
    print(f"\n{missed} goal(s) not met." if missed else "\nEvery goal met.")


if __name__ == "__main__":
    main()
