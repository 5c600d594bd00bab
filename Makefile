# The two set-up commands of the README: `make run` and `make test`. Both install what the
# machine lacks, build, and then start the program or run every test headless.

BUILD ?= build
JOBS ?= 2

.PHONY: run test build deps

deps:
	bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# The program reads its question file from the folder it starts in: the sample folder holds one.
run: build
	cd sample && exec ../$(BUILD)/pascal-loops

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
