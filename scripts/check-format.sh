#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what clang-format makes of it with the
# repository's .clang-format, naming every such file. `--fix` rewrites them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.h.in')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
if ! report=$(clang-format --dry-run -Werror "${sources[@]}" 2>&1); then
  echo "Not formatted with .clang-format (scripts/check-format.sh --fix rewrites them):"
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error.*/  \1/p' <<<"$report" | sort -u
  exit 1
fi
echo "Formatting: ${#sources[@]} sources match .clang-format."
