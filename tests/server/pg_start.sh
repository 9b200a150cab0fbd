#!/bin/sh
# Starts a throwaway PostgreSQL cluster for the tests: a temp folder, a free
# port on 127.0.0.1 only, fsync off. Writes the connection string to
# STATE/conn. If PostgreSQL cannot start, STATE/conn says why; that fails
# the run in CI (CI=true) and lets the PostgreSQL tests skip elsewhere.
set -u
STATE="$1"
rm -rf "$STATE"
mkdir -p "$STATE"

unavailable() {
    echo "unavailable: $1" > "$STATE/conn"
    echo "test PostgreSQL: $1" >&2
    if [ "${CI:-}" = "true" ]; then exit 1; fi
    exit 0
}

BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$BIN" ] && [ -x "$BIN/initdb" ] || unavailable "initdb not found (Debian package postgresql)"

DIR=$(mktemp -d /tmp/turfswap-pg.XXXXXX) || unavailable "cannot make a temp folder"
echo "$DIR" > "$STATE/dir"
if [ "$(id -u)" = 0 ]; then
    chown postgres "$DIR" || unavailable "cannot hand $DIR to the postgres user"
    AS="runuser -u postgres --"
else
    AS=""
fi

$AS "$BIN/initdb" -D "$DIR/data" -U postgres -A trust -E UTF8 --no-sync > "$DIR/initdb.log" 2>&1 ||
    unavailable "initdb failed: $(tail -n 3 "$DIR/initdb.log")"

# Try a few ports until one is free.
i=0
while [ $i -lt 8 ]; do
    PORT=$(( 20000 + ( ($$ * 7 + i * 7919) % 30000 ) ))
    if $AS "$BIN/pg_ctl" -D "$DIR/data" -l "$DIR/server.log" -w -t 20 start \
        -o "-p $PORT -c listen_addresses=127.0.0.1 -c unix_socket_directories=$DIR -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
        > /dev/null 2>&1; then
        echo "host=127.0.0.1 port=$PORT user=postgres dbname=postgres" > "$STATE/conn"
        exit 0
    fi
    i=$((i + 1))
done
unavailable "the server did not start: $(tail -n 3 "$DIR/server.log" 2>/dev/null)"
