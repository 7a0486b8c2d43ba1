# Every target does its own set-up: missing packages, configure, build.
BUILD      ?= build
GENERATOR  := -G Ninja
XVFB       := xvfb-run -a -s "-screen 0 1280x1024x24"
JOBS       ?= $(shell nproc)

.PHONY: all deps configure build play test bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/tiny-quellor

test: build
	$(XVFB) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@set -e; for b in $(BUILD)/bench_*; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; \
	  $(XVFB) "$$b" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true; \
	done

clean:
	rm -rf $(BUILD)
