#!/usr/bin/env bash
# Builds zynesc_bench in Release (the `release` preset), runs every
# benchmark beside its floor or peer in one run, prints the ratio table and
# writes it, with what each benchmark measures, to doc/performance.md.
# Arguments are passed to zynesc_bench (for instance
# --benchmark_filter=Observer, which needs no page: the ratios are then
# printed only when every benchmark of the table ran).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zynesc_bench >/dev/null

# Nothing may print or record while decisions are measured: these settings
# are read when the library loads. The sort check would double every sort.
unset TSW_ODT_IN ZYNRECORDCAPTURE ZYNESCVARIABLE_SIMULNEXTLEVEL \
      ESC_DUMP_VAR_REPORT_AT_END ZYN_COLLEC_SORT_CHECK ZYN_PLATFORM_CALL_LOG \
      ZYN_DECISION_LOG ZYN_VARIABLES_THREADS
export ZYN_SOFTWARE_LEVEL=1

results=build/release/zynesc_bench.json
# Repetitions interleaved at random, so that a slow spell of the machine
# falls on many benchmarks instead of on one side of a ratio.
build/release/bin/zynesc_bench \
  --benchmark_repetitions=5 \
  --benchmark_min_time=0.2 \
  --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$results" --benchmark_out_format=json "$@"

# The reads of many threads at once, with their peers, in a process of their
# own: the shared mode is chosen when the library loads and holds for the
# whole process, and the figures above are the default mode's.
if [ "$#" -eq 0 ]; then
  ZYN_VARIABLES_THREADS=shared build/release/bin/zynesc_bench \
    --benchmark_filter='^BM_(Shared|Unsynced)' \
    --benchmark_repetitions=5 \
    --benchmark_min_time=0.2 \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out=build/release/zynesc_bench_shared.json \
    --benchmark_out_format=json
fi

# Peak memory of a process that loads a JSON dictionary of 100,000 variables
# against one that only parses its file; and the peak and resident memory of
# a process whose variables system holds a dictionary of 1,000,000
# variables against one holding the same names in an absl map. Each is a
# process of its own; the ratio table reads the figures from beside the
# results.
cmake --build --preset release --target zynesc_json_peak >/dev/null
peak_dir=$(mktemp -d)
trap 'rm -rf "$peak_dir"' EXIT
peak=build/release/bin/zynesc_json_peak
figure() { sed -n "s/^$1 //p"; }
"$peak" write "$peak_dir/BenchJson100000.json" 100000
load_kib=$("$peak" load "$peak_dir/BenchJson100000.json" | figure peak_kib)
parse_kib=$("$peak" parse "$peak_dir/BenchJson100000.json" | figure peak_kib)
"$peak" write "$peak_dir/BenchJson1000000.json" 1000000
dico=$("$peak" dico "$peak_dir/BenchJson1000000.json")
absl=$("$peak" absl "$peak_dir/BenchJson1000000.json")
printf '{"load_kib": %s, "parse_kib": %s, "variables": 1000000,
  "dico_peak_kib": %s, "dico_resident_kib": %s,
  "absl_peak_kib": %s, "absl_resident_kib": %s}\n' \
  "$load_kib" "$parse_kib" \
  "$(figure peak_kib <<<"$dico")" "$(figure resident_kib <<<"$dico")" \
  "$(figure peak_kib <<<"$absl")" "$(figure resident_kib <<<"$absl")" \
  > build/release/zynesc_json_peak.json

if [ "$#" -eq 0 ]; then
  python3 bench/zynesc_bench_ratios.py "$results" --page doc/performance.md
else
  python3 bench/zynesc_bench_ratios.py "$results"
fi
