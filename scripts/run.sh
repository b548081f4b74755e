#!/usr/bin/env bash
# Bootstraps, builds and starts tarnwick's MCP server on this terminal's standard input and output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
scripts/build.sh >&2
exec "${BUILD_DIR:-build}/Sources/DrevanMCP/DrevanMCP"
