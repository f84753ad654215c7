#!/usr/bin/env bash
# Installs the Debian packages Pelko needs to build and run; with --tests also the programs only
# the tests use (the test services, their X server and sound server, the command-line tools the
# tests drive or read back with). Does nothing when all are there.
set -euo pipefail

# Building and running.
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-declarative-dev qt6-multimedia-dev qt6-websockets-dev qt6-httpserver-dev
  qcoro-qt6-dev qtkeychain-qt6-dev
  libopus-dev libogg-dev libsoxr-dev libicu-dev libcmark-gfm-dev libcmark-gfm-extensions-dev
  zlib1g-dev libsqlite3-dev libpulse-dev libx11-dev libxi-dev libxtst-dev libatspi2.0-dev
  libxkbcommon-dev libxres-dev libxext-dev libssl-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-templates qml6-module-qtquick-controls
  qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
  qml6-module-qtquick-shapes fonts-inter fonts-material-design-icons-iconfont
  libsecret-1-0 at-spi2-core librsvg2-bin
  libqt6svg6 fonts-noto-color-emoji
  fonts-symbola
)

# Only the tests. What their build and the checks before it need: the test and benchmark
# libraries, qmllint, python3 and clang-format.
test_build_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev qt6-declarative-dev-tools python3 clang-format
)
# What running them needs: clang for the fuzz targets, clang-tidy, the private services of
# scripts/with-test-services.sh and the programs the tests run.
test_packages=(
  xvfb xauth x11-utils xdotool xclip libgl1-mesa-dri imagemagick
  pulseaudio pulseaudio-utils
  dbus-daemon dbus-x11 gnome-keyring libsecret-tools
  espeak-ng sox opus-tools sqlite3 jq fonts-dejavu-core optipng
  unicode-data
  openbox mousepad zenity xterm firefox-esr python3-gi gir1.2-gtk-3.0 python3-pyatspi gir1.2-atspi-2.0
  chromium
  rxvt-unicode xfce4-terminal gnome-terminal kitty konsole
  libreoffice-writer libreoffice-gtk3
  x11-xkb-utils wmctrl xcompmgr
  metacity
  trayer desktop-file-utils xdg-utils openssl
  cmark-gfm
  dpkg-dev file lintian appstream
  clang libclang-rt-14-dev
  clang-tidy
)

# --test-build: enough to build the tests, so that the rest can install beside the build.
case "${1:-}" in
  "") ;;
  --test-build) packages+=("${test_build_packages[@]}") ;;
  --tests) packages+=("${test_build_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests | --test-build]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
