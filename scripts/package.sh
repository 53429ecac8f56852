#!/usr/bin/env bash
# Builds the Debian package of the game: an optimised build with Debian's
# hardening flags, installed under /usr, stripped, with its dependencies found
# by dpkg-shlibdeps. Prints the package's path.
#   scripts/package.sh [BUILD_DIR]      (default build/package)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/package}
bash scripts/install-deps.sh >&2
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DMORVANE_WERROR=ON \
    -DMORVANE_TESTS=OFF "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
cmake --build "$build" -j"$(nproc)" --target morvane morvane-sim packaging_documents >&2
rm -f "$build"/morvane_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/morvane_*.deb
