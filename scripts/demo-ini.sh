#!/usr/bin/env bash
# Writes the settings file of the desktop demo: demo-ini.sh INI ISI_PORT XFER_PORT LIVE_PORT, the
# ports of the simulated ISI and XFER servers and of the live ISI one on 127.0.0.1. scripts/run.sh
# writes ./demo/Parvane.ini with it, and the main-window tests run the demo on what it writes.
#
# A new file starts on "Simulated ISI" with the time interval 2021-01-01 00:00 to 00:05, which
# the simulator holds. An existing file keeps everything but its server list (the operator's
# choice of server, window and selection), which is written anew: the simulator's ports change
# with every run.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: demo-ini.sh INI ISI_PORT XFER_PORT LIVE_PORT" >&2
  exit 2
fi
ini=$1
isi_port=$2
xfer_port=$3
live_port=$4
next=$(mktemp "$ini.XXXXXX")
trap 'rm -f "$next"' EXIT
if [ -f "$ini" ]; then
  awk '/^[ \t]*\[/ { skip = (toupper($0) ~ /^[ \t]*\[IDA SERVERS\]/) } !skip' "$ini" >"$next"
else
  cat >"$next" <<INI
[-CONFIG-]
SERVER=127.0.0.1
SERVER_NAME=Simulated ISI
TIMEBEG=1609459200
TIMEEND=1609459500

INI
fi
cat >>"$next" <<INI
[IDA SERVERS]
server1_name=Simulated ISI
server1=127.0.0.1
server1_port=$isi_port
server1_protocol=0
server2_name=Simulated XFER
server2=localhost
server2_port=$xfer_port
server2_protocol=1
server3_name=Simulated ISI, live
server3=127.0.0.1
server3_port=$live_port
server3_protocol=0
INI
mv "$next" "$ini"
trap - EXIT
