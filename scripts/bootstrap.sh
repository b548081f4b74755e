#!/usr/bin/env bash
# Installs the Debian packages tarnwick needs. The only place packages are named.
#   usage: scripts/bootstrap.sh [run|test]
# "run" (the default, for scripts/run.sh): what building and running the app, DrevanMCP and the sounds need.
# "test" (for scripts/test.sh): that, and what the tests and benchmarks add: Google Test and Benchmark, a
# private X display and D-Bus, real desktop parts to run the app against, a screen reader, Node.js and npm.
# Idempotent: installs nothing when everything is already there. Works as root or through sudo.
set -euo pipefail

purpose=${1:-run}
case "$purpose" in
  run | test) ;;
  *) echo "usage: scripts/bootstrap.sh [run|test]" >&2; exit 2 ;;
esac

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config git
  # libraries of the core and the MCP server
  libsqlite3-dev nlohmann-json3-dev libhowardhinnant-date-dev libicu-dev tzdata
  # the desktop app: Qt 6 and the Linux services behind its platform layer
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  libsodium-dev libarchive-dev libcanberra-dev libcanberra-pulse libxcb1-dev libxcb-keysyms1-dev libxcb-xkb-dev
  fonts-dejavu-core fonts-dejavu-extra
)

# Tools that may come from a package other than Debian's own (Node.js is often installed from its
# vendor's repository, which bundles npm): asked for only when the command is missing.
declare -A commands=()

if [ "$purpose" = test ]; then
  packages+=(
    # tests and benchmarks; the desktop tests run the app on their own X display and D-Bus
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool dbus dbus-x11
    # xrandr, with which a desktop test splits its X screen into two monitors of different scales
    x11-xserver-utils
    # a real notification server for the desktop tests
    xfce4-notifyd
    # a real desktop panel whose status tray hosts the app's item, light and in a dark GTK theme
    xfce4-panel xfconf gnome-themes-extra-data hicolor-icon-theme
    # a real XSettings manager (xfsettingsd), whose theme name "System" appearance follows on Xfce
    xfce4-settings
    # a real window manager, which frames the app's windows as a desktop does
    xfwm4
    # a second real panel, a Qt one whose menus and icons take other paths than Xfce's GTK tray
    lxqt-panel
    # a real screen reader, Orca, on a real accessibility bus (at-spi-bus-launcher and its registry daemon)
    orca at-spi2-core
    # a second accessibility client that walks the app's whole tree, as an inspector does (Python's pyatspi)
    python3-pyatspi
    # the update tests make a throwaway certificate authority with the openssl command
    openssl
    # libfaketime, under which the test command runs the tests that read the wall clock at midnight, on New
    # Year's Day and on a change of daylight saving time
    faketime
  )
  # the MCP SDK client of the interoperability test and the Node.js server of a benchmark
  commands=([node]=nodejs [npm]=npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
for c in "${!commands[@]}"; do
  command -v "$c" >/dev/null 2>&1 || missing+=("${commands[$c]}")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "bootstrap: needs root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi

echo "bootstrap: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
