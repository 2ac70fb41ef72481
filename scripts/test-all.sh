#!/usr/bin/env bash
# Builds and runs every test suite: format check, the default suite, the
# AddressSanitizer/UndefinedBehaviorSanitizer suite, the ThreadSanitizer
# suite, the installed-package consumer, and the fuzz targets when clang is
# there. Exits non-zero at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

scripts/install-deps.sh

echo "== format"
mapfile -t sources < <(git ls-files '*.h' '*.cpp' '*.hpp')
clang-format --dry-run --Werror "${sources[@]}"

for preset in default asan tsan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

# The default suites again, under valgrind memcheck, when valgrind is there.
if [ -x scripts/memcheck.sh ] && command -v valgrind >/dev/null 2>&1; then
  echo "== memcheck"
  scripts/memcheck.sh
fi

if [ -x scripts/test-consumer.sh ]; then
  echo "== installed package"
  scripts/test-consumer.sh
fi

if [ -x scripts/fuzz.sh ] && command -v clang++ >/dev/null 2>&1; then
  echo "== fuzz"
  scripts/fuzz.sh
fi
echo "== all suites passed"
