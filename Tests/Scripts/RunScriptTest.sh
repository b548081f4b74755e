#!/usr/bin/env bash
# scripts/run.sh and scripts/build.sh over a copy of the scripts with a recording cmake: the run builds only
# the app, the server and the sounds, says so first, and starts the app with its arguments; a build without
# targets builds everything. The names the run builds are checked against the real build tree's targets.
#   usage: RunScriptTest.sh SCRIPTS_DIR BUILD_TREE
set -euo pipefail
scripts="$1"
tree="$2"
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

repo="$work/repo"
mkdir -p "$repo/scripts" "$repo/build/bin" "$work/path"
cp "$scripts/run.sh" "$scripts/build.sh" "$repo/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$repo/scripts/bootstrap.sh"
printf '#!/bin/sh\nprintf "app"; printf " %%s" "$@"; echo\n' >"$repo/build/bin/DrevanApp"
cat >"$work/path/cmake" <<FAKE
#!/bin/sh
echo "\$*" >>"$work/cmake.log"
echo "ninja output"
FAKE
chmod +x "$repo/scripts/"*.sh "$repo/build/bin/DrevanApp" "$work/path/cmake"

out=$(PATH="$work/path:$PATH" BUILD_DIR= bash "$repo/scripts/run.sh" --flag "two words" 2>"$work/err")
[ "$out" = "app --flag two words" ] || fail "the app was not started with its arguments: '$out'"
[ "$(head -n1 "$work/err")" = "Building tarnwick (first time: a few minutes)…" ] || fail "no build message first: $(cat "$work/err")"
grep -qx "ninja output" "$work/err" || fail "the build's output is not on standard error"
built=$(grep -- '--build' "$work/cmake.log" | sed -n 's/.* --target //p')
[ "$built" = "DrevanApp DrevanMCP TarnwickSounds" ] || fail "the run built '$built'"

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
