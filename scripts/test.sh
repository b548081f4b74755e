#!/usr/bin/env bash
# Bootstraps, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh test
# A tree that the run command made has the tests and benchmarks turned off.
scripts/build.sh -DTARNWICK_BUILD_TESTS=ON -DTARNWICK_BUILD_BENCHMARKS=ON
# The MCP SDK client of the interoperability test, pinned by its lockfile; installed only when missing or
# older than the lockfile.
interop=Tests/Interop
if [ ! -f "$interop/node_modules/.package-lock.json" ] ||
  [ "$interop/package-lock.json" -nt "$interop/node_modules/.package-lock.json" ]; then
  (cd "$interop" && npm ci --no-audit --no-fund)
fi
build_dir=${BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 300 </dev/null
