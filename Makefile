# The two everyday commands:
#   make run    set up, build and launch the host on the example package
#   make test   set up, build and run the whole test suite
# `make run ARGS='--url demo://item/1'` passes ARGS to the executable.

PACKAGES := cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev \
            nlohmann-json3-dev libssl-dev duktape-dev libsqlite3-dev libsimdjson-dev
WERROR ?= OFF
CONFIGURE = cmake --preset $(1) -DHOST_WARNINGS_AS_ERRORS=$(WERROR) >/dev/null
DEVICE_HOME ?= build/device

.PHONY: setup build run test asan-test tsan-test clang-build bench

setup:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null; \
	fi

build: setup
	@$(call CONFIGURE,default)
	@cmake --build --preset default

run: build
	@mkdir -p $(DEVICE_HOME)
	@./build/default/host/app-host --home $(DEVICE_HOME) $(ARGS)

test: build
	@ctest --preset default

asan-test: setup
	@$(call CONFIGURE,asan)
	@cmake --build --preset asan
	@ctest --preset asan

# The store's, queue's, cache's, run loop's and script runtime's tests, and
# the end-to-end runs of app-host, under ThreadSanitizer.
tsan-test: setup
	@$(call CONFIGURE,tsan)
	@cmake --build --preset tsan
	@ctest --preset tsan

# Speed and memory of the key-value store beside SQLite and the durable-write
# floor; prints each figure and its ratio to the target.
bench: build
	@./build/default/bench/store-bench

clang-build: setup
	@$(call CONFIGURE,clang)
	@cmake --build --preset clang
