#!/usr/bin/env bash
# Builds zynesc_bench in Release (the `release` preset), runs every
# benchmark with its baseline in one run, and prints the ratio table of the
# README's Performance section. Arguments are passed to zynesc_bench (for
# instance --benchmark_filter=Observer).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zynesc_bench >/dev/null

# Nothing may print or record while decisions are measured: these settings
# are read when the library loads. The sort check would double every sort.
unset TSW_ODT_IN ZYNRECORDCAPTURE ZYNESCVARIABLE_SIMULNEXTLEVEL \
      ESC_DUMP_VAR_REPORT_AT_END ZYN_COLLEC_SORT_CHECK ZYN_PLATFORM_CALL_LOG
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
python3 bench/zynesc_bench_ratios.py "$results"
