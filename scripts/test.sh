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

# The tests whose days, weeks and years come from the wall clock, again with the clock moved by libfaketime
# to where they begin: just after midnight on a Monday, on New Year's Day, and on the Monday after Berlin's
# clocks went forward. The offset from the real clock, the same in every process a test starts, keeps the
# test, the app, the server and the desktop agreeing on the time; the monotonic clock, which timers and
# timeouts run on, is left alone.
clock_tests='^(SessionsReadingTest|HeavyGoalMenuTest|SessionsHeardTest|SessionsDesktopTest|ToolCallsEndToEndTest)\.'
clock_tests+='|^ScreenReader/PanelOpeningTest\.|^Controls/AccessibleActionsTest.*/SessionsLoadMore'
clock_tests+='|^AccessibleDesktopTest\.RolesAndStatesReachTheBusAsAScreenReaderReadsThem$'
faketime_library=$(dpkg -L libfaketime | grep -m1 '/libfaketime\.so\.1$')
for moment in '2026-12-21 00:05:00' '2027-01-01 00:05:00' '2026-03-30 00:05:00'; do
  echo "test: the clock at $moment in Europe/Berlin"
  offset=$(($(TZ=Europe/Berlin date -d "$moment" +%s) - $(date +%s)))
  TZ=Europe/Berlin LD_PRELOAD="$faketime_library" FAKETIME="$(printf '%+d' "$offset")" DONT_FAKE_MONOTONIC=1 \
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 300 -R "$clock_tests" </dev/null
done
