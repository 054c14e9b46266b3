# The two commands of the README, and a few conveniences around them.
#   make run    install what is needed, build, and start the server on port 8888
#   make test   install what is needed, build, and run the whole test suite
BUILD_DIR ?= build
HOME_DIR  ?= $(CURDIR)/run-home
PORT      ?= 8888
JOBS      ?= $(shell nproc)

# Let ccache share results between checkouts in different folders (CI builds a fresh clone).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps build run test unit-tests check-layers test-asan format-check tidy bench bench-views load slow-clients clean

all: build

deps:
	scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: deps build
	mkdir -p $(HOME_DIR)
	$(BUILD_DIR)/quorval --home $(HOME_DIR) --port $(PORT)

unit-tests: build
	scripts/run-tests $(BUILD_DIR)

test: deps unit-tests

# Each layer of src/ uses only the layers below it (the arrows are listed in the script).
check-layers:
	scripts/check-layers

# The unit and page tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_DIR ?= build-asan
test-asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVAL_SANITIZE=ON -DQUORVAL_BUILD_BENCH=OFF
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
	  ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

# Style reports; they change no file. FILES="a.cpp b.h" narrows them (tidy takes .cpp files).
format-check: deps
	scripts/format-check $(FILES)

tidy: deps build
	run-clang-tidy -quiet -j $(JOBS) -p $(BUILD_DIR) $(or $(filter %.cpp,$(FILES)),'$(CURDIR)/src/')

bench: deps build
	$(BUILD_DIR)/bench/quorval_bench

# Each schedule view timed over HTTP on generated data, SQLite and PostgreSQL (BENCH_ARGS: e.g. --rounds 11).
bench-views: deps build
	bench/views/run $(BUILD_DIR) $(BENCH_ARGS)

# 50 browser sessions against the real server on SQLite and PostgreSQL (LOAD_ARGS: e.g. --seconds 20).
load: deps build
	bench/load/run $(BUILD_DIR) $(LOAD_ARGS)

# Users' latency while one address holds 500 slow or stalled connections (SLOW_ARGS: e.g. --seconds 60).
slow-clients: deps build
	bench/slow_clients/run $(BUILD_DIR) $(SLOW_ARGS)

clean:
	rm -rf $(BUILD_DIR)
