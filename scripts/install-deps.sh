#!/usr/bin/env bash
# Installs, from Debian's packages, what the build needs and this machine
# lacks. Does nothing when everything is there.
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for pkg in cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev \
           nlohmann-json3-dev clang-format binutils pkg-config valgrind \
           python3-jsonschema groff-base doxygen; do
  have_pkg "$pkg" || need+=("$pkg")
done
# The benchmarks' peer map; the libraries never link it.
have_pkg libabsl-dev || need+=(libabsl-dev)
if [ "${ZYN_WITH_FUZZ:-auto}" != "no" ] && command -v clang++ >/dev/null 2>&1; then
  have_pkg libclang-rt-14-dev || need+=(libclang-rt-14-dev)
fi

if [ ${#need[@]} -gt 0 ]; then
  echo "install-deps: installing ${need[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
