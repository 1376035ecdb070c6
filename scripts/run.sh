#!/usr/bin/env bash
# Installs what is missing, builds Parvane and runs its main job headless: the simulated NRTS
# server on loopback, its catalogue, and a fetch of a few minutes of two channels into
# ./demo-output/, whose wfdisc rows are then printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/plain -j "$(nproc)"

cli=build/plain/app/parvane-cli
out=demo-output

echo
echo "== parvane-cli config: the configuration Parvane starts with, read from ./Parvane.ini"
"$cli" config

# The simulated server on free loopback ports; it ends by itself after two minutes at most.
log=$(mktemp)
build/plain/tools/nrts-sim --isi-port 0 --xfer-port 0 --lifetime 120 >"$log" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do
  grep -q "XFER on" "$log" && break
  sleep 0.1
done
isi_port=$(sed -n 's/^nrts-sim: ISI on 127.0.0.1:\([0-9]*\)$/\1/p' "$log")
xfer_port=$(sed -n 's/^nrts-sim: XFER on 127.0.0.1:\([0-9]*\)$/\1/p' "$log")
if [ -z "$isi_port" ] || [ -z "$xfer_port" ]; then
  echo "nrts-sim did not start" >&2
  exit 1
fi
echo
echo "== nrts-sim: ISI on 127.0.0.1:$isi_port, XFER on 127.0.0.1:$xfer_port"

echo
echo "== parvane-cli catalogue: the simulated server's channels (station, channel, location, sps)"
"$cli" catalogue --host 127.0.0.1 --port "$isi_port"

echo
echo "== parvane-cli times: the span of data held for each channel (over XFER)"
"$cli" times --host 127.0.0.1 --port "$xfer_port" --protocol xfer

# A fresh folder each time: data files grow when fetched into again.
mkdir -p "$out"
rm -f "$out"/demo.wfdisc "$out"/*.w
echo
echo "== parvane-cli fetch: five minutes of PAR1.BHZ and PAR2.HNZ.00 into $out/ (its summary)"
"$cli" fetch --host 127.0.0.1 --port "$isi_port" --channel PAR1.BHZ,PAR2.HNZ.00 \
  --begin 2021-01-01T00:00:00 --end 2021-01-01T00:05:00 \
  --out "$out/demo.wfdisc" 2>&1

echo
echo "== $out/demo.wfdisc: one row per continuous segment (sta chan time ... nsamp samprate ... dfile foff)"
cat "$out/demo.wfdisc"
echo
ls -l "$out"
