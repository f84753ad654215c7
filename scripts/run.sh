#!/usr/bin/env bash
# Installs what Pelko needs, builds it, makes it the handler of its URL scheme and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
# The desktop entry names this build's program; the sign-in callback comes back through it.
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$applications"
install -m 644 build/release/data/pelko.desktop "$applications/pelko.desktop"
# Its Icon= names the icon in the user's hicolor theme.
icons="${XDG_DATA_HOME:-$HOME/.local/share}/icons"
mkdir -p "$icons"
cp -r build/release/data/icons/hicolor "$icons/"
scheme=$(sed -n 's|^MimeType=x-scheme-handler/\(.*\);$|\1|p' build/release/data/pelko.desktop)
xdg-mime default pelko.desktop "x-scheme-handler/$scheme"
command -v update-desktop-database >/dev/null && update-desktop-database "$applications" || true
exec build/release/src/pelko "$@"
