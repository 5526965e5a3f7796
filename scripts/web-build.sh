#!/usr/bin/env bash
# `make web`: the game as a web page in build/web/ (index.html, .js, .wasm, .data). Installs and
# builds what is missing first (scripts/install-web-deps.sh), then builds offline, and reports
# what a browser downloads: the folder's size gzip-compressed, as web servers send it.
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

total=0
zipped=0
printf '%-12s %10s %10s\n' file bytes gzip
for f in "$OUT"/index.html "$OUT"/index.js "$OUT"/index.wasm "$OUT"/index.data; do
  b=$(stat -c %s "$f")
  z=$(gzip -9 -c "$f" | wc -c)
  total=$((total + b))
  zipped=$((zipped + z))
  printf '%-12s %10d %10d\n' "$(basename "$f")" "$b" "$z"
done
mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1048576 }'; }
echo "web: build/web is $(mb $total), $(mb $zipped) transferred (gzip); the goal is 4 MB or less"
if [ "$zipped" -gt "$LIMIT_BYTES" ]; then
  echo "web: over the 4 MB goal" >&2
  exit 1
fi
