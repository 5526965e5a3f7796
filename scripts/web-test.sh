#!/usr/bin/env bash
# The browser test of the web build (scripts/web-test.mjs). Exit 0 passed, 1 failed, 77 skipped:
# no web build, no Chromium or no Node with WebSocket (the desktop's `make test` needs none).
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -f "$ROOT/build/web/index.html" ]; then
  echo "web-test: skipped: no web build in build/web (make web)"
  exit 77
fi
if ! command -v chromium > /dev/null; then
  echo "web-test: skipped: Chromium is not installed (scripts/install-web-deps.sh installs it)"
  exit 77
fi
if ! command -v node > /dev/null || ! node --experimental-websocket -e 'if (typeof WebSocket !== "function") process.exit(1)' 2> /dev/null; then
  echo "web-test: skipped: no Node.js with WebSocket (20.10 or later)"
  exit 77
fi
node --experimental-websocket "$ROOT/scripts/web-test.mjs" "$@"
rc=$?
[ "$rc" -eq 2 ] && exit 77   # could not run: counted as skipped, said why above
exit "$rc"
