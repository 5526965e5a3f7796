#!/usr/bin/env bash
# `make web`: the game as a web page in build/web/ (index.html, .js, .wasm, .data). Installs and
# builds what is missing first (scripts/install-web-deps.sh), then builds offline, and reports
# what a browser downloads, compressed as `make web-serve` sends it.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
BUILD="$ROOT/build/web-deps/game-build"
OUT="$ROOT/build/web"
JOBS="${JOBS:-4}"
[ "$JOBS" -gt 4 ] && JOBS=4
LIMIT_BYTES=$((4 * 1024 * 1024))

bash scripts/install-web-deps.sh

# Debian's emscripten runs its JavaScript tools with the packaged Node modules (acorn).
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
LAUNCHER=()
if command -v ccache > /dev/null; then
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$BUILD/build.ninja" ]; then
  emcmake cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSKYWHEEL_TESTS=OFF -DSKYWHEEL_BENCH=OFF -DSKYWHEEL_WEB_OUT="$OUT" \
    ${LAUNCHER[@]+"${LAUNCHER[@]}"} > /dev/null
fi
cmake --build "$BUILD" --target skywheel_web -j "$JOBS"

# Stamps the build, writes the service worker, manifest and icons, and the compressed copies.
node "$ROOT/scripts/web/finish-build.mjs" "$OUT" "$ROOT"

# What a browser downloads from `make web-serve`: brotli where it takes it, else gzip.
node -e '
  const s = require(process.argv[1]);
  const mb = (b) => (b / 1048576).toFixed(2) + " MB";
  let bytes = 0, gzip = 0, brotli = 0;
  console.log("file".padEnd(22) + "bytes".padStart(10) + "gzip".padStart(10) + "brotli".padStart(10));
  for (const f of s.files) {
    console.log(f.name.padEnd(22) + String(f.bytes).padStart(10) + String(f.gzip).padStart(10) + String(f.brotli).padStart(10));
    bytes += f.bytes; gzip += f.gzip; brotli += f.brotli;
  }
  console.log(`web: build/web is ${mb(bytes)}; ${mb(brotli)} transferred with brotli, ${mb(gzip)} with gzip; the goal is 4 MB or less`);
  if (gzip > Number(process.argv[2])) { console.error("web: over the 4 MB goal"); process.exit(1); }
' "$ROOT/build/web-sizes.json" "$LIMIT_BYTES"
