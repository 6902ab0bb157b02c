#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for the
# given number of seconds (default 60), all at once. A target that finds a
# fault leaves the input in build-fuzz/findings/TARGET/ and the script exits
# non-zero; such an input becomes a test by moving it into
# fuzz/regressions/TARGET/. The page's zip reader is JavaScript: its target,
# zip_reader, is a node script (fuzz/zip_reader_fuzz.mjs) that mutates the
# seed zips itself, run beside the others for the same time.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(numbers text_reading images key_script png game_files whole_game tiled world_sources snapshot snapshot_resume snapshot_states overlay settings link zip_reader battle_files)
native=()
for target in "${targets[@]}"; do
  [[ $target == zip_reader ]] || native+=("$target")
done

"$top/scripts/install-deps.sh" --test
CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMOR_FUZZ=ON -DVELMOR_BUILD_TESTS=OFF -DVELMOR_BUILD_BENCHMARKS=OFF -DVELMOR_BUILD_SDL=ON >/dev/null
if [[ ${#native[@]} -gt 0 ]]; then
  cmake --build "$top/build-fuzz" --target "${native[@]/#/velmor_fuzz_}" -- -j"$(nproc)"
fi

status=0
pids=()
for target in "${targets[@]}"; do
  work="$top/build-fuzz/corpus/$target"
  findings="$top/build-fuzz/findings/$target"
  mkdir -p "$work" "$findings"
  if [[ $target == zip_reader ]]; then
    node "$top/fuzz/zip_reader_fuzz.mjs" --seconds "$seconds" --findings "$findings" \
      "$top/fuzz/corpus/$target" "$top/fuzz/regressions/$target" > "$top/build-fuzz/$target.log" 2>&1 &
  else
    # New inputs go into the build's own corpus; the repository's seeds are read only.
    "$top/build-fuzz/fuzz/velmor_fuzz_$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$findings/" -print_final_stats=1 \
      "$work" "$top/fuzz/corpus/$target" > "$top/build-fuzz/$target.log" 2>&1 &
  fi
  pids+=($!)
done
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$top/build-fuzz/${targets[$i]}.log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz ${targets[$i]}: ${seconds} s, ${runs} runs, no finding"
  else
    echo "fuzz ${targets[$i]}: FINDING, see build-fuzz/${targets[$i]}.log and build-fuzz/findings/${targets[$i]}/" >&2
    tail -n 30 "$top/build-fuzz/${targets[$i]}.log" >&2
    status=1
  fi
done
exit $status
