#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing,
# so that a second run costs a dpkg query and nothing more.
set -euo pipefail

packages=(
    cmake ninja-build g++
    qt6-base-dev libgl-dev fonts-noto-cjk fonts-noto-color-emoji qt6-translations-l10n
    # the time zone check asks the tz database itself
    tzdata
    libtomlplusplus-dev libutfcpp-dev
    # the pinyin table is made at build time from Unihan's readings by a Python script
    python3 unicode-data
    libgtest-dev libgmock-dev libbenchmark-dev
    desktop-file-utils appstream
    # the sanitizer build and the fuzzers: clang, its sanitizer and libFuzzer runtimes, and
    # llvm-symbolizer so that a finding names its source lines
    clang libclang-rt-14-dev llvm-14
    # the style check: pinned to 14, since their output differs between versions
    clang-format-14 clang-tidy-14
)

missing=()
for pkg in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    run_as_root=()
else
    run_as_root=(sudo)
fi
"${run_as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${run_as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
