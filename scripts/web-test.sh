#!/usr/bin/env bash
# The browser test of the web build (scripts/web-test.mjs). Exit 0 passed, 1 failed, 77 skipped:
# no web build, no Chromium or no Node.js (the desktop's `make test` needs none).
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
if ! command -v node > /dev/null; then
  echo "web-test: skipped: no Node.js"
  exit 77
fi
# The driver (puppeteer-core) and the server, pinned in scripts/web/package-lock.json.
if [ ! -d "$ROOT/scripts/web/node_modules/puppeteer-core" ]; then
  (cd "$ROOT/scripts/web" && npm ci --no-audit --no-fund --silent) || {
    echo "web-test: skipped: could not install scripts/web's Node modules (npm ci)"
    exit 77
  }
fi
node "$ROOT/scripts/web-test.mjs" "$@"
rc=$?
[ "$rc" -eq 2 ] && exit 77   # could not run: counted as skipped, said why above
exit "$rc"
