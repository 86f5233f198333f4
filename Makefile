# Entry points for people and CI; CMake does the building. Each target first installs the
# Debian packages it needs (scripts/packages/), and only those.
BUILD := build
ASAN := build-asan
BENCH := build-bench
WEB := build-web
WEB_OBJ := build-web-obj
FUZZ := build-fuzz
FUZZ_SECONDS ?= 60
# make test runs each fuzz target for 15 s; make test TEST_FUZZ= leaves them out.
TEST_FUZZ ?= test-fuzz
PREFIX := /usr/local
PORT := 8070
CMAKE_FLAGS := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
# What playing and installing need: the two programs, the default Quor.inf, the compressed man
# pages and changelog; not the tests.
PROGRAMS := quor quor-inf default_content man_pages debian_changelog
# Emscripten's optimising link needs Debian's JavaScript modules, also under another Node.js.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: all programs run install deb test check-includes test-build test-native test-asan \
	test-web web serve web-measure bench-programs bench gif-measure measure-build clean \
	fuzz-build fuzz test-fuzz

all: programs

programs:
	@scripts/install-deps run
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) --target $(PROGRAMS)

run: programs
	cd $(BUILD) && ./quor

install: programs
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, $(BUILD)/quor_VERSION_ARCH.deb, of what make install installs under /usr;
# any error or warning of lintian fails it.
deb:
	@scripts/install-deps run package
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) --target $(PROGRAMS)
	@rm -f $(BUILD)/quor_*.deb
	cd $(BUILD) && cpack
	lintian --fail-on error,warning $(BUILD)/quor_*.deb

# The benchmarks are compiled, not run, so that the code behind their figures cannot rot.
test: check-includes bench-programs test-native test-asan test-web $(TEST_FUZZ)

# The one-way layering of ARCHITECTURE.md, after the check's own self-test.
check-includes:
	@scripts/check-includes --self-test
	scripts/check-includes

# Everything with the tests in $(BUILD), which test-native then runs.
test-build:
	@scripts/install-deps run test package
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_TESTS=ON >/dev/null
	@cmake --build $(BUILD)

test-native: test-build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j2

test-asan:
	@scripts/install-deps run test package
	@cmake -S . -B $(ASAN) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DQUOR_SANITIZE=ON -DQUOR_TESTS=ON >/dev/null
	@cmake --build $(ASAN)
	ctest --test-dir $(ASAN) --output-on-failure --no-tests=error -j2

# libFuzzer targets under ASan and UBSan, built by clang: make fuzz FUZZ_SECONDS=N runs each for N s.
fuzz-build:
	@scripts/install-deps run test
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUOR_TESTS=OFF -DQUOR_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ) --target fuzz_targets

fuzz: fuzz-build
	scripts/fuzz $(FUZZ) $(FUZZ_SECONDS)

test-fuzz: fuzz-build
	scripts/fuzz $(FUZZ) 15

# The demo in a web page: $(WEB) holds everything a static web host needs, with the Quor.inf
# that the native programs make from content/.
web: programs web/node_modules/.package-lock.json
	@scripts/install-deps web
	@$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_OBJ) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DQUOR_WEB_SITE=$(abspath $(WEB)) -DQUOR_DEFAULT_INF=$(abspath $(BUILD))/Quor.inf >/dev/null
	@$(EMSCRIPTEN_ENV) cmake --build $(WEB_OBJ)

# Node.js's own modules are all the server needs.
serve: web
	node web/serve.js $(WEB) $(PORT)

# The video export's muxer, and the browser for the page's test and measurement, come from npm
# (web/package-lock.json).
web/node_modules/.package-lock.json: web/package.json web/package-lock.json
	@scripts/install-deps test
	cd web && npm ci --no-audit --no-fund

# The page's keystrokes are checked against the window's table, which a test program prints.
test-web: web web/node_modules/.package-lock.json
	@scripts/install-deps run test
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_TESTS=ON >/dev/null
	@cmake --build $(BUILD) --target key_table_dump
	cd web && QUOR_BINARY=$(abspath $(BUILD))/quor QUOR_WEB=$(abspath $(WEB)) node --test test/*.test.js

web-measure: web web/node_modules/.package-lock.json
	QUOR_BINARY=$(abspath $(BUILD))/quor node web/measure.js $(WEB)

# The benchmarks have a build tree of their own, so that $(BUILD) never compiles them.
bench-programs:
	@scripts/install-deps run bench
	@cmake -S . -B $(BENCH) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_TESTS=OFF \
	  -DQUOR_BENCH=ON >/dev/null
	@cmake --build $(BENCH) --target $(PROGRAMS) quor_bench full_frame_gif

bench: bench-programs
	$(BENCH)/bench/quor_bench

gif-measure: bench-programs
	scripts/gif-measure $(BENCH)

# The build times of docs/building.md, in clean trees of their own (build-measure/).
measure-build:
	@scripts/install-deps run test package
	scripts/measure-build

clean:
	rm -rf $(BUILD) $(ASAN) $(BENCH) $(WEB) $(WEB_OBJ) $(FUZZ)
