#!/usr/bin/env bash
# Installs the default preset's build into a temporary prefix, then builds
# and runs examples/consumer against it twice: through the CMake package
# (find_package(ZYNEscSystemItf CONFIG REQUIRED)) and through pkg-config.
# Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="$(nproc)"

work="$(mktemp -d "${TMPDIR:-/tmp}/zynconsumer.XXXXXX")"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() { echo "test-consumer: $*" >&2; exit 1; }
# Runs a command quietly; shows what it printed when it fails.
quiet() {
  "$@" >"$work/step.log" 2>&1 || { cat "$work/step.log" >&2; fail "failed: $*"; }
}

quiet cmake --preset default
quiet cmake --build --preset default -j "$jobs"
quiet cmake --install build/default --prefix "$prefix"

export PKG_CONFIG_PATH="$(find "$prefix" -type d -name pkgconfig | head -n 1)"
[ -n "$PKG_CONFIG_PATH" ] || fail "no pkgconfig folder installed"
pkg-config --exists zynescsystemitf || fail "zynescsystemitf.pc not usable"
libdir="$(pkg-config --variable=libdir zynescsystemitf)"
includedir="$(pkg-config --variable=includedir zynescsystemitf)"

# What the installation must hold.
for path in \
  "$includedir/ZYNEscSystemItf/ZYNIEscSubject.h" \
  "$includedir/ZYNEscSystemItf/ZYNEscVariablesManager.h" \
  "$includedir/ZYNEscSystemItf/platform/ZYNBaseUnknown.h" \
  "$libdir/libZYNEscSystemItf.so" "$libdir/libZYNEscSystemItf.so.1" \
  "$libdir/libZYNPlatform.so" "$libdir/libZYNPlatform.so.1" \
  "$libdir/cmake/ZYNEscSystemItf/ZYNEscSystemItfConfig.cmake" \
  "$libdir/cmake/ZYNEscSystemItf/ZYNEscSystemItfConfigVersion.cmake"; do
  [ -e "$path" ] || fail "missing from the installation: ${path#"$prefix"/}"
done
soname="$(readelf -d "$libdir/libZYNEscSystemItf.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
[ "$soname" = "libZYNEscSystemItf.so.1" ] || fail "soname is '$soname'"
if [ -e build/default/bin/zynesc ]; then
  [ -x "$prefix/bin/zynesc" ] || fail "zynesc not installed"
fi

# The consumer runs outside any harness setting.
run_clean() {
  env -u TSW_ODT_IN -u ZYNRECORDCAPTURE -u ZYNESCVARIABLE_SIMULNEXTLEVEL \
    -u ESC_DUMP_VAR_REPORT_AT_END -u ZYN_COMPONENT_PATH -u ZYN_DICTIONARY_PATH \
    -u ZYN_RECORD_MODE -u ZYN_PLATFORM_CALL_LOG ZYN_SOFTWARE_LEVEL=1 "$@"
}
expected="marker 1
meta class ZYNIEscSubject of framework ZYNEscSystemItf
dictionary entry ZYNIEscVariablesDictionary
subject factory E_FAIL, handle null
ConsumerFeature 1"

check_output() {
  local what="$1" out
  out="$(run_clean "$2")" || fail "$what: the consumer failed"
  [ "$out" = "$expected" ] || fail "$what: unexpected output:
$out"
  echo "test-consumer: $what: ok"
}

# CMake package, from a project that knows nothing of this tree.
quiet cmake -S "$root/examples/consumer" -B "$work/cmake-build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_PREFIX_PATH="$prefix"
quiet cmake --build "$work/cmake-build"
check_output "find_package" "$work/cmake-build/zyn_consumer"

# pkg-config.
# shellcheck disable=SC2046
quiet c++ -std=c++20 -Wall -Wextra -Werror "$root/examples/consumer/consumer.cpp" \
  $(pkg-config --cflags --libs zynescsystemitf) -Wl,-rpath,"$libdir" \
  -o "$work/zyn_consumer_pc"
check_output "pkg-config" "$work/zyn_consumer_pc"
