#!/usr/bin/env bash
# Bootstraps, builds and starts the tarnwick desktop app (a second start brings the running one forward).
# Builds only what it runs: the app, the MCP server it points clients at and the sound files; the tests and
# benchmarks are left to scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
echo "Building tarnwick (first time: a few minutes)…" >&2
scripts/build.sh DrevanApp DrevanMCP TarnwickSounds >&2
exec "${BUILD_DIR:-build}/bin/DrevanApp" "$@"
