#!/usr/bin/env bash
# Builds the test programs that start threads (retrieval jobs, the catalogue exchange behind the
# wait dialog, the viewer's loader and processing, the protocol clients) with ThreadSanitizer and
# runs them. About ten minutes on two cores, so it runs beside the test command, not in it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Qt itself is not instrumented: tests/tsan.supp names what that hides, and why. QProcess
# forks a process that has threads, and its child only calls exec: die_after_fork=0 lets it.
export TSAN_OPTIONS="second_deadlock_stack=1:die_after_fork=0:suppressions=$PWD/tests/tsan.supp"
cmake -S . -B build/tsan -DPARVANE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DPARVANE_TSAN=ON >/dev/null
cmake --build build/tsan -j "$jobs"
(cd build/tsan && ctest --output-on-failure -j "$jobs" --timeout 300)
echo "The threaded tests passed under ThreadSanitizer in ${SECONDS} s."
