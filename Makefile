# make run   builds the game and the sample installation (build/HD), starts the game
# make test  builds and runs the whole test suite (SANITIZE=1 adds ASan and UBSan)
BUILD_DIR ?= build
SANITIZE ?= 0
JOBS ?= $(shell nproc)
CMAKE_FLAGS := -G Ninja -DHOSHIZUE_SANITIZE=$(if $(filter 1,$(SANITIZE)),ON,OFF)

.PHONY: deps build run test clean

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR) && ./HoshizueTrial

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
