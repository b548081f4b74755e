#!/usr/bin/env bash
# scripts/run.sh, scripts/test.sh and scripts/build.sh over a copy of the scripts with a recording cmake and
# bootstrap: the run asks for the run packages only, builds only the app, the server and the sounds, leaves
# the tests and benchmarks out of a tree it makes, says so first, and starts the app with its arguments; the
# test command asks for the test packages and turns the tests and benchmarks on; a build without targets
# builds everything. The names the run builds are checked against the real build tree's targets.
#   usage: RunScriptTest.sh SCRIPTS_DIR BUILD_TREE
set -euo pipefail
scripts="$1"
tree="$2"
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

repo="$work/repo"
mkdir -p "$repo/scripts" "$repo/build/bin" "$work/path"
cp "$scripts/run.sh" "$scripts/test.sh" "$scripts/build.sh" "$repo/scripts/"
printf '#!/bin/sh\necho "$*" >>"%s"\n' "$work/bootstrap.log" >"$repo/scripts/bootstrap.sh"
printf '#!/bin/sh\nprintf "app"; printf " %%s" "$@"; echo\n' >"$repo/build/bin/DrevanApp"
cat >"$work/path/cmake" <<FAKE
#!/bin/sh
echo "\$*" >>"$work/cmake.log"
echo "ninja output"
FAKE
printf '#!/bin/sh\nexit 0\n' >"$work/path/ctest"
printf '#!/bin/sh\nexit 0\n' >"$work/path/npm"
chmod +x "$repo/scripts/"*.sh "$repo/build/bin/DrevanApp" "$work/path/cmake" "$work/path/ctest" "$work/path/npm"
mkdir -p "$repo/Tests/Interop"

out=$(PATH="$work/path:$PATH" BUILD_DIR= bash "$repo/scripts/run.sh" --flag "two words" 2>"$work/err")
[ "$out" = "app --flag two words" ] || fail "the app was not started with its arguments: '$out'"
[ "$(head -n1 "$work/err")" = "Building tarnwick (first time: a few minutes)…" ] || fail "no build message first: $(cat "$work/err")"
grep -qx "ninja output" "$work/err" || fail "the build's output is not on standard error"
built=$(grep -- '--build' "$work/cmake.log" | sed -n 's/.* --target //p')
[ "$built" = "DrevanApp DrevanMCP TarnwickSounds" ] || fail "the run built '$built'"
[ "$(cat "$work/bootstrap.log")" = "run" ] || fail "the run bootstrapped '$(cat "$work/bootstrap.log")'"
configure=$(grep -v -- '--build' "$work/cmake.log")
case "$configure" in
  *-DTARNWICK_BUILD_TESTS=OFF*-DTARNWICK_BUILD_BENCHMARKS=OFF*) ;;
  *) fail "the run left the tests or benchmarks in a new tree: $configure" ;;
esac

# A tree that is already configured keeps its options: the run does not turn off the tests of a tree
# the test command made.
: >"$work/cmake.log"
touch "$repo/build/CMakeCache.txt"
PATH="$work/path:$PATH" BUILD_DIR='' bash "$repo/scripts/run.sh" >/dev/null 2>&1
configure=$(grep -v -- '--build' "$work/cmake.log")
case "$configure" in *TARNWICK_BUILD*) fail "the run changed a configured tree's options: $configure" ;; esac

# The test command asks for the test packages and builds everything with the tests and benchmarks on.
: >"$work/cmake.log"
: >"$work/bootstrap.log"
PATH="$work/path:$PATH" BUILD_DIR='' bash "$repo/scripts/test.sh" >/dev/null 2>&1 </dev/null
[ "$(cat "$work/bootstrap.log")" = "test" ] || fail "the tests bootstrapped '$(cat "$work/bootstrap.log")'"
configure=$(grep -v -- '--build' "$work/cmake.log")
case "$configure" in
  *-DTARNWICK_BUILD_TESTS=ON*-DTARNWICK_BUILD_BENCHMARKS=ON*) ;;
  *) fail "the test command did not turn the tests and benchmarks on: $configure" ;;
esac
case "$(grep -- '--build' "$work/cmake.log")" in *--target*) fail "the test command built only some targets" ;; esac

: >"$work/cmake.log"
(cd "$repo" && PATH="$work/path:$PATH" bash scripts/build.sh >/dev/null)
line=$(grep -- '--build' "$work/cmake.log")
case "$line" in *--target*) fail "a plain build named targets: $line" ;; esac

# Every name the run builds is a target of the real tree.
known=$(cmake --build "$tree" --target help)
for target in $built; do
  grep -q "^$target:" <<<"$known" || fail "$target is not a target of the build tree"
done
echo "1 passed, 0 failed"
