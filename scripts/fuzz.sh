#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for a bounded time, starting
# from its seed corpus in fuzz/corpus/NAME. Exits non-zero at the first
# finding; the input that triggered it is left in build/fuzz/findings/.
#
#   scripts/fuzz.sh                 every target, 30 s each
#   FUZZ_SECONDS=300 scripts/fuzz.sh record_file zynesc_script
#
# Inputs the fuzzer finds interesting go to a scratch corpus under
# build/fuzz/, never into the repository. A finding, once fixed, belongs in
# tests/robustness/regressions/NAME/ (and in the seed corpus).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-jobs.sh
seconds="${FUZZ_SECONDS:-30}"
build="${FUZZ_BUILD_DIR:-build/fuzz}"
# The fuzz preset, in the folder given.
cmake --preset fuzz -B "$build" >/dev/null
# Every target the build defines ("NAME MAX_LEN TIMEOUT" a line) unless
# some are named.
declare -A max_len timeout
while read -r name len secs; do
  max_len[$name]=$len
  timeout[$name]=$secs
done <"$build/fuzz_targets.txt"
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  mapfile -t targets < <(cut -d' ' -f1 "$build/fuzz_targets.txt")
fi
for name in "${targets[@]}"; do
  if [ -z "${max_len[$name]:-}" ]; then
    echo "fuzz.sh: no target named $name" >&2
    exit 2
  fi
done
cmake --build "$build" -j "$build_jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
mkdir -p "$build/findings"
for name in "${targets[@]}"; do
  seeds="fuzz/corpus/$name"
  scratch="$build/corpus/$name"
  mkdir -p "$scratch"
  echo "== fuzz $name (${seconds}s)"
  # A finding fails the run; -timeout: an input that runs longer than the
  # target's time counts as a finding (a hang, or a reader slower than
  # linear); -max_len: the target's largest input.
  echo "   (inputs up to ${max_len[$name]} bytes, ${timeout[$name]} s each)"
  if ! "$build/bin/fuzz_$name" "$scratch" "$seeds" \
      -max_total_time="$seconds" -timeout="${timeout[$name]}" \
      -rss_limit_mb=2048 -max_len="${max_len[$name]}" -print_final_stats=1 \
      -artifact_prefix="$build/findings/$name-" 2>"$build/fuzz_$name.log"; then
    tail -n 60 "$build/fuzz_$name.log" >&2
    echo "fuzz.sh: $name: finding; see $build/fuzz_$name.log and" \
      "$build/findings/" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|new_units_added)' \
    "$build/fuzz_$name.log" || true
done
echo "== fuzz: no finding"
