#!/usr/bin/env bash
# The headless demo, run by scripts/run.sh with the simulated server's ports in ISI_PORT and
# XFER_PORT (and the live one's in LIVE_PORT): parvane-cli lists the catalogue and data times
# and fetches five minutes of two channels into ./demo-output/, whose wfdisc rows are then
# printed; then it follows PAR1 live into an SDS archive for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=build/plain/bin/parvane-cli
out=demo-output
isi_port=$ISI_PORT
xfer_port=$XFER_PORT
live_port=${LIVE_PORT:-}

echo
echo "== parvane-cli config: the configuration Parvane starts with, read from ./Parvane.ini"
"$cli" config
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

if [ -n "$live_port" ]; then
  echo
  echo "== parvane-cli follow: PAR1's BH channels live, from ten minutes back, into $out/sds (6 s)"
  timeout -s INT 6 "$cli" follow --host "127.0.0.1:$live_port" --channel 'PAR1.BH?' --back 10m \
    --archive "$out/sds" --flush 2 2>&1 || [ $? = 124 ]
  find "$out/sds" -type f -name 'XX.*' | sort
fi
