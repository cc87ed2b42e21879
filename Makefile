# Snip & Snack: the everyday commands. Each one installs what it needs first.
#   make play    build and start the game
#   make test    build with the sanitizers and run every test (one process per test folder);
#                FILTER='Suite.Case' runs only the matching cases; the build and test
#                wall times are printed at the end
#   make build   build the program at build/snipsnack and the level checker at build/levelcheck
#   make check-levels  build, then run the level checker over every level (docs/levels.md)
#   make bench   build the benchmarks at build-bench/bench/
#   make web     build the game for browsers at build-web/ (libraries built once by
#                scripts/web-deps into WEB_DEPS); make web-serve serves it on
#                http://127.0.0.1:$(WEB_PORT)/; make web-test plays it in Chromium
#   make fuzz    build the fuzz targets with clang and run each for FUZZ_SECONDS (default 60)
#   make server  run the leaderboard server with Redis and the sample configuration
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FILTER ?=
WEB_DEPS ?= $(HOME)/.cache/snipsnack-web
WEB_PORT ?= 8016

# ccache (used when installed): paths under the checkout count as relative and the
# build directory is left out of the hash, so worktrees and clones share the cache.
# The sloppiness lets the precompiled header of the tests be cached too.
# CCACHE_DIR is left to the caller (.ci/run keeps its own).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
# Line tables are all the sanitizer reports need, and cost less to compile than full
# debug information; TEST_DEBUG=-g gives the variables to a debugger.
TEST_DEBUG ?= -g1
# The libraries of the sanitizer build are optimised a little (the tests run faster);
# TEST_LIB_OPT=-O0 with TEST_DEBUG=-g for stepping through them in a debugger.
TEST_LIB_OPT ?= -O1

FUZZ_SECONDS ?= 60
FUZZ_TARGETS := Scene Level InputScript Settings StoredValue

.PHONY: deps build play test bench fuzz server check-levels clean

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNIP_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@ninja -C build -j $(JOBS) snipsnack levelcheck

# Every level through the level checker (release build), and the solver on level 3.
check-levels: build
	@JOBS=$(JOBS) scripts/check-levels build/levelcheck

play: build
	./build/snipsnack

test: deps
	@t0=$$(date +%s.%N); \
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=$(TEST_DEBUG) \
	  -DSNIP_SANITIZE_LIB_OPT=$(TEST_LIB_OPT) -DSNIP_SANITIZE=ON -DSNIP_TESTS=ON $(CMAKE_FLAGS) >/dev/null \
	  && ninja -C build-test -j $(JOBS); rc=$$?; \
	t1=$$(date +%s.%N); \
	if [ $$rc -eq 0 ]; then \
	  if [ -n "$(FILTER)" ]; then $(SANITIZER_ENV) ./build-test/snip_tests --gtest_filter='$(FILTER)'; \
	  else (cd build-test && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) --timeout 300); fi; rc=$$?; \
	fi; \
	t2=$$(date +%s.%N); \
	awk -v a=$$t0 -v b=$$t1 -v c=$$t2 -v rc=$$rc 'BEGIN { \
	  printf "make test: build %.1f s, tests %.1f s wall%s\n", b - a, c - b, rc ? " (FAILED)" : "" }'; \
	exit $$rc

SERVER_PORT ?= 8080
REDIS_PORT ?= 6380
server: deps
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNIP_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@ninja -C build -j $(JOBS) snipsnack snipsnack-server
	@WEB_PORT=$(WEB_PORT) scripts/run-server $(SERVER_PORT) $(REDIS_PORT)

bench: deps
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIP_TESTS=OFF -DSNIP_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@ninja -C build-bench -j $(JOBS)

# New inputs that grow coverage go to build-fuzz/corpus/NAME (copy the good ones into
# tests/fuzz/corpus/NAME); a crash is written to tests/fuzz/crashes/NAME, which the
# test build replays from then on.
fuzz: deps
	@scripts/install-deps fuzz
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNIP_TESTS=OFF -DSNIP_FUZZ=ON -DSNIP_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@ninja -C build-fuzz -j $(JOBS) $(addprefix fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t tests/fuzz/crashes/$$t; \
	  echo "== $$t ($(FUZZ_SECONDS) s)"; \
	  ./build-fuzz/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=tests/fuzz/crashes/$$t/ build-fuzz/corpus/$$t tests/fuzz/corpus/$$t || exit 1; \
	done

# emscripten's tools need Debian's node modules, which another node does not look for.
web: deps
	@SNIP_WEB_DEPS=$(WEB_DEPS) scripts/web-deps
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DSNIP_TESTS=OFF -DSNIP_WEB_PREFIX=$(WEB_DEPS)/prefix $(CMAKE_FLAGS) >/dev/null
	@NODE_PATH=/usr/share/nodejs ninja -C build-web -j $(JOBS) snipsnack
	@cp web/index.html web/manifest.webmanifest web/icon.svg build-web/
	@# Home-screen icons as PNG (iOS takes no SVG): 180 for Safari, 192 and 512 for the manifest.
	@for size in 180 192 512; do rsvg-convert -w $$size -h $$size -o build-web/icon-$$size.png web/icon.svg || exit 1; done
	@scripts/web-serve --compress build-web

web-serve: web
	scripts/web-serve --port $(WEB_PORT) build-web

web-test: web build
	@ninja -C build -j $(JOBS) snipsnack-server
	@scripts/web-test build-web

clean:
	rm -rf build build-test build-bench build-web build-fuzz
