#!/usr/bin/env bash
# scripts/install-user.sh over the project's own build tree: the install lands in its own folder with the
# real programs, `current` follows each newer build, the replaced build stays and older ones go.
# usage: InstallUserScriptTest.sh SCRIPT BUILD_DIR
set -euo pipefail
script="$1"
real="$(cd "$2" && pwd)"
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

first=$(sed -n 's/^TARNWICK_BUILD_NUMBER:[A-Z]*=//p' "$real/CMakeCache.txt")
[ -n "$first" ] || fail "$real has no build number"

# The same tree under another build number: its cache names the number, its install rules and programs are
# the real tree's.
renumbered() {
  local number=$1 tree="$work/build-$1"
  mkdir -p "$tree"
  sed "s/^TARNWICK_BUILD_NUMBER:\([A-Z]*\)=.*/TARNWICK_BUILD_NUMBER:\1=$number/" "$real/CMakeCache.txt" >"$tree/CMakeCache.txt"
  printf 'include("%s/cmake_install.cmake")\n' "$real" >"$tree/cmake_install.cmake"
  ln -s -- "$real/bin" "$tree/bin"
  echo "$tree"
}

# The installed build is runnable where it landed: DrevanMCP answers its command line.
check_build() {
  local number=$1 folder="$root/$1"
  [ "$(readlink "$root/current")" = "$number" ] || fail "current does not name $number"
  for program in DrevanApp DrevanMCP; do
    cmp -s "$real/bin/$program" "$folder/bin/$program" || fail "$program of build $number is not the built one"
    [ -x "$root/current/bin/$program" ] || fail "$program of build $number is not executable"
  done
  local status=0
  "$root/current/bin/DrevanMCP" --help >/dev/null 2>"$work/mcp.err" || status=$?
  [ "$status" = 64 ] && grep -q 'usage: DrevanMCP' "$work/mcp.err" || fail "DrevanMCP of build $number does not run"
  [ -n "$(find "$folder/share/tarnwick/sounds" -type f)" ] || fail "build $number has no sounds"
}

root="$work/opt/tarnwick"
bash "$script" --root "$root" --build-dir "$real" >/dev/null || fail "the built tree was not installed"
check_build "$first"

# Build N to N+1 and N+2 through the layout the first install made.
second=$((first + 1))
third=$((first + 2))
bash "$script" --root "$root" --build-dir "$(renumbered "$second")" >/dev/null
check_build "$second"
[ -d "$root/$first" ] || fail "the replaced build $first was removed"
bash "$script" --root "$root" --build-dir "$(renumbered "$third")" >/dev/null
check_build "$third"
[ -d "$root/$second" ] || fail "the replaced build $second was removed"
[ ! -e "$root/$first" ] || fail "the older build $first was kept"
[ -z "$(find "$root" -maxdepth 1 -name '.*' ! -name "$(basename "$root")")" ] || fail "leftovers in $root"

# Reinstalling the same build replaces it in place.
touch "$root/$third/stale"
bash "$script" --root "$root" --build-dir "$work/build-$third" >/dev/null
check_build "$third"
[ ! -e "$root/$third/stale" ] || fail "reinstall did not replace build $third"

# A tree without a valid build number, or not built, is refused and changes nothing.
bad="$work/bad"
mkdir -p "$bad"
printf 'TARNWICK_BUILD_NUMBER:STRING=../x\n' >"$bad/CMakeCache.txt"
if bash "$script" --root "$root" --build-dir "$bad" >/dev/null 2>&1; then fail "accepted a bad build number"; fi
unbuilt="$(renumbered $((first + 3)))"
rm -- "$unbuilt/bin"
if bash "$script" --root "$root" --build-dir "$unbuilt" >/dev/null 2>"$work/unbuilt.err"; then
  fail "installed a tree that was not built"
fi
grep -q 'build first' "$work/unbuilt.err" || fail "an unbuilt tree is not reported as such"
[ "$(readlink "$root/current")" = "$third" ] || fail "a refused install moved current"
[ -z "$(find "$root" -maxdepth 1 -name '.*' ! -name "$(basename "$root")")" ] || fail "a refused install left files"
echo "1 passed, 0 failed"
