#!/usr/bin/env bash
# `make web-serve`: serves build/web on the local network, so a phone on the same network can
# play at the address printed. Stop with Ctrl-C. The server is scripts/web/serve.mjs (http-server,
# pinned in scripts/web/package-lock.json): compressed as `make web` reports, wasm as
# application/wasm, every file revalidated.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PORT="${PORT:-8080}"
if [ ! -f "$ROOT/build/web/index.html" ]; then
  echo "web-serve: no web build yet (make web)" >&2
  exit 1
fi
if [ ! -d "$ROOT/scripts/web/node_modules/http-server" ]; then
  (cd "$ROOT/scripts/web" && npm ci --no-audit --no-fund --silent)
fi
addresses=$(hostname -I 2>/dev/null || true)
echo "web-serve: serving $ROOT/build/web on port $PORT"
for a in $addresses; do
  case "$a" in *:*) ;; *) echo "  open http://$a:$PORT/ on a phone on this network" ;; esac
done
echo "  or http://127.0.0.1:$PORT/ here (installing and playing offline need this address or https)"
exec node "$ROOT/scripts/web/serve.mjs" "$ROOT/build/web" "$PORT" 0.0.0.0
