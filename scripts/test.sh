#!/usr/bin/env bash
# Checks the formatting, then builds (warnings as errors) and runs the whole test suite twice:
# a plain build, then an AddressSanitizer + UndefinedBehaviorSanitizer build. The
# ThreadSanitizer build of the threaded tests is scripts/test-tsan.sh: with it the command would
# take longer than the 25 minutes it may take on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-format.sh

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  echo "== $dir: configure and build (at ${SECONDS} s)"
  cmake -S . -B "$dir" -DPARVANE_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $dir: tests (at ${SECONDS} s)"
  # Many tests wait on sockets and child programs: twice as many as there are cores keep them busy.
  (cd "$dir" && ctest --output-on-failure -j "$((jobs * 2))" --timeout 300)
}

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
# The plain build is optimised without debug information; the sanitizer build keeps line
# tables for its reports at -O1, which compiles faster and keeps stack traces readable. The
# benchmarks run no test and are left out (README, Benchmarks): the test command has no minute
# to spare for them.
run_suite build/plain -DCMAKE_BUILD_TYPE=Release -DPARVANE_BENCH=OFF
run_suite build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DPARVANE_SANITIZE=ON -DPARVANE_BENCH=OFF
echo "All tests passed (plain and sanitizer builds) in ${SECONDS} s."
