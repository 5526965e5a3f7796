#!/usr/bin/env bash
# Runs every test: the release and sanitizer builds under ctest, then the content validator.
# Ends with one summary line over everything that ran.
set -uo pipefail
cd "$(dirname "$0")/.."

passed=0
failed=0
status=0

run_ctest() {
  local preset=$1
  local log
  log=$(mktemp)
  ctest --preset "$preset" 2>&1 | tee "$log" | grep -E "tests passed|\*\*\*|Not Run|Timeout" || true
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$log" | tail -n 1)
  if [ -n "$line" ]; then
    local total fails
    total=$(echo "$line" | sed -E 's/.*out of ([0-9]+).*/\1/')
    fails=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed.*/\1/')
    passed=$((passed + total - fails))
    failed=$((failed + fails))
  else
    failed=$((failed + 1))
  fi
  [ "$rc" -eq 0 ] || status=1
  rm -f "$log"
}

echo "== release tests"
run_ctest release
echo "== sanitizer tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
run_ctest asan
echo "== layer check (includes follow the design's arrows)"
if python3 scripts/check-layers.py; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  status=1
fi
echo "== content check"
if ./build/release/skywheel assets check; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  status=1
fi

echo "== kill test (short form; the full 1,000 kills: tools/kill_test/kill_test.sh)"
if tools/kill_test/kill_test.sh 20 ./build/release/skywheel; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  status=1
fi

echo "== browser test (web build in headless Chromium; runs when build/web exists)"
bash scripts/web-test.sh
case $? in
  0) passed=$((passed + 1)) ;;
  77) ;;  # skipped: the line above says why
  *) failed=$((failed + 1)); status=1 ;;
esac

echo "tests: $passed passed, $failed failed"
exit $status
