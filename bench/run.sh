#!/bin/sh
# Builds and runs the step benchmark: every hot path next to its floor on the
# bundled and a generated large world, then the whole program headless.
# Usage: bench/run.sh [BUILD_DIR] [extra benchmark flags]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
[ $# -gt 0 ] && shift
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target velmor_step_benchmark
exec "$build/bench/velmor_step_benchmark" --benchmark_repetitions=5 "$@"
