# The README's commands. Each first makes sure the Debian packages are there.
JOBS ?= $(shell nproc)

.PHONY: setup demo test bench fuzz clean

setup:
	@scripts/setup

# Builds the release program with everything its install copies and runs
# the example program without windows: Klein's model I estimated, tested,
# forecast and solved. It prints the results and the summary, then the
# files it wrote under out/demo/.
demo: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target installable
	mkdir -p out/demo
	build/release/app/tamrix -b examples/demo.prg
	@cat out/demo/results.txt
	@echo "== Summary"; cat out/demo/demo_log.txt; echo
	@echo "== Files written"; ls -1 out/demo/*

# The tests run one more at a time than there are processors: a test that
# waits on a window server or a peer leaves its processor to another.
test: setup
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $$(( $(JOBS) + 1 ))

bench: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@set -e; for b in build/release/bench/*_bench; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done

# Builds every fuzz target with clang and libFuzzer and lets each search from
# its corpus for FUZZ_SECONDS, keeping what it finds in build/fuzz.
FUZZ_SECONDS ?= 10
fuzz: setup
	cmake --preset fuzz -DTAMRIX_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build --preset fuzz -j $(JOBS) --target fuzz_targets
	ctest --preset fuzz -j $(JOBS)

clean:
	rm -rf build out
