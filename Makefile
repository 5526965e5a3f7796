# The two set-up commands: `make play` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
PLAY_ARGS ?=
BENCH_FILTER ?= .

.PHONY: play test deps build-release build-asan build-debug bench clean web web-serve web-test

deps:
	@bash scripts/install-deps.sh

# (Phony targets skip pattern rules, so each build is spelled out.)
build-release: deps
	@cmake --preset release > /dev/null
	@cmake --build --preset release -j $(JOBS)

build-asan: deps
	@cmake --preset asan > /dev/null
	@cmake --build --preset asan -j $(JOBS)

build-debug: deps
	@cmake --preset debug > /dev/null
	@cmake --build --preset debug -j $(JOBS)

# Only the game and its assets: no tests, benchmarks or tools (the same build folder as `make test`).
play: deps
	@cmake --preset release > /dev/null
	@cmake --build --preset release -j $(JOBS) --target skywheel
	@bash scripts/play.sh $(PLAY_ARGS)

test: build-release build-asan
	@bash scripts/run-tests.sh

bench: build-release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b --benchmark_filter='$(BENCH_FILTER)'; done
	@bash scripts/install-size.sh build/release
	@if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then \
	  echo "== bench/first_frame.sh"; bash bench/first_frame.sh 5 warm; bash bench/first_frame.sh 5 cold; \
	else echo "== bench/first_frame.sh skipped (needs xvfb, xdotool, x11-apps, imagemagick)"; fi
	@if command -v Xvfb >/dev/null && command -v xdpyinfo >/dev/null && [ -x /usr/bin/time ]; then \
	  echo "== bench/window_memory.sh"; bash bench/window_memory.sh 10 warm; \
	else echo "== bench/window_memory.sh skipped (needs xvfb, x11-utils, time)"; fi

# The game as a web page in build/web/ (emscripten; installs what it needs first).
web:
	@bash scripts/web-build.sh

# Serves build/web/ on the local network (prints the address for a phone).
web-serve:
	@bash scripts/web-serve.sh

# The web build in headless Chromium (also part of `make test` when build/web exists).
web-test:
	@bash scripts/web-test.sh

clean:
	rm -rf build
