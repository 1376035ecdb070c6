#!/usr/bin/env bash
# Installs what is missing, builds Parvane and runs its main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/plain -j "$(nproc)"
echo
echo "== parvane-cli config: the configuration Parvane starts with, read from ./Parvane.ini"
build/plain/app/parvane-cli config
