#!/bin/bash
# Exec -> first presented frame (first SDL_GL_SwapWindow) and exec -> first non-black window, of
# bench/bare_gl and of the game, interleaved in one Xvfb with llvmpipe on one raster thread, with
# the CPU the program had used when its window was first seen non-black (its threads included).
#   bench/first_frame.sh [RUNS] [warm|cold] [BUILD_DIR]
# warm: one Mesa shader cache shared by every launch (filled by a first launch of each);
# cold: an empty cache for every launch. Needs Xvfb, xdotool, xwd, ImageMagick and a C compiler.
set -u
RUNS=${1:-5}; MODE=${2:-warm}; BUILD=${3:-build/release}
cd "$(dirname "$0")/.."
for b in Xvfb xdotool xwd convert cc; do command -v $b >/dev/null || { echo "first_frame: needs $b" >&2; exit 1; }; done
WORK=$(mktemp -d); trap 'kill $XP 2>/dev/null; rm -rf "$WORK"' EXIT
# Notes the wall clock of the first buffer swap.
cat > "$WORK/swap.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
void SDL_GL_SwapWindow(void* w) {
  static void (*real)(void*) = 0;
  static int done = 0;
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  real(w);
  if (done++) return;
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  FILE* f = fopen(getenv("FIRST_SWAP_FILE"), "w");
  if (f) { fprintf(f, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec); fclose(f); }
}
C
cc -O2 -shared -fPIC -o "$WORK/swap.so" "$WORK/swap.c" -ldl || exit 1
DISP=:${FIRST_FRAME_DISPLAY:-87}
Xvfb $DISP -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & XP=$!
export DISPLAY=$DISP LP_NUM_THREADS=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
for i in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
mkdir -p "$WORK/cache"
one() { # label command...
  local label=$1; shift
  local cache="$WORK/cache" mark="$WORK/swap.txt" visible=-1 cpu=-1 win=
  [ "$MODE" = cold ] && cache=$(mktemp -d -p "$WORK")
  rm -f "$mark"
  local t0; t0=$(date +%s%N)
  MESA_SHADER_CACHE_DIR=$cache HOME=$(mktemp -d -p "$WORK") FIRST_SWAP_FILE=$mark LD_PRELOAD="$WORK/swap.so" \
    "$@" >/dev/null 2>&1 &
  local pid=$!
  for i in $(seq 500); do win=$(xdotool search --pid $pid 2>/dev/null | head -1); [ -n "$win" ] && break; sleep 0.01; done
  local until=$(( t0 + 5000000000 ))
  while [ -n "$win" ] && [ "$(date +%s%N)" -lt $until ]; do
    if [ "$(xwd -id "$win" -silent 2>/dev/null | convert xwd:- -resize 64x64! -format '%[fx:mean>0.02?1:0]' info: 2>/dev/null)" = 1 ]; then
      visible=$(( ($(date +%s%N) - t0) / 1000000 ))
      cpu=$(awk -v tck="$(getconf CLK_TCK)" '{sub(/.*\) /, ""); print int(($12 + $13) * 1000 / tck)}' /proc/$pid/stat 2>/dev/null || echo -1)
      break
    fi
  done
  for i in $(seq 100); do [ -s "$mark" ] && break; sleep 0.05; done
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  local swap=-1
  [ -s "$mark" ] && swap=$(( ($(cat "$mark") - t0) / 1000000 ))
  echo "$label $swap $visible $cpu"
}
if [ "$MODE" = warm ]; then
  one warm-up "$BUILD/bench/bare_gl" --size 540x960 >/dev/null
  one warm-up "$BUILD/skywheel" --size 540x960 >/dev/null
fi
echo "# $MODE cache: program, exec -> first swap ms, exec -> first non-black window ms, CPU ms by then"
for r in $(seq "$RUNS"); do
  one bare_gl "$BUILD/bench/bare_gl" --size 540x960
  one skywheel "$BUILD/skywheel" --size 540x960
done | tee "$WORK/rows.txt"
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for k in bare_gl skywheel; do
  echo "$k: median first swap $(awk -v k=$k '$1==k {print $2}' "$WORK/rows.txt" | median) ms," \
       "median first non-black $(awk -v k=$k '$1==k {print $3}' "$WORK/rows.txt" | median) ms," \
       "median CPU by then $(awk -v k=$k '$1==k {print $4}' "$WORK/rows.txt" | median) ms ($RUNS runs)"
done
