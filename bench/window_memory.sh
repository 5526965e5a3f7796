#!/bin/bash
# Peak resident memory in a window, in one Xvfb with llvmpipe on one raster thread: bench/bare_gl
# (a window that only clears), bench/bare_gl --draw (one shaded triangle: what any program that
# draws with a shader pays on this rasteriser) and the game over an autoplay of STAGES stages.
#   bench/window_memory.sh [STAGES] [warm|cold] [BUILD_DIR]      (defaults: 10, warm, build/release)
# warm: one Mesa shader cache shared by every launch, filled by a first launch of each (a player's
# second launch on); cold: an empty one (a first launch, which compiles everything and holds more).
# Needs Xvfb and GNU time (/usr/bin/time).
set -u
STAGES=${1:-10}; MODE=${2:-warm}; BUILD=${3:-build/release}
cd "$(dirname "$0")/.."
for b in Xvfb /usr/bin/time xdpyinfo; do command -v $b >/dev/null || { echo "window_memory: needs $b" >&2; exit 1; }; done
WORK=$(mktemp -d); trap 'kill $XP 2>/dev/null; rm -rf "$WORK"' EXIT
DISP=:${WINDOW_MEMORY_DISPLAY:-88}
Xvfb $DISP -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & XP=$!
export DISPLAY=$DISP LP_NUM_THREADS=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DIR=$WORK/cache
for i in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
peak() { # label command... -> "label KB"
  local label=$1; shift
  /usr/bin/time -f "%M" -o "$WORK/m" "$@" >/dev/null 2>&1 || { echo "window_memory: $label failed" >&2; exit 1; }
  echo "$label $(cat "$WORK/m")"
}
if [ "$MODE" = warm ]; then
  peak warm-up "$BUILD/bench/bare_gl" --size 540x960 --frames 60 --draw >/dev/null
  peak warm-up "$BUILD/skywheel" --size 540x960 --autoplay 1 --data-dir "$(mktemp -d -p "$WORK")" >/dev/null
fi
echo "# $MODE shader cache: program, peak resident KB"
{
  peak bare_gl "$BUILD/bench/bare_gl" --size 540x960 --frames 300
  peak bare_gl_draw "$BUILD/bench/bare_gl" --size 540x960 --frames 300 --draw
  peak skywheel "$BUILD/skywheel" --size 540x960 --autoplay "$STAGES" --data-dir "$(mktemp -d -p "$WORK")"
} | tee "$WORK/rows.txt"
awk '!/^#/ {kb[$1] = $2}
  END {
    printf "drawing one triangle: +%.1f MB over bare_gl\n", (kb["bare_gl_draw"] - kb["bare_gl"]) / 1024
    printf "skywheel (%s stages, %s cache): %.1f MB, +%.1f MB over bare_gl, +%.1f MB over bare_gl --draw\n", stages, mode,
           kb["skywheel"] / 1024, (kb["skywheel"] - kb["bare_gl"]) / 1024, (kb["skywheel"] - kb["bare_gl_draw"]) / 1024
  }' stages="$STAGES" mode="$MODE" "$WORK/rows.txt"
