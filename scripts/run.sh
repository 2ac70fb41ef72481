#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main program on the example
# dictionaries. Arguments, when given, are passed to zynesc instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/build-jobs.sh
# Quiet when it works; when the configuration or the build fails, its last
# lines say why, and the script stops with the build's status.
build_log="$(mktemp "${TMPDIR:-/tmp}/zynrun.XXXXXX")"
trap 'rm -f "$build_log"' EXIT
status=0
{ cmake --preset default && cmake --build --preset default -j "$build_jobs"; } \
  >"$build_log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "run.sh: the build failed; its last 40 lines:" >&2
  tail -n 40 "$build_log" >&2
  exit "$status"
fi
rm -f "$build_log"
export ZYN_DICTIONARY_PATH="${ZYN_DICTIONARY_PATH:-$PWD/examples/dictionaries}"
if [ $# -gt 0 ]; then
  exec build/default/bin/zynesc "$@"
fi
# The demo turns on one global variable and one deactivation, so that
# every kind of decision shows.
export DEMO_ALL_FEATURES="${DEMO_ALL_FEATURES-1}"
export DemoRetired_Deactivated="${DemoRetired_Deactivated-1}"
exec build/default/bin/zynesc - < examples/demo.zynesc
