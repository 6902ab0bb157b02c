#!/bin/sh
# Instructions per step, counted by callgrind: unlike the times, the same on
# every run, so a change shows its effect even on a busy machine. Each step
# is run once (plus the runs its set-up makes) with collection on only inside
# the step's own procedure.
# Usage: bench/instructions.sh [BUILD_DIR]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
cmake --build "$build" --target velmor_step_benchmark >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "| step | world | instructions per run |"
echo "|---|---|---:|"
# step, procedure, how many times the benchmark's set-up and one run call it
for line in "arrow_step RunExplorationPass 1" "portal RunExplorationPass 2" \
            "dialogue ShowDialogue 1" "menu ShowMenu 1" "start_up StartUp 2"; do
  set -- $line
  for world in bundled large; do
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
      --toggle-collect="velmor::$2*" \
      "$build/bench/velmor_step_benchmark" --benchmark_filter="^$1/$world\$" \
      --benchmark_min_time=0 --process_runs=0 >/dev/null 2>"$out/log"
    total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/log")
    echo "| $1 | $world | $((total / $3)) |"
  done
done
