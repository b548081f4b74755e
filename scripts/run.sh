#!/usr/bin/env bash
# Bootstraps, builds and starts the tarnwick desktop app (a second start brings the running one forward).
# Installs and builds only what it runs: the app, the MCP server it points clients at and the sound files;
# the tests and benchmarks, and the packages they need, are left to scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh run
build_dir=${BUILD_DIR:-build}
# A tree this command makes leaves the tests and benchmarks out, as their packages may not be installed;
# a tree the test command made keeps them.
options=()
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  options=(-DTARNWICK_BUILD_TESTS=OFF -DTARNWICK_BUILD_BENCHMARKS=OFF)
fi
echo "Building tarnwick (first time: a few minutes)…" >&2
scripts/build.sh "${options[@]}" DrevanApp DrevanMCP TarnwickSounds >&2
exec "$build_dir/bin/DrevanApp" "$@"
