#!/usr/bin/env bash
# Configures and builds into build/ (override with BUILD_DIR): the given targets, or everything when none
# are named. Leading -D options go to the configure step.
#   usage: scripts/build.sh [-DOPTION=VALUE...] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
options=()
while [ $# -gt 0 ] && [[ "$1" == -D* ]]; do
  options+=("$1")
  shift
done
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
targets=()
if [ $# -gt 0 ]; then
  targets=(--target "$@")
fi
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
