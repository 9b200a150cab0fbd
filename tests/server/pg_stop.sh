#!/bin/sh
# Stops and removes the cluster that pg_start.sh made.
set -u
STATE="$1"
[ -f "$STATE/dir" ] || exit 0
DIR=$(cat "$STATE/dir")
BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -d "$DIR/data" ] && [ -n "$BIN" ]; then
    if [ "$(id -u)" = 0 ]; then AS="runuser -u postgres --"; else AS=""; fi
    $AS "$BIN/pg_ctl" -D "$DIR/data" -m immediate -w stop > /dev/null 2>&1
fi
case "$DIR" in /tmp/turfswap-pg.*) rm -rf "$DIR" ;; esac
rm -f "$STATE/conn" "$STATE/dir"
exit 0
