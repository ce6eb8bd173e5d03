# The README's commands. Each first makes sure the Debian packages are there.
JOBS ?= $(shell nproc)

.PHONY: setup test bench clean

setup:
	@scripts/setup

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
	rm -rf build
