#!/usr/bin/env bash
# Fuzzes every decoder of outside bytes with libFuzzer, one target after the other.
#
#   scripts/fuzz.sh [SECONDS] [TARGETS]
#
# SECONDS per target (default 60). TARGETS (or the environment variable FUZZ_TARGETS): names
# separated by blanks or commas, e.g. "isi_read,xfer_wav"; default all of tests/fuzz.
# Builds build/fuzz with clang (PARVANE_FUZZ), writes the generated seeds to build/fuzz/seeds,
# keeps each target's grown corpus in build/fuzz/corpus/<target> and what it finds (crash-*,
# timeout-*, leak-*, oom-*) in build/fuzz/crashes/<target>, its output in build/fuzz/logs.
# Ends with one summary line per target; exits 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

seconds=${1:-60}
requested=${2:-${FUZZ_TARGETS:-}}
build=build/fuzz

all_targets=$(sed -n '/^set(fuzz_targets/,/)/p' tests/fuzz/CMakeLists.txt |
  sed -e 's/set(fuzz_targets//' -e 's/)//' | tr -s ' \n' ' ')
targets=${requested//,/ }
targets=${targets:-$all_targets}
for t in $targets; do
  [[ " $all_targets " == *" $t "* ]] || { echo "fuzz: unknown target $t (have:$all_targets)"; exit 2; }
done

echo "== $build: configure and build"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DPARVANE_FUZZ=ON -DPARVANE_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j 2

rm -rf "$build/seeds"
"$build/tests/fuzz/make_seeds" "$build/seeds"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p "$build/logs"
summary=()
found=0
for t in $targets; do
  corpus=$build/corpus/$t
  crashes=$build/crashes/$t
  log=$build/logs/$t.log
  mkdir -p "$corpus" "$crashes"
  before=$(find "$crashes" -type f | wc -l)
  touch "$log.start"
  extra=()
  for dir in "$build/seeds/$t" "tests/fuzz/seeds/$t" "tests/fuzz/regressions/$t"; do
    [ -d "$dir" ] && extra+=("$dir")
  done
  echo "== fuzz_$t: $seconds s"
  set +e
  "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "${extra[@]}" >"$log" 2>&1
  status=$?
  set -e
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
  new=$(( $(find "$crashes" -type f | wc -l) - before ))
  [ "$status" -ne 0 ] || [ "$new" -ne 0 ] && found=1
  line=$(printf '%-15s executions %10s  cov %6s  ft %7s  findings %d  (exit %d)' \
    "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$new" "$status")
  summary+=("$line")
  echo "$line"
  if [ "$new" -ne 0 ]; then
    find "$crashes" -type f -newer "$log.start" -printf "   %p\n"
    grep -m1 -E 'ERROR: |runtime error|deadly signal' "$log" | sed 's/^/   /' || true
  fi
done

echo "== fuzz summary ($seconds s per target)"
printf '%s\n' "${summary[@]}"
exit "$found"
