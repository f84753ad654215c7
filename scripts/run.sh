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
# A build without the sign-in service's address or key: said here as the program says it.
setting() { # name: the environment's value, else the build's
    local value="${!1:-}"
    [ -n "$value" ] || value=$(sed -n "s/^$1:[A-Z]*=//p" build/release/CMakeCache.txt)
    printf '%s' "$value"
}
missing=()
[ -n "$(setting PELKO_AUTH_URL)" ] || missing+=(PELKO_AUTH_URL)
[ -n "$(setting PELKO_AUTH_PUBLISHABLE_KEY)" ] || missing+=(PELKO_AUTH_PUBLISHABLE_KEY)
if [ ${#missing[@]} -eq 1 ]; then
    echo "This build has no sign-in service: ${missing[0]} is not set (a build setting, or an environment variable of the same name; see the README)." >&2
elif [ ${#missing[@]} -eq 2 ]; then
    echo "This build has no sign-in service: ${missing[0]} and ${missing[1]} are not set (build settings, or environment variables of the same names; see the README)." >&2
fi
exec build/release/src/pelko "$@"
