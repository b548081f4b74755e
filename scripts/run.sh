#!/usr/bin/env bash
# Bootstraps, builds and starts the tarnwick desktop app (a second start brings the running one forward).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
scripts/build.sh >&2
exec "${BUILD_DIR:-build}/bin/DrevanApp" "$@"
