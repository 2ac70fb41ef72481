#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main program on the example
# dictionaries. Arguments, when given, are passed to zynesc instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
export ZYN_DICTIONARY_PATH="${ZYN_DICTIONARY_PATH:-$PWD/examples/dictionaries}"
if [ $# -gt 0 ]; then
  exec build/default/bin/zynesc "$@"
fi
# The demo turns on one global variable and one deactivation, so that
# every kind of decision shows.
export DEMO_ALL_FEATURES="${DEMO_ALL_FEATURES-1}"
export DemoRetired_Deactivated="${DemoRetired_Deactivated-1}"
exec build/default/bin/zynesc - < examples/demo.zynesc
