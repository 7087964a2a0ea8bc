#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL cluster: initdb and pg_ctl of Debian's
# postgresql package, in a temporary directory, as an unprivileged user (nobody when run as
# root), listening only on a Unix socket in that directory, with a password (scram-sha-256)
# that the command finds through PGPASSFILE. The command gets the database's libpq URI in
# TESSARO_TEST_POSTGRES. The cluster and its directory are gone when the command ends.
# Usage: with_postgres.sh COMMAND [ARG...]
set -euo pipefail

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
  echo "with_postgres: no PostgreSQL server binaries in /usr/lib/postgresql/*/bin;" \
    "install the postgresql package (scripts/setup does)" >&2
  exit 1
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-pg.XXXXXX")
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody: "$dir"
  as_owner=(runuser -u nobody --)
fi
chmod 0700 "$dir"
"${as_owner[@]}" mkdir -m 0700 "$dir/data" "$dir/sock"

started=0
cleanup() {
  if [ "$started" -eq 1 ]; then
    "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
printf '%s\n' "$password" | "${as_owner[@]}" tee "$dir/initdb-password" >/dev/null
"${as_owner[@]}" chmod 0600 "$dir/initdb-password"
if ! "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U tessaro -E UTF8 --locale=C \
  --no-sync -A scram-sha-256 --pwfile="$dir/initdb-password" >"$dir/initdb.log" 2>&1; then
  cat "$dir/initdb.log" >&2
  exit 1
fi
rm -f "$dir/initdb-password"

if ! "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/sock/server.log" -w -t 60 \
  -o "-c listen_addresses='' -c unix_socket_directories='$dir/sock' -c max_connections=200" \
  start >/dev/null; then
  cat "$dir/sock/server.log" >&2
  exit 1
fi
started=1

# The client side: the password only in a PGPASSFILE of the caller's own, mode 0600.
export PGPASSFILE="$dir/pgpass"
(umask 077 && printf '*:*:*:tessaro:%s\n' "$password" >"$PGPASSFILE")
unset PGPASSWORD PGHOST PGPORT PGUSER PGDATABASE PGSERVICE
"$bin/createdb" -h "$dir/sock" -U tessaro tessaro
export TESSARO_TEST_POSTGRES="postgresql://tessaro@/tessaro?host=$dir/sock"
export TESSARO_TEST_POSTGRES_BIN="$bin"

set +e
"$@"
status=$?
set -e
if [ "$status" -ne 0 ] && [ -f "$dir/sock/server.log" ]; then
  echo "--- PostgreSQL log (last lines) ---" >&2
  tail -n 30 "$dir/sock/server.log" >&2
fi
exit "$status"
