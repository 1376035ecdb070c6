#!/usr/bin/env bash
# Installs what is missing, builds Parvane and opens the desktop program on the demo: the
# simulated NRTS server on loopback (and a second one whose ISI side records live data), and
# parvane in ./demo/ with the simulated servers in its server list. Without a display (or with --headless) it runs the headless demo instead: the
# catalogue, the data times and a fetch of a few minutes of two channels with parvane-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
headless=0
[ "${1:-}" = "--headless" ] && headless=1
bash scripts/setup.sh
cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/plain -j "$(nproc)" --target parvane vantler parvane-cli nrts-sim

if [ "$headless" = 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running the headless demo"
  headless=1
fi

# The simulated server on free loopback ports, for as long as this script runs (four hours at
# most should the script be killed outright).
log=$(mktemp)
live_log=$(mktemp)
build/plain/bin/nrts-sim --isi-port 0 --xfer-port 0 --lifetime 14400 >"$log" &
sim=$!
# The live one: its clock is the wall clock, its disk loop the last six hours.
build/plain/bin/nrts-sim --isi-port 0 --live --lifetime 14400 >"$live_log" &
live_sim=$!
trap 'kill "$sim" "$live_sim" 2>/dev/null || true; rm -f "$log" "$live_log"' EXIT
for _ in $(seq 50); do
  grep -q "XFER on" "$log" && grep -q "ISI on" "$live_log" && break
  sleep 0.1
done
isi_port=$(sed -n 's/^nrts-sim: ISI on 127.0.0.1:\([0-9]*\)$/\1/p' "$log")
xfer_port=$(sed -n 's/^nrts-sim: XFER on 127.0.0.1:\([0-9]*\)$/\1/p' "$log")
live_port=$(sed -n 's/^nrts-sim: ISI on 127.0.0.1:\([0-9]*\)$/\1/p' "$live_log")
if [ -z "$isi_port" ] || [ -z "$xfer_port" ] || [ -z "$live_port" ]; then
  echo "nrts-sim did not start" >&2
  exit 1
fi
echo "== nrts-sim: ISI on 127.0.0.1:$isi_port, XFER on 127.0.0.1:$xfer_port," \
  "live ISI on 127.0.0.1:$live_port"

if [ "$headless" = 1 ]; then
  ISI_PORT="$isi_port" XFER_PORT="$xfer_port" LIVE_PORT="$live_port" \
    bash scripts/demo-headless.sh
  exit 0
fi

# The demo folder keeps its Parvane.ini between runs; only the server list is written anew,
# because the simulator's ports change with every run.
mkdir -p demo
bash scripts/demo-ini.sh demo/Parvane.ini "$isi_port" "$xfer_port" "$live_port"

echo "== parvane in ./demo: press \"Query server\", check a station, then \"Get data\""
cd demo
../build/plain/bin/parvane
