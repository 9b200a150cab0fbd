#!/bin/sh
# Starts a throwaway Redis for the tests: a free port on 127.0.0.1 only, no
# persistence, its folder in STATE. Writes HOST:PORT to STATE/addr. If Redis
# cannot start, STATE/addr says why; that fails the run in CI (CI=true) and
# lets the Redis tests skip elsewhere.
set -u
STATE="$1"
[ -f "$STATE/pid" ] && kill "$(cat "$STATE/pid")" 2>/dev/null
rm -rf "$STATE"
mkdir -p "$STATE"

unavailable() {
    echo "unavailable: $1" > "$STATE/addr"
    echo "test Redis: $1" >&2
    if [ "${CI:-}" = "true" ]; then exit 1; fi
    exit 0
}

BIN=$(command -v redis-server || ls /usr/bin/redis-server 2>/dev/null)
[ -n "$BIN" ] && [ -x "$BIN" ] || unavailable "redis-server not found (Debian package redis-server)"

i=0
while [ $i -lt 8 ]; do
    PORT=$(( 20000 + ( ($$ * 13 + i * 7907 + 17) % 30000 ) ))
    if "$BIN" --port "$PORT" --bind 127.0.0.1 --save "" --appendonly no --daemonize yes \
        --dir "$STATE" --pidfile "$STATE/pid" --logfile "$STATE/redis.log" --maxclients 4000 > /dev/null 2>&1; then
        # Up once it answers.
        n=0
        while [ $n -lt 50 ]; do
            if printf 'PING\r\n' | timeout 1 redis-cli -h 127.0.0.1 -p "$PORT" 2>/dev/null | grep -q PONG; then
                echo "127.0.0.1:$PORT" > "$STATE/addr"
                exit 0
            fi
            n=$((n + 1))
            sleep 0.1
        done
        [ -f "$STATE/pid" ] && kill "$(cat "$STATE/pid")" 2>/dev/null
    fi
    i=$((i + 1))
done
unavailable "the server did not start: $(tail -n 3 "$STATE/redis.log" 2>/dev/null)"
