# Snip & Snack: the everyday commands. Each one installs what it needs first.
#   make play    build and start the game
#   make test    build with the sanitizers and run every test
#   make build   build the program at build/snipsnack
#   make bench   build the benchmarks at build-bench/bench/
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps build play test bench clean

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNIP_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@ninja -C build -j $(JOBS) snipsnack

play: build
	./build/snipsnack

test: deps
	@cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSNIP_SANITIZE=ON -DSNIP_TESTS=ON $(CMAKE_FLAGS) >/dev/null
	@ninja -C build-test -j $(JOBS)
	@cd build-test && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

bench: deps
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIP_TESTS=OFF -DSNIP_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@ninja -C build-bench -j $(JOBS)

clean:
	rm -rf build build-test build-bench
