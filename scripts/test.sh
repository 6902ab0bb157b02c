#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" --test

# Every C++ file follows .clang-format (scripts/check-format.sh --fix).
"$top/scripts/check-format.sh"

# Runs ctest and adds the number of tests it ran to `passed`; a failure ends
# the script (pipefail).
passed=0
run_tests() {
  local log
  log=$(mktemp)
  ctest "$@" 2>&1 | tee "$log"
  local count
  count=$(grep -oE 'tests failed out of [0-9]+' "$log" | grep -oE '[0-9]+$' | tail -n 1)
  rm -f "$log"
  passed=$((passed + ${count:-0}))
}
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_WERROR=ON
cmake --build "$top/build" -- -j"$(nproc)"
# The web page, which the browser tests (tests/web) play.
"$top/scripts/web.sh"
run_tests --test-dir "$top/build" --output-on-failure -j"$(nproc)"

# The same tree as a Release build (-O3), built but not run: its deeper
# inlining brings warnings of its own, and every build type builds with
# warnings as errors.
cmake -S "$top" -B "$top/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMOR_WERROR=ON \
  -DVELMOR_BUILD_BENCHMARKS=OFF
cmake --build "$top/build-release" -- -j"$(nproc)"

# The same tests once more, built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer: a read or write outside a buffer, undefined
# behaviour or a leak fails the test that caused it.
CXX=clang++ cmake -S "$top" -B "$top/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMOR_WERROR=ON -DVELMOR_SANITIZE=ON -DVELMOR_BUILD_BENCHMARKS=OFF
cmake --build "$top/build-sanitize" -- -j"$(nproc)"
# The X and GL libraries behind a real window leave memory to the end of
# the process from code they have already unloaded, where no suppression can
# name them; the window tests (suites named Window...) therefore run without
# the leak check.
window_tests='^([A-Za-z]+/)?Window'
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions="$top/tests/sanitizer/lsan.supp"
export ASAN_OPTIONS=detect_leaks=1
run_tests --test-dir "$top/build-sanitize" --output-on-failure -j"$(nproc)" -E "$window_tests"
export ASAN_OPTIONS=detect_leaks=0
run_tests --test-dir "$top/build-sanitize" --output-on-failure -j"$(nproc)" -R "$window_tests"
unset ASAN_OPTIONS

# Every fuzz target for a short, bounded time (scripts/fuzz.sh runs them
# longer by hand); a finding fails the run.
"$top/scripts/fuzz.sh" "${VELMOR_FUZZ_SECONDS:-20}"

# The Debian package, built in a tree of its own and checked by lintian.
"$top/scripts/package.sh"

echo "tests: ${passed} passed, 0 failed"
