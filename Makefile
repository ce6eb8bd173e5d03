# The README's commands. Each first makes sure the Debian packages are there.
JOBS ?= $(shell nproc)

.PHONY: setup demo test bench clean

setup:
	@scripts/setup

# Builds the release program and runs the example program without windows;
# the workfile it saves and its message log land under out/demo/.
demo: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tamrix
	mkdir -p out/demo
	build/release/app/tamrix -b examples/demo.prg
	@echo "== out/demo/demo_log.txt"; cat out/demo/demo_log.txt

test: setup
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

bench: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@set -e; for b in build/release/bench/*_bench; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done

clean:
	rm -rf build out
