#!/usr/bin/env bash
# Fails when a C++ file of the repository does not follow .clang-format,
# naming each such file. Run by scripts/test.sh; `scripts/check-format.sh
# --fix` formats them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2> "$report"; then
  grep -oE '^[^ :]+\.(cpp|h):' "$report" | sort -u | sed 's/:$//; s/^/not formatted: /' >&2
  echo "scripts/check-format.sh --fix formats them." >&2
  exit 1
fi
