#!/usr/bin/env bash
# Builds every test with clang under AddressSanitizer and UndefinedBehaviorSanitizer in a build
# directory of its own, and runs them; any finding ends its test with an error. Debug, so that
# every assertion (ours and toml++'s) is live; the store's and the fuzz replay tests also run
# in a Release build with the same sanitizers, where the optimiser turns toml++'s assumptions
# into code. The fuzz targets are built here too (scripts/run-fuzzers.sh runs them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}

configure() {
    local dir=$1 type=$2
    if [ ! -f "$dir/build.ninja" ]; then
        CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
            -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
            -DVELMORO_WERROR=ON -DVELMORO_SANITIZE=ON -DVELMORO_BENCHMARKS=OFF "${@:3}"
    fi
}

debug_dir=${SANITIZE_BUILD_DIR:-build-sanitize}
configure "$debug_dir" Debug -DVELMORO_FUZZ=ON
cmake --build "$debug_dir"
ctest --test-dir "$debug_dir" --output-on-failure -j "$(nproc)"

release_dir=${SANITIZE_RELEASE_BUILD_DIR:-build-sanitize-release}
configure "$release_dir" Release
cmake --build "$release_dir" --target store_tests fuzz_replay_tests
"$release_dir/tests/store/store_tests" --gtest_brief=1
"$release_dir/tests/fuzz/fuzz_replay_tests" --gtest_brief=1
