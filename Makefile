# Entry points for people and CI; CMake does the building.
BUILD := build
ASAN := build-asan
CMAKE_FLAGS := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: all deps build run test test-native test-asan bench gif-measure clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)

run: build
	cd $(BUILD) && ./quor

test: test-native test-asan

test-native: build
	ctest --test-dir $(BUILD) --output-on-failure -j2

test-asan: deps
	@cmake -S . -B $(ASAN) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DQUOR_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN)
	ctest --test-dir $(ASAN) --output-on-failure -j2

bench: build
	@cmake -S . -B $(BUILD) -DQUOR_BENCH=ON >/dev/null
	@cmake --build $(BUILD) --target quor_bench
	$(BUILD)/bench/quor_bench

gif-measure: build
	@cmake -S . -B $(BUILD) -DQUOR_BENCH=ON >/dev/null
	@cmake --build $(BUILD) --target full_frame_gif
	scripts/gif-measure $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN)
