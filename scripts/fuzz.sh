#!/usr/bin/env bash
# Fuzzes every decoder of outside bytes with libFuzzer, one target after the other.
#
#   [FUZZ_JOBS=N] scripts/fuzz.sh [SECONDS] [TARGETS]
#
# SECONDS per target (default 60). TARGETS (or the environment variable FUZZ_TARGETS): names
# separated by blanks or commas, e.g. "isi_read,xfer_wav"; default all of tests/fuzz. FUZZ_JOBS
# targets are fuzzed at a time (default 1).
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
# Fuzzes one target and writes its summary line to $build/logs/<target>.summary (with the
# files it found under it).
fuzz_one() {
  local t=$1
  local corpus=$build/corpus/$t crashes=$build/crashes/$t log=$build/logs/$t.log
  mkdir -p "$corpus" "$crashes"
  local before
  before=$(find "$crashes" -type f | wc -l)
  touch "$log.start"
  local extra=()
  for dir in "$build/seeds/$t" "tests/fuzz/seeds/$t" "tests/fuzz/regressions/$t"; do
    [ -d "$dir" ] && extra+=("$dir")
  done
  echo "== fuzz_$t: $seconds s"
  local status=0
  "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "${extra[@]}" >"$log" 2>&1 ||
    status=$?
  local execs last cov ft new
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
  new=$(( $(find "$crashes" -type f | wc -l) - before ))
  {
    printf '%-15s executions %10s  cov %6s  ft %7s  findings %d  (exit %d)\n' \
      "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$new" "$status"
    if [ "$new" -ne 0 ]; then
      find "$crashes" -type f -newer "$log.start" -printf "   %p\n"
      grep -m1 -E 'ERROR: |runtime error|deadly signal' "$log" | sed 's/^/   /' || true
    fi
  } >"$build/logs/$t.summary"
  cat "$build/logs/$t.summary"
}

# FUZZ_JOBS targets run at once (default 1).
running=0
for t in $targets; do
  if [ "$running" -ge "${FUZZ_JOBS:-1}" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait

echo "== fuzz summary ($seconds s per target)"
found=0
for t in $targets; do
  cat "$build/logs/$t.summary"
  grep -q '  findings 0  (exit 0)$' "$build/logs/$t.summary" || found=1
done
exit "$found"
