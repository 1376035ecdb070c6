#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests of the archive's database: on 127.0.0.1 and a free
# port, its data in a new folder under /tmp, without fsync, with a database parvane_test that has
# the hstore extension. PostgreSQL refuses to run as root: as root, the server runs as nobody.
#
#   pg-test-server.sh start [--optional] STATE   starts one; STATE gets "uri URI" and "dir DIR"
#                                               lines, and the URI is printed. It fails when no
#                                               server can be started; with --optional it writes
#                                               "unavailable WHY" instead and succeeds (the tests
#                                               then skip what needs the server), and does
#                                               nothing when PARVANE_TEST_PGURI names one already.
#   pg-test-server.sh stop STATE                stops the server STATE names and removes its
#                                               folder and STATE.
set -euo pipefail

# Tries of a port that another program takes between the check and the server's start.
attempts=5

fail() {
  if [ "$optional" = 1 ]; then
    echo "unavailable $*" >"$state"
    echo "pg-test-server: $* (the PostgreSQL tests will be skipped)" >&2
    exit 0
  fi
  echo "pg-test-server: $*" >&2
  exit 1
}

# The folder of initdb, pg_ctl and psql: the newest of Debian's /usr/lib/postgresql/N/bin, or
# the PATH's.
find_bin() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [ -n "$dir" ] && [ -x "$dir/initdb" ]; then
    echo "$dir"
  elif command -v initdb >/dev/null 2>&1; then
    dirname "$(command -v initdb)"
  fi
}

# Runs a command as the server's user.
as_server() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

port_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start() {
  if [ "$optional" = 1 ] && [ -n "${PARVANE_TEST_PGURI:-}" ]; then
    rm -f "$state"
    return
  fi
  local bin dir port uri
  bin=$(find_bin)
  [ -n "$bin" ] || fail "no PostgreSQL server is installed (Debian's postgresql)"
  dir=$(mktemp -d /tmp/parvane-pg.XXXXXX)
  chmod 755 "$dir"
  [ "$(id -u)" != 0 ] || chown nobody:nogroup "$dir"
  if ! as_server "$bin/initdb" -D "$dir/data" -U parvane -A trust -E UTF8 --locale=C \
      --no-sync --no-instructions >"$dir/initdb.log" 2>&1; then
    rm -rf "$dir"
    fail "initdb failed"
  fi
  for ((i = 0; i < attempts; ++i)); do
    port=$((20000 + RANDOM % 40000))
    port_free "$port" || continue
    if as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o \
        "-h 127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
        start >/dev/null; then
      uri="postgresql://parvane@127.0.0.1:$port/parvane_test?sslmode=disable&gssencmode=disable"
      printf 'uri %s\ndir %s\nbin %s\n' "$uri" "$dir" "$bin" >"$state"
      "$bin/psql" -q -X -h 127.0.0.1 -p "$port" -U parvane -d postgres \
        -c 'CREATE DATABASE parvane_test' >/dev/null
      "$bin/psql" -q -X -h 127.0.0.1 -p "$port" -U parvane -d parvane_test \
        -c 'CREATE EXTENSION hstore' >/dev/null
      echo "$uri"
      return
    fi
  done
  tail -n 5 "$dir/server.log" >&2 || true
  rm -rf "$dir"
  fail "the server did not start in $attempts tries"
}

stop() {
  [ -f "$state" ] || return 0
  local dir bin
  dir=$(sed -n 's/^dir //p' "$state")
  bin=$(sed -n 's/^bin //p' "$state")
  if [ -n "$dir" ] && [ -d "$dir/data" ]; then
    as_server "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
  fi
  rm -f "$state"
}

command=${1:-}
optional=0
shift || true
if [ "${1:-}" = "--optional" ]; then
  optional=1
  shift
fi
state=${1:?usage: pg-test-server.sh start [--optional] STATE | stop STATE}
case "$command" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: pg-test-server.sh start [--optional] STATE | stop STATE" >&2; exit 2 ;;
esac
