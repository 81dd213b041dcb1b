# make test: installs what is missing, configures, builds and runs every test.
# make run [FILE=path]: installs what is missing, builds the program and starts it on FILE.
# make test-sanitize: the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer in
# a folder of their own; any finding fails the run.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/leaks.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: setup configure build test test-sanitize run clean

setup:
	bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure

run: configure
	cmake --build $(BUILD) --target tandrel
	$(BUILD)/app/tandrel $(if $(FILE),"$(FILE)")

test-sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DTANDREL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_SHARED_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_BUILD)
	cd $(SANITIZE_BUILD) && env $(SANITIZE_ENV) ctest --output-on-failure

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
