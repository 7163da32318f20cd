#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the account store's tests.
#   tools/testdb/postgres.sh start DIR   creates and starts a cluster in DIR, prints its URL
#   tools/testdb/postgres.sh stop DIR    stops it and removes DIR
# The cluster listens on 127.0.0.1 on a free port and trusts one local user (vextest, made when
# missing if run as root, since PostgreSQL will not run as root); every other login is refused.
# Its URL goes into VEX_TEST_POSTGRES_URL:
#   export VEX_TEST_POSTGRES_URL="$(tools/testdb/postgres.sh start build/testdb)"
set -euo pipefail

bindir="${VEX_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}"
db_user="vextest"
db_name="vexmora_test"

log() { printf 'postgres.sh: %s\n' "$*" >&2; }
die() { log "$*"; exit 1; }

# Runs a command as the cluster's owner: vextest when we are root, ourselves otherwise.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$db_user" -- "$@"
  else
    "$@"
  fi
}

free_port() {
  local port
  for _ in $(seq 1 200); do
    port=$(( 20000 + RANDOM % 20000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  die "no free port found"
}

start() {
  local dir="$1"
  [ -x "$bindir/initdb" ] || die "no PostgreSQL at $bindir (apt-get install postgresql-15)"
  [ -e "$dir/data/PG_VERSION" ] && die "$dir already holds a cluster (stop it first)"
  if [ "$(id -u)" -eq 0 ]; then
    id "$db_user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$db_user"
  else
    db_user="$(id -un)"
  fi
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  if [ "$(id -u)" -eq 0 ]; then
    chown "$db_user" "$dir"
    # The cluster's user must reach DIR through its parents.
    runuser -u "$db_user" -- test -w "$dir" || { rmdir "$dir" 2>/dev/null || true; die "$db_user cannot reach $dir: choose a directory outside private homes"; }
  fi
  chmod 700 "$dir"
  local port
  port="$(free_port)"
  as_owner "$bindir/initdb" --pgdata="$dir/data" --username="$db_user" --auth=reject --encoding=UTF8 \
    --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; die "initdb failed"; }
  # Trust exactly one user on exactly this machine; everything else falls through to nothing.
  as_owner tee "$dir/data/pg_hba.conf" >/dev/null <<HBA
local   all   $db_user                trust
host    all   $db_user   127.0.0.1/32 trust
HBA
  as_owner tee -a "$dir/data/postgresql.conf" >/dev/null <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir'
fsync = on
max_connections = 100
CONF
  as_owner "$bindir/pg_ctl" --pgdata="$dir/data" --log="$dir/server.log" --wait --timeout=60 start >/dev/null ||
    { cat "$dir/server.log" >&2; die "the server did not start"; }
  as_owner "$bindir/createdb" --host="$dir" --port="$port" --username="$db_user" "$db_name" ||
    { stop "$dir"; die "createdb failed"; }
  echo "$port" >"$dir/port"
  echo "postgresql://$db_user@127.0.0.1:$port/$db_name"
}

stop() {
  local dir="$1"
  [ -d "$dir" ] || return 0
  if [ -e "$dir/data/postmaster.pid" ]; then
    if [ "$(id -u)" -eq 0 ]; then db_user="$(stat -c %U "$dir/data")"; fi
    as_owner "$bindir/pg_ctl" --pgdata="$dir/data" --mode=fast --wait stop >/dev/null || log "pg_ctl stop failed"
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) [ $# -eq 2 ] || die "usage: $0 start DIR"; start "$2" ;;
  stop) [ $# -eq 2 ] || die "usage: $0 stop DIR"; stop "$2" ;;
  *) die "usage: $0 start DIR | stop DIR" ;;
esac
