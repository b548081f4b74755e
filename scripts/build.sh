#!/usr/bin/env bash
# Configures and builds into build/ (override with BUILD_DIR): the given targets, or everything when none
# are named.
#   usage: scripts/build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
if [ $# -gt 0 ]; then
  targets=(--target "$@")
fi
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
