#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL cluster for the tests, on loopback.
#   scripts/pg-test-server.sh start   prints the MODISTA_TEST_PG value
#   scripts/pg-test-server.sh stop
#   scripts/pg-test-server.sh resume  starts a stopped cluster again, data kept
set -euo pipefail
DIR=${MODISTA_PG_DIR:-/tmp/modista-test-pg}
PORT=${MODISTA_PG_PORT:-55432}
USER_NAME=modista_test
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$PGBIN" ] || { echo "PostgreSQL is not installed" >&2; exit 1; }

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

run_server() {
  as_pg "$PGBIN/pg_ctl" -D "$DIR/data" -l "$DIR/log" -w -o \
    "-p $PORT -k $DIR/sock -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null
}

case "${1:-}" in
start)
  if [ -f "$DIR/password" ] && as_pg "$PGBIN/pg_ctl" -D "$DIR/data" status >/dev/null 2>&1; then
    echo "host=127.0.0.1 port=$PORT user=$USER_NAME password=$(cat "$DIR/password")"
    exit 0
  fi
  rm -rf "$DIR"
  mkdir -p "$DIR/sock"
  # a fresh random password for each cluster; it lives only in this folder
  head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' > "$DIR/password"
  chmod 600 "$DIR/password"
  [ "$(id -u)" -eq 0 ] && chown -R postgres:postgres "$DIR"
  as_pg "$PGBIN/initdb" -D "$DIR/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
  run_server
  PW=$(cat "$DIR/password")
  as_pg "$PGBIN/psql" -h "$DIR/sock" -p "$PORT" -U postgres -d postgres -qtAc \
    "CREATE ROLE $USER_NAME LOGIN CREATEDB PASSWORD '$PW'" >/dev/null
  # from now on only password logins over TCP
  cat > "$DIR/data/pg_hba.conf" <<HBA
local all postgres trust
host all all 127.0.0.1/32 scram-sha-256
HBA
  as_pg "$PGBIN/pg_ctl" -D "$DIR/data" reload >/dev/null
  echo "host=127.0.0.1 port=$PORT user=$USER_NAME password=$PW"
  ;;
stop)
  if [ -d "$DIR/data" ]; then
    as_pg "$PGBIN/pg_ctl" -D "$DIR/data" -m fast stop >/dev/null 2>&1 || true
  fi
  ;;
resume)
  # starts a stopped cluster again with its data, as after a server restart
  run_server
  ;;
*)
  echo "usage: $0 start|stop|resume" >&2
  exit 2
  ;;
esac
