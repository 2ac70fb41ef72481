#!/usr/bin/env bash
# Builds and runs every test suite: the missing dependencies, the format
# check, the API reference (its warnings are errors), the default suite,
# the AddressSanitizer/UndefinedBehaviorSanitizer suite, the
# ThreadSanitizer suite, valgrind memcheck, the installed-package consumer,
# and the fuzz targets when clang is there.
#
# Prints one line per stage with its result and its time; the whole output of
# a stage goes to build/test-logs/STAGE.log, and the last lines of that log
# are printed when the stage fails. Exits non-zero at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-jobs.sh
jobs="$build_jobs"
logs="build/test-logs"
tail_lines=60

mkdir -p "$logs"
rm -f "$logs"/*.log
started=$SECONDS

check_format() {
  local sources
  mapfile -t sources < <(git ls-files '*.h' '*.cpp' '*.hpp')
  clang-format --dry-run --Werror "${sources[@]}"
}

# The API reference: doxygen over the installed headers, where a warning (an
# undocumented public name among them) fails the build.
check_docs() {
  cmake --preset default
  cmake --build --preset default --target docs
}

# Configures, builds and runs the suites of one preset.
check_preset() {
  cmake --preset "$1"
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$jobs"
}

# Runs one stage: NAME COMMAND [ARG...]. The command runs with errexit in a
# subshell of its own, its output in the stage's log.
run_stage() {
  local name="$1" log="$logs/$1.log" begin=$SECONDS status
  shift
  set +e
  (
    set -e
    "$@"
  ) >"$log" 2>&1
  status=$?
  set -e
  local took=$((SECONDS - begin))
  if [ "$status" -eq 0 ]; then
    printf '%-18s ok      %5ss\n' "$name" "$took"
    return 0
  fi
  printf '%-18s FAILED  %5ss  (status %s, log: %s)\n' \
    "$name" "$took" "$status" "$log"
  echo "---- last $tail_lines lines of $log"
  tail -n "$tail_lines" "$log"
  exit 1
}

skip_stage() {
  printf '%-18s skipped         (%s)\n' "$1" "$2"
}

# The stages, in order. A new stage is one more line here.
run_stage deps scripts/install-deps.sh
run_stage format check_format
run_stage docs check_docs
run_stage default check_preset default
run_stage asan check_preset asan
run_stage tsan check_preset tsan
# The default suites again, under valgrind memcheck.
run_stage memcheck scripts/memcheck.sh
run_stage installed-package scripts/test-consumer.sh
if command -v clang++ >/dev/null 2>&1; then
  run_stage fuzz scripts/fuzz.sh
else
  skip_stage fuzz "clang++ is not installed"
fi
echo "all stages passed in $((SECONDS - started))s (logs: $logs/)"
