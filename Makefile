# The README's commands. Each first makes sure the Debian packages are there.
JOBS ?= $(shell nproc)

.PHONY: setup test clean

setup:
	@scripts/setup

test: setup
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

clean:
	rm -rf build
