#!/usr/bin/env bash
# Builds everything (the editor, the tests and the benchmarks) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/configure.sh
build_dir=${BUILD_DIR:-build}
cmake --build "$build_dir"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
