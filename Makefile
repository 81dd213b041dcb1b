# make test: installs what is missing, configures, builds and runs every test.
# make run [FILE=path]: installs what is missing, builds the program and starts it on FILE.
BUILD ?= build

.PHONY: setup configure build test run clean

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

clean:
	rm -rf $(BUILD)
