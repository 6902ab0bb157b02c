#!/bin/sh
# Builds and runs every benchmark with a goal, each figure beside its floor or
# goal: the steps on the bundled and a generated large world next to their
# floor, the whole program headless (start-up, peak memory, the 10,000-key
# walk), a snapshot's save and load, and the window (key to frame and peak
# memory up to 3840x2160, under Xvfb; a saved tile to the picture of a running
# window under the builder's --watch). The machine's load is printed before
# and after, since on a shared machine the times follow it; the ratios are
# measured in the same run and so move less.
# Usage: bench/run.sh [BUILD_DIR] [extra step benchmark flags]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
[ $# -gt 0 ] && shift
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target velmor_step_benchmark velmor_snapshot_benchmark
if cmake --build "$build" --target help | grep -q velmor_window_benchmark; then
  cmake --build "$build" --target velmor_window_benchmark velmor_preview_benchmark
  window=yes
else
  window=no
fi
echo "load before (/proc/loadavg, $(nproc) cores): $(cat /proc/loadavg)"
"$build/bench/velmor_step_benchmark" --benchmark_repetitions=5 "$@"
"$build/bench/velmor_snapshot_benchmark" --benchmark_repetitions=5
if [ "$window" = yes ]; then
  "$build/bench/velmor_window_benchmark"
  "$build/bench/velmor_preview_benchmark"
else
  echo "no window benchmark in this build (it needs the X11 and XTest development files)"
fi
# The web page beside the native window (it runs the window benchmark again
# for the figures beside its own).
if [ -f "$top/build-web/page_files.json" ]; then
  node "$top/bench/web_benchmark.mjs" "$build"
else
  echo "no web page built (scripts/web.sh builds it)"
fi
echo "load after (/proc/loadavg, $(nproc) cores): $(cat /proc/loadavg)"
