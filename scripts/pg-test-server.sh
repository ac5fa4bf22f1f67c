#!/usr/bin/env bash
# Starts or stops a private PostgreSQL 15 server for the tests: a temporary data folder,
# listening on loopback only, run as an unprivileged user when started as root.
#   pg-test-server.sh start <dir>     prints the connection string on stdout; settings in
#                                     PG_TEST_SERVER_OPTIONS ("-c name=value ...") win over ours
#   pg-test-server.sh crash <dir>     stops it at once, as a crash does, keeping its data
#   pg-test-server.sh restart <dir>   starts it again after a crash, with its port and settings
#   pg-test-server.sh stop <dir>
set -euo pipefail
cmd="$1"; dir="$2"
bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -n "$bindir" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

launch() {
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $(cat "$dir/port") -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300 $(cat "$dir/options")" \
    start >/dev/null
}

case "$cmd" in
  start)
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
    as_owner "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
    echo "$port" >"$dir/port"
    echo "${PG_TEST_SERVER_OPTIONS:-}" >"$dir/options"
    launch
    as_owner "$bindir/psql" -h 127.0.0.1 -p "$port" -U postgres -d postgres -q -c "CREATE DATABASE tessary_test" >/dev/null
    as_owner "$bindir/psql" -h 127.0.0.1 -p "$port" -U postgres -d tessary_test -q -c "CREATE EXTENSION IF NOT EXISTS citext" >/dev/null
    echo "host=127.0.0.1 port=$port dbname=tessary_test user=postgres"
    ;;
  crash)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null
    ;;
  restart)
    launch
    ;;
  stop)
    if [ -d "$dir/data" ]; then as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true; fi
    rm -rf "$dir"
    ;;
esac
