BUILD ?= build
JOBS ?= $(shell nproc)
EXAMPLE ?= examples/treasure
PREFIX ?= /usr/local

.PHONY: all deps configure build run test bench fuzz asan install package clean

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds only the program, and opens a copy of the example project in a temporary folder,
# so that the checkout is never written.
run: configure
	cmake --build $(BUILD) --target zide -j $(JOBS)
	@copy=$$(mktemp -d /tmp/zide-run.XXXXXX); cp -r $(EXAMPLE) "$$copy/"; \
	project="$$copy/$$(basename $(EXAMPLE))/$$(basename $(EXAMPLE)).xml"; \
	echo "The example project is copied to $$copy"; \
	if [ -z "$$XDG_RUNTIME_DIR" ]; then export XDG_RUNTIME_DIR="$$copy/runtime"; mkdir -m 700 "$$XDG_RUNTIME_DIR"; fi; \
	if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "No display: starting under xvfb-run."; \
	  xvfb-run -a -s "-screen 0 1280x900x24" sh -c 'echo "The window is on display $$DISPLAY: take a picture of it with"; \
	    echo "  DISPLAY=$$DISPLAY import -window root shot.png   (ImageMagick), or watch it with x11vnc -display $$DISPLAY"; \
	    exec "$$0" "$$1"' $(BUILD)/zide "$$project"; \
	else \
	  $(BUILD)/zide "$$project"; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	./scripts/install-deps --bench
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DZIDE_BENCH=ON -DZIDE_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)
	$(BUILD)-bench/bench/zide_bench

fuzz: deps
	CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIDE_FUZZ=ON -DZIDE_TESTS=OFF
	cmake --build $(BUILD)-fuzz --target fuzz_all -j $(JOBS)

# PREFIX and DESTDIR as usual: make install PREFIX=/usr DESTDIR=/tmp/stage
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# A .deb of what make install puts in place (installed under /usr).
package: build
	cd $(BUILD) && cpack -G DEB

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (vptr check
# included); any report fails the run.
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
asan: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)"
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -E test_editor_core
	# The room map's layout calls Graphviz, whose plug-ins leak a little of their own; their
	# frames are seen only with the slow unwinder, which the suppressions need.
	cd $(BUILD)-asan && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -R test_editor_core

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-asan
