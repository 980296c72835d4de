BUILD ?= build
JOBS ?= $(shell nproc)
EXAMPLE ?= examples/treasure/treasure.xml

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "No display: starting under xvfb-run"; \
	  xvfb-run -a $(BUILD)/zide $(EXAMPLE); \
	else \
	  $(BUILD)/zide $(EXAMPLE); \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DZIDE_BENCH=ON -DZIDE_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)
	$(BUILD)-bench/bench/zide_bench

fuzz: deps
	CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIDE_FUZZ=ON -DZIDE_TESTS=OFF
	cmake --build $(BUILD)-fuzz --target fuzz_all -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz
