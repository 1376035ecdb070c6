#!/usr/bin/env bash
# Checks the formatting, then builds (warnings as errors) and runs the whole test suite twice:
# a plain build, then an AddressSanitizer + UndefinedBehaviorSanitizer build; last, a
# ThreadSanitizer build of the test programs that start threads, and those tests.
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
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
# The plain build is optimised without debug information; the sanitizer build keeps line
# tables for its reports at -O1, which compiles faster and keeps stack traces readable.
run_suite build/plain -DCMAKE_BUILD_TYPE=Release
run_suite build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DPARVANE_SANITIZE=ON -DPARVANE_BENCH=OFF
# Qt itself is not instrumented: tests/tsan.supp names what that hides, and why. QProcess
# forks a process that has threads, and its child only calls exec: die_after_fork=0 lets it.
export TSAN_OPTIONS="second_deadlock_stack=1:die_after_fork=0:suppressions=$PWD/tests/tsan.supp"
run_suite build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DPARVANE_TSAN=ON
echo "All tests passed (plain, address and thread sanitizer builds) in ${SECONDS} s."
