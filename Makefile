# The two everyday commands:
#   make run    set up, build and launch the host on the example package
#   make test   set up, build and run the whole test suite
# `make run ARGS='--url demo://item/1'` passes ARGS to the executable.

PACKAGES := cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev \
            nlohmann-json3-dev libssl-dev duktape-dev libsqlite3-dev libsimdjson-dev \
            libclang-rt-14-dev
WERROR ?= OFF
CONFIGURE = cmake --preset $(1) -DHOST_WARNINGS_AS_ERRORS=$(WERROR) >/dev/null
DEVICE_HOME ?= build/device

.PHONY: setup build run test asan-test tsan-test clang-build bench crash-test disk-test fuzz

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

# The store's, queue's, cache's, run loop's and script runtime's tests, the
# routing of user activities with their restoration handlers, and the
# end-to-end runs of app-host, under ThreadSanitizer.
tsan-test: setup
	@$(call CONFIGURE,tsan)
	@cmake --build --preset tsan
	@ctest --preset tsan

# Speed and memory of the key-value store beside SQLite and the durable-write
# floor, then the host's speed at taking platform events; prints each figure
# and its ratio to the target.
bench: build
	@./build/default/bench/store-bench
	@./build/default/bench/event-bench

# Kills a process that writes to the store CRASH_KILLS times at random moments,
# then builds as many states that a power cut may leave of recorded runs, and
# checks after each that the store holds what it acknowledged.
CRASH_KILLS ?= 3000
crash-test: build
	@./build/default/crash-test/store-crash-test $(CRASH_KILLS)

# The store's tests on a small disk of its own that they fill or make
# read-only (they mount a tmpfs, so they need root; without it they are
# skipped). They are part of `make test` too; this names the cases tried.
disk-test: build
	@ctest --preset default -R '^StoreDiskTest\.'

# Runs each fuzz target for FUZZ_SECONDS and prints its number of
# executions (clang++ with libFuzzer, AddressSanitizer and UBSan).
FUZZ_SECONDS ?= 60
fuzz: setup
	@$(call CONFIGURE,fuzz)
	@cmake --build --preset fuzz
	@fuzz/run $(FUZZ_SECONDS)

clang-build: setup
	@$(call CONFIGURE,clang)
	@cmake --build --preset clang
