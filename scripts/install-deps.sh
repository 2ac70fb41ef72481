#!/usr/bin/env bash
# Installs, from Debian's packages, what the build needs and this machine
# lacks, and the browser test's puppeteer-core from the npm registry, as
# pinned by tests/browser/package-lock.json. Does nothing when everything is
# there.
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
# The browser test: Debian's Chromium, driven from Node.
have_pkg chromium || need+=(chromium)
command -v node >/dev/null 2>&1 || need+=(nodejs)
command -v npm >/dev/null 2>&1 || need+=(npm)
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

# puppeteer-core for the browser test, exactly as the lock file pins it (it
# brings no browser of its own); installed again only when the lock changes.
browser_tests="$(dirname "$0")/../tests/browser"
lock_sum=$(sha256sum "$browser_tests/package-lock.json" | cut -d' ' -f1)
if [ "$(cat "$browser_tests/node_modules/.zyn-lock-sum" 2>/dev/null)" != "$lock_sum" ]; then
  echo "install-deps: installing the browser test's packages (npm ci)"
  (cd "$browser_tests" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
  echo "$lock_sum" >"$browser_tests/node_modules/.zyn-lock-sum"
fi
