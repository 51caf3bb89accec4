#!/usr/bin/env bash
# The code's form and its common faults: clang-format on src/, tests/, bench/ and fuzz/ with the
# repository's .clang-format, then clang-tidy on src/ with its .clang-tidy; any difference or
# finding fails. Debian's version 14 of both, pinned: their output differs between versions.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}

mapfile -t files < <(find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) | sort)
clang-format-14 --dry-run --Werror "${files[@]}"
echo "clang-format-14: ${#files[@]} files as .clang-format has them"

# clang-tidy reads the build's compile commands, and the sources it checks include what the
# build generates (Qt's moc output, the pinyin table).
bash scripts/configure.sh
cmake --build "$build_dir"
run-clang-tidy-14 -p "$build_dir" -quiet -j "${JOBS:-$(nproc)}" "^$PWD/src/.*\.cpp$" > "$build_dir/clang-tidy.log" 2>&1 || {
    grep -E "(warning|error):" "$build_dir/clang-tidy.log" | sort -u
    echo "clang-tidy-14 found the above (the whole output: $build_dir/clang-tidy.log)"
    exit 1
}
echo "clang-tidy-14: no finding in src/"
