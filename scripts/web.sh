#!/usr/bin/env bash
# Builds velmor's web page into build-web/: index.html and the files it loads
# (velmor.js, velmor.wasm, the page's scripts (among them progress_store.js
# and snapshot_codec.js) and style, world.zip, each under a name with its
# contents' digest; its icons, manifest and service worker), for any static
# web server. With --serve, then serves it
# on localhost; with --live DRIVE_DIR as well, the world
# velmor-build-world --watch builds there reaches the page opened as /?live
# at every build (scripts/serve-page.py).
# Usage: scripts/web.sh [--serve [PORT] [--live DRIVE_DIR]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# emscripten compiles the page, zip packs the bundled world for it; chromium,
# node and the npm packages of tests/web (playwright-core, pinned by its
# package-lock.json) play it in the browser tests and the benchmark.
"$top/scripts/install-deps.sh" --web
# The page's own npm packages (@noble/hashes, bundled into its snapshot
# codec) are in page/, pinned the same way.
for folder in "$top/tests/web" "$top/page"; do
  lock="$folder/package-lock.json"
  installed="$folder/node_modules/.package-lock.json"
  if [[ ! -f "$installed" || "$lock" -nt "$installed" ]]; then
    (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done

# The bundled world, built by the native world builder, and the icons the
# native icon maker draws from the hero.
if [[ ! -f "$top/build/CMakeCache.txt" ]]; then
  cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$top/build" --target bundled_world velmor_desktop_files

# emscripten's JavaScript optimizer finds acorn where Debian keeps it.
export NODE_PATH=/usr/share/nodejs
if [[ ! -f "$top/build-web-cmake/CMakeCache.txt" ]]; then
  emcmake cmake -S "$top" -B "$top/build-web-cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMOR_WERROR=ON -DVELMOR_WEB_OUTPUT="$top/build-web" \
    -DVELMOR_BUNDLED_DRIVE="$top/build/drive_c" >/dev/null
fi
cmake --build "$top/build-web-cmake"
echo "The page is in $top/build-web (index.html)."

if [[ "${1:-}" == "--serve" ]]; then
  shift
  port=8019
  if [[ $# -gt 0 && "$1" != --live ]]; then
    port=$1
    shift
  fi
  if [[ "${1:-}" == "--live" ]]; then
    # velmor-pack-world packs the served world, and checks it with velmor-check.
    cmake --build "$top/build" --target velmor-check >/dev/null
    exec "$top/scripts/serve-page.py" "$port" "$top/build-web" --live "${2:?--live names a drive folder}"
  fi
  exec "$top/scripts/serve-page.py" "$port" "$top/build-web"
fi
