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

.PHONY: all deps build run test unit-tests bench bench-views load slow-clients clean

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
