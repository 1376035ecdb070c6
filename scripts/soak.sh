#!/usr/bin/env bash
# Soak run: many fetches against the simulated server over ISI and XFER with faults drawn at
# random, each checked sample by sample. Not part of the test command.
#   scripts/soak.sh [FETCHES]            (default 300)
#   PARVANE_SOAK_SEED=S scripts/soak.sh  replays the run of seed S
# Further options go to parvane-soak (see tools/soak/soak_main.cpp), e.g.
#   scripts/soak.sh 1 --seed S --first K  runs fetch K of seed S alone.
set -euo pipefail
cd "$(dirname "$0")/.."
fetches=${1:-300}
shift || true
dir=build/soak
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DPARVANE_BENCH=OFF >/dev/null
cmake --build "$dir" --target parvane-soak -j "$(nproc)"
"$dir/bin/parvane-soak" --fetches "$fetches" "$@"
