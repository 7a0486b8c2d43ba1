# Every target does its own set-up: missing packages, configure, build.
BUILD      ?= build
GENERATOR  := -G Ninja
XVFB       := xvfb-run -a -s "-screen 0 1280x1024x24"
JOBS       ?= $(shell nproc)

.PHONY: all deps configure build play server test bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/tiny-quellor

# The score server; the game finds it through QUELLOR_SCORE_SERVER
# (default localhost, port 80). Port 80 needs root; for another one:
#   make server SERVER_LISTEN=127.0.0.1:8558
# SERVER_DB may also be a postgresql:// URL (README: several servers).
SERVER_LISTEN ?= 0.0.0.0:80
SERVER_DB     ?= $(BUILD)/scores.db
server: build
	./$(BUILD)/quellor-scores --listen $(SERVER_LISTEN) --db '$(SERVER_DB)'

test: build
	$(XVFB) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@set -e; for b in $(BUILD)/bench_*; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; \
	  $(XVFB) "$$b" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true; \
	done
	@echo "== bench/scores-load.sh"; bash bench/scores-load.sh $(BUILD)
	@echo "== bench/scores-load-pg.sh"; bash bench/scores-load-pg.sh $(BUILD)

clean:
	rm -rf $(BUILD)
