#!/usr/bin/env bash
# Installs the Debian packages velmor needs to build, run and test, when any
# is missing. Usage: scripts/install-deps.sh [--test | --web]
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev nettle-dev
          nlohmann-json3-dev libcli11-dev libgtest-dev libbenchmark-dev)
if [[ "${1:-}" == "--test" ]]; then
  # A real window under a virtual X server for the window tests, typed into
  # through the server's XTEST extension (velmor-window-driver); clang and
  # its sanitizer runtime for the second test build.
  # openbox, a window manager that frames the window as a desktop does.
  # The validators of the desktop entry and the AppStream data; lintian and
  # dpkg-dev for the package that scripts/package.sh builds; the Tiled
  # editor, ImageMagick and GIMP (its console program runs the tests'
  # Script-Fu batches), whose files the world tools must take as world
  # makers save them; git, through which the road's test copies a world.
  packages+=(clang-format xvfb xauth libx11-dev libxtst-dev clang libclang-rt-14-dev
             desktop-file-utils appstream lintian dpkg-dev tiled imagemagick gimp git
             openbox)
fi
if [[ "${1:-}" == "--web" || "${1:-}" == "--test" ]]; then
  # The web page: emscripten compiles it, zip packs its bundled world,
  # esbuild bundles its snapshot codec with pako (zlib's format), and its
  # tests play it in chromium, driven from node (scripts/web.sh).
  packages+=(emscripten zip esbuild node-pako chromium)
  # Debian's node and npm, unless the machine has its own.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}" >&2
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
