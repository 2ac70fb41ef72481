# Sourced by the scripts: how many jobs a build (and a test run) uses.
# CMAKE_BUILD_PARALLEL_LEVEL, when set, is the limit on a shared machine;
# otherwise every core.
build_jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
