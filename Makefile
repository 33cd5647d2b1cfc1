# Every target installs what is missing first, so a fresh Debian machine needs nothing else.
JOBS ?= $(shell nproc)
export CCACHE_DIR ?= /var/cache/fennivale-ccache
export CCACHE_MAXSIZE ?= 8G
# Relative paths in the cache key let clones in other folders share compiled objects.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
CMAKE_GEN = -G Ninja
# The fuzz run: seconds per entry, longest input (past the 4 KiB default, where readers take
# other paths for larger data), and the memory an input may take before it counts as a fault.
FUZZ_SECONDS ?= 60
FUZZ_MAX_LEN ?= 65536
FUZZ_MEMORY_MB ?= 2048

.PHONY: deps build run test test-sanitize bench fuzz format check-format clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

run: build
	./build/app/Fennivale

test: build check-format
	cd build && ctest -j $(JOBS) --output-on-failure --timeout 900

test-sanitize: deps
	cmake -S . -B build-sanitize $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DQV_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest -j $(JOBS) --output-on-failure --timeout 1800 -E 'QVSwapSoakTest'  # measures resident memory, meaningless under ASan

bench: deps
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQV_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b" || exit 1; done

fuzz: deps
	@scripts/install-deps fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_LIBFUZZER=ON
	cmake --build build-fuzz -j $(JOBS) --target $$(cd build-fuzz && ninja -t targets all | grep -o '^fuzz_[a-z0-9_]*' | sort -u)
	@# New inputs go to build-fuzz/corpus (the seeds in fuzz/corpus are only read), faults to
	@# build-fuzz/artifacts. Every entry runs; the target fails at the end if any found a fault.
	@mkdir -p build-fuzz/artifacts; failed=""; \
	for f in build-fuzz/fuzz/fuzz_*; do t=$${f##*/fuzz_}; echo "== $$t"; mkdir -p build-fuzz/corpus/$$t; \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) \
	    -rss_limit_mb=$(FUZZ_MEMORY_MB) -malloc_limit_mb=$(FUZZ_MEMORY_MB) \
	    -artifact_prefix=build-fuzz/artifacts/$$t- build-fuzz/corpus/$$t fuzz/corpus/$$t || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz: faults found by:$$failed (inputs in build-fuzz/artifacts)" >&2; exit 1; fi

format: deps
	@scripts/check-format fix

check-format: deps
	@scripts/check-format

clean:
	rm -rf build build-sanitize build-bench build-fuzz
