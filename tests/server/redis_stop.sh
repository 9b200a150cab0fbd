#!/bin/sh
# Stops the Redis that redis_start.sh started and removes its folder.
set -u
STATE="$1"
if [ -f "$STATE/pid" ]; then
    kill "$(cat "$STATE/pid")" 2>/dev/null
fi
rm -rf "$STATE"
exit 0
