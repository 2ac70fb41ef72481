#!/usr/bin/env bash
# Installs the Release build of the install preset into a temporary prefix,
# then builds and runs examples/consumer against it through the CMake
# package (find_package(ZYNEscSystemItf CONFIG REQUIRED)) and through
# pkg-config, with no setting but ZYN_DICTIONARY_PATH: the modules come from
# the installation. Then moves the prefix and does it again from there, with
# the installed zynesc (pkg-config reading the moved files with
# --define-prefix). Then builds the first program with the source tree
# itself inside another project, through the add_subdirectory and the
# FetchContent project files of the C++ API page (from the local tree, no
# network). Checks that the README's
# first program is examples/consumer/first_use.cpp. Exits non-zero on the
# first failure.
# Builds examples/handle_consumer, whose header of variable handles
# zyn_add_dictionary_header generates, runs it, and checks that the same
# program with one variable misspelt does not compile, for that name.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
. scripts/build-jobs.sh
jobs="$build_jobs"

work="$(mktemp -d "${TMPDIR:-/tmp}/zynconsumer.XXXXXX")"
trap 'rm -rf "$work"' EXIT

fail() { echo "test-consumer: $*" >&2; exit 1; }
# Runs a command quietly; shows what it printed when it fails.
quiet() {
  "$@" >"$work/step.log" 2>&1 || { cat "$work/step.log" >&2; fail "failed: $*"; }
}

# block_after FILE MARKER: the fenced block that follows the line MARKER.
block_after() {
  awk -v marker="$2" '
    $0 == marker { marked = 1; next }
    marked && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$1"
}
# The README shows first_use.cpp whole, after a marker line naming it.
[ "$(block_after README.md '<!-- example: examples/consumer/first_use.cpp -->')" = \
  "$(cat examples/consumer/first_use.cpp)" ] ||
  fail "README's first program differs from examples/consumer/first_use.cpp"
# The C++ API page's two ways of building it, run below as written there.
doc_cmake="$(block_after doc/cpp-api.md '<!-- consumer: cmake -->')"
doc_pkg_config="$(block_after doc/cpp-api.md '<!-- consumer: pkg-config -->')"
[ -n "$doc_cmake" ] && [ -n "$doc_pkg_config" ] ||
  fail "doc/cpp-api.md lacks its CMake or pkg-config block"

quiet cmake --preset install
quiet cmake --build build/install -j "$jobs"
quiet cmake --install build/install --prefix "$work/prefix"
version="$(sed -n 's/^project(ZYNEscSystemItf VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
# The library folder under the prefix, as the build chose it.
libdir_in_prefix="$(cmake -N -LA build/install 2>/dev/null |
  sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p')"
[ -n "$libdir_in_prefix" ] || fail "no CMAKE_INSTALL_LIBDIR in build/install"

# pkg-config, with the options of the installation being checked
# ($pc_options: --define-prefix for a moved one).
pc_options=""
pc() {
  # shellcheck disable=SC2086
  pkg-config $pc_options "$@"
}

# What the installation at $1 must hold.
check_installation() {
  local prefix="$1" libdir soname
  export PKG_CONFIG_PATH="$prefix/$libdir_in_prefix/pkgconfig"
  [ -d "$PKG_CONFIG_PATH" ] ||
    fail "no pkgconfig folder installed in $libdir_in_prefix"
  pc --exists zynescsystemitf || fail "zynescsystemitf.pc not usable"
  [ "$(pc --modversion zynescsystemitf)" = "$version" ] ||
    fail "pkg-config version is not $version"
  libdir="$(pc --variable=libdir zynescsystemitf)"
  # Canonical paths: the prefix's own, no "pkgconfig/../..".
  [ "$libdir" = "$prefix/$libdir_in_prefix" ] ||
    fail "pkg-config libdir is $libdir, not $prefix/$libdir_in_prefix"
  local includedir components
  includedir="$(pc --variable=includedir zynescsystemitf)"
  [ "$includedir" = "$prefix/include" ] ||
    fail "pkg-config includedir is $includedir, not $prefix/include"
  components="$libdir/ZYNEscSystemItf/components"
  for path in \
    "$includedir/ZYNEscSystemItf/ZYNIEscSubject.h" \
    "$includedir/ZYNEscSystemItf/ZYNEscVariablesManager.h" \
    "$includedir/ZYNEscSystemItf/ZYNEscSystemItfVersion.h" \
    "$includedir/ZYNEscSystemItf/platform/ZYNBaseUnknown.h" \
    "$includedir/ZYNEscSystemItf/platform/ZYNRef.h" \
    "$libdir/libZYNEscSystemItf.so" "$libdir/libZYNEscSystemItf.so.1" \
    "$libdir/libZYNPlatform.so" "$libdir/libZYNPlatform.so.1" \
    "$components/ZYNEEscSubject.so" "$components/ExampleCppDictionary.so" \
    "$components/ZYNEscVariableODTDump.so" \
    "$components/file_factories/ZYNJsonDictionaries.so" \
    "$prefix/share/doc/ZYNEscSystemItf/LICENSE" \
    "$prefix/share/doc/ZYNEscSystemItf/CHANGELOG.md" \
    "$prefix/share/doc/ZYNEscSystemItf/README.md" \
    "$prefix/share/doc/ZYNEscSystemItf/doc/cpp-api.md" \
    "$prefix/share/doc/ZYNEscSystemItf/html/index.html" \
    "$prefix/share/doc/ZYNEscSystemItf/html/classZYNEscVariablesManager.html" \
    "$prefix/share/ZYNEscSystemItf/zyn-dictionary.schema.json" \
    "$prefix/share/ZYNEscSystemItf/examples/dictionaries/DemoFeatures.json" \
    "$prefix/share/bash-completion/completions/zynesc" \
    "$libdir/cmake/ZYNEscSystemItf/ZYNEscSystemItfConfig.cmake" \
    "$libdir/cmake/ZYNEscSystemItf/ZYNEscSystemItfConfigVersion.cmake" \
    "$libdir/cmake/ZYNEscSystemItf/ZYNDictionaryHeader.cmake" \
    "$includedir/ZYNEscSystemItf/ZYNEscVariableHandle.h"; do
    [ -e "$path" ] || fail "missing from the installation: ${path#"$prefix"/}"
  done
  # The installed example names the installed schema, from its folder.
  local examples="$prefix/share/ZYNEscSystemItf/examples/dictionaries" schema
  schema="$(sed -n 's/^ *"\$schema": "\(.*\)",$/\1/p' "$examples/DemoFeatures.json")"
  [ -n "$schema" ] && [ "$(realpath -e "$examples/$schema" 2>/dev/null)" = \
    "$(realpath "$prefix/share/ZYNEscSystemItf/zyn-dictionary.schema.json")" ] ||
    fail "the installed DemoFeatures.json names the schema as \"$schema\""
  soname="$(readelf -d "$libdir/libZYNEscSystemItf.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
  [ "$soname" = "libZYNEscSystemItf.so.1" ] || fail "soname is '$soname'"
  [ -x "$prefix/bin/zynesc" ] || fail "zynesc not installed"
  echo "$libdir"
}

# The programs run outside any harness setting, with the dictionaries of
# examples/consumer alone.
run_clean() {
  env -u TSW_ODT_IN -u ZYNRECORDCAPTURE -u ZYNESCVARIABLE_SIMULNEXTLEVEL \
    -u ESC_DUMP_VAR_REPORT_AT_END -u ZYN_COMPONENT_PATH \
    -u ZYN_NO_DEFAULT_COMPONENTS -u ZYN_RECORD_MODE -u ZYN_PLATFORM_CALL_LOG \
    ZYN_DICTIONARY_PATH="$root/examples/consumer" ZYN_SOFTWARE_LEVEL=1 "$@"
}
expected_consumer="version $version, compiled against $version
marker 1
meta class ZYNIEscSubject of framework ZYNEscSystemItf
dictionary entry ZYNIEscVariablesDictionary
NewLayout 1
Experimental 0
ConsumerFeature 1
subject factory S_OK
observers attached 2
first: saved
second: saved
second: closed"
expected_first_use="NewLayout 1
update saved"

# check_output WHAT EXPECTED PROGRAM ARGS...: standard input from $input.
input=/dev/null
check_output() {
  local what="$1" expected="$2" out
  shift 2
  out="$(run_clean "$@" <"$input")" || fail "$what: the program failed:
$out"
  [ "$out" = "$expected" ] || fail "$what: unexpected output:
$out"
  echo "test-consumer: $what: ok"
}

# Builds both programs against the installation at $1 in both ways, runs
# them and the installed zynesc.
check_consumers() {
  local prefix="$1" where="$2" libdir build="$work/build-$2"
  libdir="$(check_installation "$prefix")"
  export PKG_CONFIG_PATH="$libdir/pkgconfig"

  # CMake package, from a project that knows nothing of this tree.
  quiet cmake -S "$root/examples/consumer" -B "$build/cmake" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix"
  quiet cmake --build "$build/cmake"
  check_output "$where, find_package, consumer" "$expected_consumer" \
    "$build/cmake/zyn_consumer"
  check_output "$where, find_package, first_use" "$expected_first_use" \
    "$build/cmake/zyn_first_use"

  # pkg-config.
  for program in consumer first_use; do
    # shellcheck disable=SC2046
    quiet c++ -std=c++20 -Wall -Wextra -Werror \
      "$root/examples/consumer/$program.cpp" \
      $(pc --cflags --libs zynescsystemitf) -Wl,-rpath,"$libdir" \
      -o "$build/pc_$program"
  done
  check_output "$where, pkg-config, consumer" "$expected_consumer" \
    "$build/pc_consumer"
  check_output "$where, pkg-config, first_use" "$expected_first_use" \
    "$build/pc_first_use"

  # The page's CMake project and pkg-config commands, the page's prefix
  # $HOME/zynesc standing for this one.
  mkdir -p "$build/doc-cmake" "$build/doc-pc"
  printf '%s\n' "$doc_cmake" >"$build/doc-cmake/CMakeLists.txt"
  cp "$root/examples/consumer/first_use.cpp" "$build/doc-cmake/"
  cp "$root/examples/consumer/first_use.cpp" "$build/doc-pc/"
  quiet cmake -S "$build/doc-cmake" -B "$build/doc-cmake/build" -G Ninja \
    -DCMAKE_PREFIX_PATH="$prefix"
  quiet cmake --build "$build/doc-cmake/build"
  check_output "$where, the C++ API page's CMake project" \
    "$expected_first_use" "$build/doc-cmake/build/app"
  printf '%s\n' "$doc_pkg_config" |
    sed "s|\$HOME/zynesc/lib|$libdir|g; s|\$HOME/zynesc|$prefix|g;
         s|pkg-config |pkg-config $pc_options |g" \
    >"$build/doc-pc/build.sh"
  (cd "$build/doc-pc" && quiet bash -e build.sh)
  check_output "$where, the C++ API page's pkg-config commands" \
    "$expected_first_use" "$build/doc-pc/app"
  # Handles from a generated header; the misspelt name stops the build.
  quiet cmake -S "$root/examples/handle_consumer" -B "$build/handles" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix"
  quiet cmake --build "$build/handles"
  [ -f "$build/handles/zyn_dictionary_headers/zyn_handles/ZYNDictionaryHandles.h" ] ||
    fail "$where: no generated header of handles"
  # A change of the dictionary generates the header again.
  touch "$root/examples/consumer/ConsumerFeatures.json"
  cmake --build "$build/handles" >"$work/regenerate.log" 2>&1 ||
    { cat "$work/regenerate.log" >&2; fail "$where: the rebuild failed"; }
  grep -q "Generating the variable handles" "$work/regenerate.log" ||
    fail "$where: a changed dictionary did not generate its header again"
  check_output "$where, handles" "NewLayout 1
NewLayout 1
Experimental 0
reason Level
reset S_OK" "$build/handles/zyn_handles"
  quiet cmake -S "$root/examples/handle_consumer" -B "$build/misspelt" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DZYN_MISSPELT=ON
  if cmake --build "$build/misspelt" >"$work/misspelt.log" 2>&1; then
    fail "$where: the program with a misspelt variable compiled"
  fi
  grep -q "kNewLayuot" "$work/misspelt.log" ||
    { cat "$work/misspelt.log" >&2; fail "$where: the misspelt build failed for another reason"; }
  [ ! -e "$build/misspelt/zyn_handles" ] ||
    fail "$where: the misspelt program was built"
  echo "test-consumer: $where, a misspelt handle does not compile: ok"

  printf 'list ExampleCppDictionary\nis-active ConsumerFeatures NewLayout\n' \
    >"$work/zynesc.in"
  input="$work/zynesc.in" check_output "$where, zynesc" \
    "=> CppExampleBasic 1
=> CppExampleAdvanced 0
=> CppExampleManual 0
=> 1" "$prefix/bin/zynesc" -

  # The manual page's example reads the installed example dictionaries.
  local examples="$prefix/share/ZYNEscSystemItf/examples/dictionaries"
  input=/dev/null check_output "$where, zynesc on the examples" \
    "=> DemoFeatures file $examples/DemoFeatures.json
=> 1" env ZYN_DICTIONARY_PATH="$examples" sh -c \
    'zynesc="$0"; "$zynesc" which DemoFeatures &&
     "$zynesc" is-active DemoFeatures DemoShipped' "$prefix/bin/zynesc"
}

# Builds first_use with the source tree inside another project, through the
# C++ API page's project file for $1 (add_subdirectory or FetchContent, from
# this tree: no network), and runs it from that build. The including project
# gets neither the tree's tests nor its benchmarks nor its warnings as
# errors.
check_source_tree_consumer() {
  local how="$1" project="$work/$1" build="$work/build-$1" text
  text="$(block_after doc/cpp-api.md "<!-- consumer: $how -->")"
  [ -n "$text" ] || fail "doc/cpp-api.md lacks its $how project"
  mkdir -p "$project"
  printf '%s\n' "${text//\/path\/to\/ZYNEscSystemItf/$root}" \
    >"$project/CMakeLists.txt"
  cp examples/consumer/first_use.cpp "$project/"
  quiet cmake -S "$project" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DFETCHCONTENT_FULLY_DISCONNECTED=ON
  local setting cache
  cache="$(cmake -N -L "$build" 2>/dev/null)"
  for setting in ZYN_BUILD_TESTS ZYN_BUILD_BENCHMARKS ZYN_WARNINGS_AS_ERRORS; do
    grep -qx "$setting:BOOL=OFF" <<<"$cache" ||
      fail "$how: $setting is not off for the project that includes the tree"
  done
  quiet cmake --build "$build" -j "$jobs"
  check_output "$how, first_use" "$expected_first_use" "$build/app"
}

check_consumers "$work/prefix" "installed"
mv "$work/prefix" "$work/moved"
pc_options=--define-prefix check_consumers "$work/moved" "moved"
check_source_tree_consumer add_subdirectory
check_source_tree_consumer FetchContent
