# The front door: `make install` sets up, builds and installs the plug-ins; `make test` sets up,
# builds and runs every test; `make package` builds the Debian package.

BUILD_DIR ?= build
TSAN_DIR ?= build-tsan
JOBS ?= $(shell nproc)

.PHONY: all setup configure build install package test bench tsan clean

all: build

setup:
	@bash tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS)

install: build
	@bash tools/install-plugins.sh $(BUILD_DIR)
	@bash tools/render-demos.sh $(BUILD_DIR)

package: build
	@bash tools/setup.sh package
	@cmake --build $(BUILD_DIR) --target nuvel_package_documents
	@cd $(BUILD_DIR) && cpack -G DEB

# The editor tests need a display; a virtual X server stands in for one.
test: build
	@cd $(BUILD_DIR) && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --timeout 600

bench: build
	@$(BUILD_DIR)/nuvel_bench

tsan: setup
	@cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUVEL_TSAN=ON
	@cmake --build $(TSAN_DIR) --parallel $(JOBS) --target nuvel_tests nuvel_performer_tests
	@cd $(TSAN_DIR) && TSAN_OPTIONS="halt_on_error=1" ./nuvel_performer_tests --gtest_filter='TakeCapture*:ChordSetExchange*'
	@cd $(TSAN_DIR) && TSAN_OPTIONS="halt_on_error=1" xvfb-run -a ./nuvel_tests --gtest_filter='ThreadSafety*:EditorLifecycle*'

clean:
	@rm -rf $(BUILD_DIR) $(TSAN_DIR)
