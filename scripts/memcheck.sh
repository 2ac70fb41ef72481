#!/usr/bin/env bash
# Runs every test suite of the default build under valgrind memcheck: any
# memory error, or memory definitely or indirectly lost, fails the run.
# Programs the suites start in fresh processes run natively (only the suite
# itself is checked; the sanitizer build checks those).
#
#   scripts/memcheck.sh                   every suite, 2 at a time
#   MEMCHECK_JOBS=4 scripts/memcheck.sh zyn_record_tests zyn_tool_tests
#
# No suppression file: every report is a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${MEMCHECK_BUILD_DIR:-build/default}"
jobs="${MEMCHECK_JOBS:-2}"
. scripts/build-jobs.sh

if ! command -v valgrind >/dev/null 2>&1; then
  echo "memcheck.sh: valgrind is not installed" >&2
  exit 2
fi
if [ "$build" = build/default ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$build_jobs"
else
  cmake --build "$build" -j "$build_jobs"
fi

suites=("$@")
if [ "${#suites[@]}" -eq 0 ]; then
  for program in "$build"/bin/zyn_*_tests; do
    [ -x "$program" ] && suites+=("${program##*/}")
  done
  if [ "${#suites[@]}" -eq 0 ]; then
    echo "memcheck.sh: no test suite in $build/bin" >&2
    exit 2
  fi
fi
logs="$build/memcheck"
mkdir -p "$logs"

run_one() {
  local build="$1" logs="$2" suite="$3"
  # Death tests fork the suite: the child stays silent, its status counts.
  if valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
      --errors-for-leak-kinds=definite,indirect \
      --show-leak-kinds=definite,indirect --trace-children=no \
      --child-silent-after-fork=yes --num-callers=40 \
      --log-file="$logs/$suite.valgrind" \
      "$build/bin/$suite" --gtest_brief=1 >"$logs/$suite.log" 2>&1; then
    echo "memcheck: $suite: clean"
  else
    echo "memcheck: $suite: FAILED (see $logs/$suite.valgrind, $logs/$suite.log)"
    return 1
  fi
}
export -f run_one

printf '%s\n' "${suites[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$build" "$logs" {}
echo "== memcheck: every suite clean"
