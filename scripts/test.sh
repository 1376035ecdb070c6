#!/usr/bin/env bash
# Checks the formatting, then builds (warnings as errors) and runs the test suite in three trees:
# a plain build, an AddressSanitizer + UndefinedBehaviorSanitizer build (every test), and a
# ThreadSanitizer build of the test programs that start threads. One throw-away PostgreSQL
# server on 127.0.0.1 serves the tests of the archive's database in every tree: it is started
# first (the command fails when it cannot be) and stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-format.sh

pg_state=$(mktemp /tmp/parvane-pg-state.XXXXXX)
trap 'bash scripts/pg-test-server.sh stop "$pg_state"' EXIT
PARVANE_TEST_PGURI=$(bash scripts/pg-test-server.sh start "$pg_state")
export PARVANE_TEST_PGURI
echo "== PostgreSQL test server: $PARVANE_TEST_PGURI"

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  echo "== $dir: configure and build (at ${SECONDS} s)"
  cmake -S . -B "$dir" -DPARVANE_WERROR=ON -DPARVANE_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $dir: tests (at ${SECONDS} s)"
  # Many tests wait on sockets and child programs: twice as many as there are cores keep them busy.
  (cd "$dir" && ctest --output-on-failure -j "$((jobs * 2))" --timeout 300)
}

export QT_QPA_PLATFORM=offscreen
# The plain build is optimised without debug information; the sanitizer builds keep line tables
# for their reports at -O1, which compiles faster and keeps stack traces readable. The
# benchmarks run no test and are left out (README, Benchmarks).
sanitized=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1")
run_suite build/plain -DCMAKE_BUILD_TYPE=Release
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_suite build/asan "${sanitized[@]}" -DPARVANE_SANITIZE=ON
# Qt itself is not instrumented: tests/tsan.supp names what that hides, and why. QProcess forks
# a process that has threads, and its child only calls exec: die_after_fork=0 lets it.
TSAN_OPTIONS="second_deadlock_stack=1:die_after_fork=0:suppressions=$PWD/tests/tsan.supp" \
  run_suite build/tsan "${sanitized[@]}" -DPARVANE_TSAN=ON
echo "All tests passed (plain, ASan+UBSan and TSan builds) in ${SECONDS} s."
