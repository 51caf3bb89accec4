#!/usr/bin/env bash
# Runs each libFuzzer target for a bounded time (FUZZ_SECONDS, 60 by default) on seeds from the
# public conformance suites beside the project, the sample configuration and every input that
# ever failed. Needs the build of scripts/run-sanitized-tests.sh. An input that fails is saved
# under the build directory and printed; keep it in fuzz/crashes/<target>/, where the replay
# test runs it in every build from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${SANITIZE_BUILD_DIR:-build-sanitize}
seconds=${FUZZ_SECONDS:-60}
conformance=../shared/conformance

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}

cmake --build "$build_dir" --target fuzz_toml fuzz_toml_splice fuzz_list_text fuzz_number_text

fuzz() {
    local name=$1
    shift
    local corpus="$build_dir/fuzz-corpus/$name" artifacts="$build_dir/fuzz-failures/$name"
    mkdir -p "$corpus" "$artifacts"
    local seeds=()
    for dir in "$@" "fuzz/crashes/$name"; do
        [ -d "$dir" ] && seeds+=("$dir")
    done
    echo "== fuzz_$name for ${seconds}s (seeds: ${seeds[*]})"
    if ! "$build_dir/fuzz/fuzz_$name" "$corpus" "${seeds[@]}" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" -print_final_stats=1 \
        2>"$build_dir/fuzz-$name.log"; then
        tail -n 60 "$build_dir/fuzz-$name.log"
        for input in "$artifacts"/*; do
            echo "failing input $input (keep it in fuzz/crashes/$name/), base64:"
            base64 "$input"
        done
        return 1
    fi
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done)" "$build_dir/fuzz-$name.log" || true
}

status=0
fuzz toml "$conformance/toml-test/tests" examples || status=1
fuzz toml_splice "$conformance/toml-test/tests/valid" examples || status=1
fuzz list_text "$conformance/jsontestsuite/test_parsing" || status=1
fuzz number_text "$conformance/jsontestsuite/test_parsing" || status=1
exit $status
