#!/usr/bin/env bash
# Builds velmor and starts it in a window on the bundled world. Any
# arguments are passed to the program (try --help).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --target velmor bundled_world bundled_battle -- -j"$(nproc)"
exec "$top/build/velmor" "$@"
