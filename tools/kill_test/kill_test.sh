#!/usr/bin/env bash
# Kills a headless autoplay that wins and saves at random instants (SIGKILL: no chance to clean
# up) and checks after every kill that the store holds a whole record whose stage is never below
# the last win the bot reported (a reported win was saved when the win screen showed).
#
#   tools/kill_test/kill_test.sh [KILLS] [BINARY]     (default 1000 kills, build/release/skywheel)
#
# Prints one line per failure and a summary; exits 1 when any record was torn or lost.
set -uo pipefail
kills=${1:-1000}
bin=${2:-build/release/skywheel}
[ -x "$bin" ] || { echo "kill test: no binary at $bin" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/skywheel-kill.XXXXXX")
trap 'rm -rf "$work"' EXIT
data="$work/data"
torn=0
lost=0
wins=0
restarts=0
idle=0  # launches in a row without a new win (the bot stuck on a road it cannot win)
best=1  # the highest stage a reported win promised
for ((i = 1; i <= kills; i++)); do
  # Each launch continues from what the last one left, as a relaunched phone game would.
  "$bin" --headless --autoplay 1000000 --seed "$i" --data-dir "$data" > "$work/out" 2> /dev/null &
  pid=$!
  # Anywhere from start-up (the first load, a fresh record being written) to several wins in.
  sleep "$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.3f", rand() * 2.5 }')"
  kill -KILL "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
  # "stage N ..." is printed once stage N was won and its win screen shown (N + 1 saved).
  last=$(grep -E '^stage +[0-9]+ ' "$work/out" | grep -v 'NOT WON' | tail -n 1 | awk '{print $2}')
  if [ -z "$last" ]; then idle=$((idle + 1)); else idle=0; fi
  if [ -n "$last" ]; then
    wins=$((wins + $(grep -cE '^stage +[0-9]+ ' "$work/out")))
    [ $((last + 1)) -gt "$best" ] && best=$((last + 1))
  fi
  if ls "$data" 2> /dev/null | grep -q 'corrupt\|unreadable'; then
    echo "kill $i: the store file was set aside as unreadable: $(ls "$data")"
    torn=$((torn + 1))
    rm -f "$data"/prefs.json.*
  fi
  record=$("$bin" prefs get PlayerData --data-dir "$data" 2> "$work/err")
  if [ $? -ne 0 ] || ! echo "$record" | grep -qE '^\{"currentStage":[0-9]+,"numberOfCoins":[0-9]+,"noAds":(true|false)\}$'; then
    # Before the first launch got as far as writing, there is nothing to lose yet.
    if [ "$best" -gt 1 ] || [ -f "$data/prefs.json" ]; then
      echo "kill $i: no whole record: '$record' $(cat "$work/err")"
      torn=$((torn + 1))
    fi
    continue
  fi
  stage=$(echo "$record" | sed -E 's/.*"currentStage":([0-9]+).*/\1/')
  if [ "$stage" -lt "$best" ]; then
    echo "kill $i: stored stage $stage is below the saved win's $best"
    lost=$((lost + 1))
  fi
  # Kills are only worth something while wins are being saved: past a road the bot cannot win,
  # start again from a fresh record.
  if [ "$idle" -ge 4 ]; then
    rm -rf "$data"
    best=1
    idle=0
    restarts=$((restarts + 1))
  fi
done
echo "kill test: $kills kills, $wins wins reported, $restarts fresh starts; torn records $torn, lost wins $lost"
[ $torn -eq 0 ] && [ $lost -eq 0 ]
