# Entry points for people and CI; CMake does the building.
BUILD := build
ASAN := build-asan
WEB := build-web
WEB_OBJ := build-web-obj
FUZZ := build-fuzz
FUZZ_SECONDS ?= 60
# make test runs each fuzz target for 15 s; make test TEST_FUZZ= leaves them out.
TEST_FUZZ ?= test-fuzz
CMAKE_FLAGS := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
# Emscripten's optimising link needs Debian's JavaScript modules, also under another Node.js.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: all deps build run test test-native test-asan test-web web serve web-measure bench gif-measure clean \
	fuzz-build fuzz test-fuzz

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)

run: build
	cd $(BUILD) && ./quor

test: test-native test-asan test-web $(TEST_FUZZ)

test-native: build
	ctest --test-dir $(BUILD) --output-on-failure -j2

test-asan: deps
	@cmake -S . -B $(ASAN) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DQUOR_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN)
	ctest --test-dir $(ASAN) --output-on-failure -j2

# libFuzzer targets under ASan and UBSan, built by clang: make fuzz FUZZ_SECONDS=N runs each for N s.
fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUOR_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ) --target fuzz_targets

fuzz: fuzz-build
	scripts/fuzz $(FUZZ) $(FUZZ_SECONDS)

test-fuzz: fuzz-build
	scripts/fuzz $(FUZZ) 15

# The demo in a web page: $(WEB) holds everything a static web host needs.
web: build
	@$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_OBJ) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DQUOR_WEB_SITE=$(abspath $(WEB)) -DQUOR_DEFAULT_INF=$(abspath $(BUILD))/Quor.inf >/dev/null
	@$(EMSCRIPTEN_ENV) cmake --build $(WEB_OBJ)

serve: web web/node_modules/.package-lock.json
	node web/serve.js $(WEB)

web/node_modules/.package-lock.json: web/package.json web/package-lock.json
	cd web && npm ci --no-audit --no-fund

test-web: web web/node_modules/.package-lock.json
	cd web && QUOR_BINARY=$(abspath $(BUILD))/quor QUOR_WEB=$(abspath $(WEB)) node --test test/*.test.js

web-measure: web web/node_modules/.package-lock.json
	node web/measure.js $(WEB)

bench: build
	@cmake -S . -B $(BUILD) -DQUOR_BENCH=ON >/dev/null
	@cmake --build $(BUILD) --target quor_bench
	$(BUILD)/bench/quor_bench

gif-measure: build
	@cmake -S . -B $(BUILD) -DQUOR_BENCH=ON >/dev/null
	@cmake --build $(BUILD) --target full_frame_gif
	scripts/gif-measure $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) $(WEB) $(WEB_OBJ) $(FUZZ)
