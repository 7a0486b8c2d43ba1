# Every target does its own set-up: missing packages, configure, build.
BUILD      ?= build
GENERATOR  := -G Ninja
XVFB       := xvfb-run -a -s "-screen 0 1280x1024x24"
JOBS       ?= $(shell nproc)

.PHONY: all deps configure build play server test bench clean \
        configure-asan build-asan test-asan configure-fuzz build-fuzz fuzz fuzz-short fuzz-ogg \
        install uninstall package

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

# The suite, then the same suite under the sanitizers, then a short fuzzing
# run of every harness.
test: build
	$(XVFB) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory fuzz-short

# ---- The suite again under AddressSanitizer and UndefinedBehaviorSanitizer ----
# Same tests, same e2e runs, in a second build directory; the benchmarks are
# left out (their figures would mean nothing). Any report fails the test that
# made it. Suppressions, each with its reason: tests/sanitizers/lsan.supp.
ASAN_BUILD ?= build-asan
SAN_ENV := ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
           LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0

configure-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUELLOR_SANITIZE=ON -DQUELLOR_BENCH=OFF >/dev/null

build-asan: configure-asan
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: build-asan
	$(SAN_ENV) $(XVFB) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --timeout 600

# ---- Fuzzing (clang's libFuzzer): harnesses and seeds in tests/fuzz ----
# make fuzz runs each harness for a minute, make test for 15 seconds.
FUZZ_BUILD ?= build-fuzz
configure-fuzz: deps
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLOR_FUZZ=ON -DQUELLOR_TESTS=OFF \
	  -DQUELLOR_BENCH=OFF >/dev/null

build-fuzz: configure-fuzz
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# The Ogg music start runs inside stb_vorbis, which has faults of its own on
# hostile files (tests/fuzz/stb-vorbis-findings): make fuzz-ogg runs it apart.
fuzz: build-fuzz
	FUZZ_SECONDS=60 ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS) -LE library

fuzz-short: build-fuzz
	FUZZ_SECONDS=15 ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS) -LE library

fuzz-ogg: build-fuzz
	FUZZ_SECONDS=60 ctest --test-dir $(FUZZ_BUILD) --output-on-failure -L library

# Every benchmark three times; the closing table gives each one's median and,
# for the work of one frame, its share of the 16.7 ms budget.
bench: build
	@set -e; rm -rf $(BUILD)/bench-results; mkdir -p $(BUILD)/bench-results; \
	for b in $(BUILD)/bench_*; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; \
	  $(XVFB) "$$b" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
	    --benchmark_out=$(BUILD)/bench-results/$$(basename $$b).json --benchmark_out_format=json; \
	done
	@echo "== bench/scores-load.sh"; bash bench/scores-load.sh $(BUILD)
	@echo "== bench/scores-load-pg.sh"; bash bench/scores-load-pg.sh $(BUILD)
	@echo "== bench/scores-attack.sh"; bash bench/scores-attack.sh $(BUILD)
	@echo; echo "== Medians"; python3 scripts/bench-table.py $(BUILD)/bench-results/*.json

# Installs the game like a desktop game (folder, launcher, menu entry,
# icons, metainfo, manual page: CMake's install rules, run by
# scripts/install.sh). make uninstall keeps the player's files.
PREFIX ?= $(HOME)/.local
install: build
	@scripts/install.sh install "$(PREFIX)" "$(BUILD)"

uninstall:
	@scripts/install.sh uninstall "$(PREFIX)"

# The Debian packages: $(BUILD)/tiny-quellor_VERSION_ARCH.deb (the game) and
# $(BUILD)/quellor-scores_VERSION_ARCH.deb (the score server), by CPack.
package: build
	@cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD)
