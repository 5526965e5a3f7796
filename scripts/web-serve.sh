#!/usr/bin/env bash
# `make web-serve`: serves build/web on the local network, so a phone on the same network can
# play at the address printed. Stop with Ctrl-C.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PORT="${PORT:-8080}"
if [ ! -f "$ROOT/build/web/index.html" ]; then
  echo "web-serve: no web build yet (make web)" >&2
  exit 1
fi
addresses=$(hostname -I 2>/dev/null || true)
echo "web-serve: serving $ROOT/build/web on port $PORT"
for a in $addresses; do
  case "$a" in *:*) ;; *) echo "  open http://$a:$PORT/ on a phone on this network" ;; esac
done
echo "  or http://127.0.0.1:$PORT/ here"
cd "$ROOT/build/web"
exec python3 -m http.server "$PORT" --bind 0.0.0.0
