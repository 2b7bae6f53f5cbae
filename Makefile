# Quick start:  make demo   (build, then a tour of the cvkit command on a sample SQLite database)
#               make test   (setup, configure, build, run every test)
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)

.PHONY: setup configure build test demo sanitize-test bench clean fuzz-build fuzz-all

setup:
	./scripts/setup

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	./scripts/demo $(BUILD)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test: setup
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCVKIT_SANITIZE=ON -DCVKIT_BUILD_BENCHMARKS=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	for b in $(BUILD)/bench/*_bench; do $$b; done

# Fuzzing (clang-14 and libFuzzer, under AddressSanitizer and UndefinedBehaviorSanitizer):
# `make fuzz-record-xml FUZZ_SECONDS=600` runs one target, `make fuzz-all` each in turn. A
# target is fuzz/<name with underscores>_fuzzer.cpp; it reads fuzz/<name>/seeds and
# fuzz/<name>/regressions and grows its working corpus in $(FUZZ_BUILD)/corpus/<name>.
# Findings land in $(FUZZ_BUILD)/findings/<name>/.
FUZZ_TARGETS := $(subst _,-,$(patsubst fuzz/%_fuzzer.cpp,%,$(wildcard fuzz/*_fuzzer.cpp)))
# The targets whose inputs are XML documents get the XML dictionary.
FUZZ_XML_TARGETS := record-xml master-lists preferences

fuzz-build: setup
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCVKIT_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

$(addprefix fuzz-,$(FUZZ_TARGETS)): fuzz-%: fuzz-build
	mkdir -p $(FUZZ_BUILD)/corpus/$* $(FUZZ_BUILD)/findings/$*
	$(FUZZ_BUILD)/fuzz/$(subst -,_,$*)_fuzzer -max_total_time=$(FUZZ_SECONDS) \
	  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ_BUILD)/findings/$*/ \
	  $(if $(filter $*,$(FUZZ_XML_TARGETS)),-dict=fuzz/xml.dict) \
	  $(FUZZ_BUILD)/corpus/$* fuzz/$*/seeds $(wildcard fuzz/$*/regressions)

fuzz-all: fuzz-build
	for t in $(FUZZ_TARGETS); do $(MAKE) --no-print-directory fuzz-$$t || exit 1; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
