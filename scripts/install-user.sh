#!/usr/bin/env bash
# Installs a build of tarnwick for the current user the way its updates expect it:
#   <root>/<build>/bin/DrevanApp, <root>/<build>/bin/DrevanMCP, <root>/<build>/share/…
#   <root>/current -> <build>
# The launcher entry, autostart and MCP client configurations name <root>/current/bin/…, so they keep
# working across updates. The previous build stays beside the new one; older ones are removed.
#
# usage: scripts/install-user.sh [--root DIR] [--build-dir DIR]
#   --root       where builds live (default ~/.local/opt/tarnwick)
#   --build-dir  a configured and built tree (default build/ of this checkout, or $BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."

root="${HOME:?HOME is not set}/.local/opt/tarnwick"
build_dir="${BUILD_DIR:-build}"
while [ $# -gt 0 ]; do
  case "$1" in
    --root) root="${2:?--root needs a folder}"; shift 2 ;;
    --build-dir) build_dir="${2:?--build-dir needs a folder}"; shift 2 ;;
    *) echo "usage: scripts/install-user.sh [--root DIR] [--build-dir DIR]" >&2; exit 64 ;;
  esac
done

cache="$build_dir/CMakeCache.txt"
[ -f "$cache" ] || { echo "install-user: $build_dir is not a configured build tree" >&2; exit 1; }
build=$(sed -n 's/^TARNWICK_BUILD_NUMBER:[A-Z]*=//p' "$cache")
case "$build" in
  '' | *[!0-9]* | 0*) echo "install-user: the build tree has no valid TARNWICK_BUILD_NUMBER" >&2; exit 1 ;;
esac

# The build puts both programs in its bin/ folder; its install rules copy them from there.
for program in DrevanApp DrevanMCP; do
  [ -f "$build_dir/bin/$program" ] && [ -x "$build_dir/bin/$program" ] ||
    { echo "install-user: $build_dir/bin/$program is missing; build first" >&2; exit 1; }
done

mkdir -p -- "$root"
partial="$root/.$build.partial"
rm -rf -- "$partial"
trap 'rm -rf -- "$partial"' EXIT
# Everything the build installs: the two programs in bin/, the sounds and other shared files.
cmake --install "$build_dir" --prefix "$partial" >/dev/null
for program in DrevanApp DrevanMCP; do
  [ -x "$partial/bin/$program" ] || { echo "install-user: the build did not install bin/$program" >&2; exit 1; }
done

target="$root/$build"
if [ -e "$target" ]; then
  # Reinstalling the same build: the new copy takes its place in one rename, then the old one goes.
  aside="$root/.$build.replaced"
  rm -rf -- "$aside"
  mv -T -- "$target" "$aside"
  mv -T -- "$partial" "$target"
  rm -rf -- "$aside"
else
  mv -T -- "$partial" "$target"
fi

previous=""
if [ -L "$root/current" ]; then
  previous=$(basename -- "$(readlink -- "$root/current")")
fi
# A new link beside the old one, renamed over it: `current` always names a whole build.
rm -f -- "$root/current.new"
ln -s -- "$build" "$root/current.new"
mv -T -- "$root/current.new" "$root/current"

# Keep the build in use and the one it replaced; remove the others below it.
for folder in "$root"/*/; do
  name=$(basename -- "$folder")
  case "$name" in '' | *[!0-9]*) continue ;; esac
  [ -L "${folder%/}" ] && continue
  if [ "$name" != "$build" ] && [ "$name" != "$previous" ] && [ "$name" -lt "$build" ]; then
    rm -rf -- "${folder%/}"
  fi
done

echo "tarnwick build $build installed in $target"
echo "run it as $root/current/bin/DrevanApp"
