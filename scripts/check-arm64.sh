#!/usr/bin/env bash
# Proves the game's sources compile for 64-bit ARM: every file of src/ through
# clang's front end for aarch64, against Debian's cross C++ library. SDL's
# headers are the build machine's (only its configuration header is
# architecture-specific, and nothing of ours depends on its x86 parts).
set -euo pipefail
cd "$(dirname "$0")/.."
# The definitions CMake gives the sources, the version read where CMake reads it.
version=$(sed -n 's/^project(Morvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
flags=(--target=aarch64-linux-gnu -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror
       -Isrc -I/usr/include/SDL2 -idirafter "/usr/include/$(gcc -dumpmachine)"
       -D_REENTRANT -DSDL_DISABLE_IMMINTRIN_H -DMORVANE_DATA_FROM_PROGRAM='"../share/games/morvane"' -DMORVANE_VERSION="\"$version\"")
# The web entry point is built by emscripten alone (scripts/web.sh).
sources() { find src -name '*.cpp' -not -path 'src/web/*' -print0; }
sources | xargs -0 -n 8 -P "$(nproc)" clang++ "${flags[@]}"
echo "arm64: $(sources | tr -cd '\0' | wc -c) files compile"
