#!/usr/bin/env bash
# scripts/install-user.sh over a stand-in build tree: each install lands in its own folder, `current`
# follows, the replaced build stays and older ones go.
set -euo pipefail
script="$1"
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

fake_build() {
  local number=$1 tree="$work/build"
  rm -rf -- "$tree"
  mkdir -p "$tree/Sources/DrevanApp" "$tree/Sources/DrevanMCP"
  printf 'TARNWICK_BUILD_NUMBER:STRING=%s\n' "$number" >"$tree/CMakeCache.txt"
  printf 'file(INSTALL "%s" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/tarnwick")\n' "$tree/build.txt" >"$tree/cmake_install.cmake"
  echo "$number" >"$tree/build.txt"
  printf '#!/bin/sh\necho app %s\n' "$number" >"$tree/Sources/DrevanApp/DrevanApp"
  printf '#!/bin/sh\necho mcp\n' >"$tree/Sources/DrevanMCP/DrevanMCP"
  chmod +x "$tree/Sources/DrevanApp/DrevanApp" "$tree/Sources/DrevanMCP/DrevanMCP"
}

fail() { echo "FAIL: $*" >&2; exit 1; }
root="$work/opt/tarnwick"
for number in 7 8 9; do
  fake_build "$number"
  bash "$script" --root "$root" --build-dir "$work/build" >/dev/null
  [ "$(readlink "$root/current")" = "$number" ] || fail "current does not name $number"
  [ "$("$root/current/bin/DrevanApp")" = "app $number" ] || fail "build $number does not run"
  [ -x "$root/current/bin/DrevanMCP" ] || fail "DrevanMCP missing in $number"
  [ "$(cat "$root/current/share/tarnwick/build.txt")" = "$number" ] || fail "shared files missing in $number"
done
[ -d "$root/8" ] || fail "the replaced build 8 was removed"
[ ! -e "$root/7" ] || fail "the older build 7 was kept"
[ -z "$(find "$root" -maxdepth 1 -name '.*' ! -name "$(basename "$root")")" ] || fail "leftovers in $root"

# Reinstalling the same build replaces it in place.
fake_build 9
echo changed >"$work/build/build.txt"
bash "$script" --root "$root" --build-dir "$work/build" >/dev/null
[ "$(cat "$root/current/share/tarnwick/build.txt")" = "changed" ] || fail "reinstall did not replace build 9"

# A tree without a valid build number is refused and changes nothing.
printf 'TARNWICK_BUILD_NUMBER:STRING=../x\n' >"$work/build/CMakeCache.txt"
if bash "$script" --root "$root" --build-dir "$work/build" >/dev/null 2>&1; then fail "accepted a bad build number"; fi
[ "$(readlink "$root/current")" = 9 ] || fail "a refused install moved current"
echo "1 passed, 0 failed"
