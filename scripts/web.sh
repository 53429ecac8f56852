#!/usr/bin/env bash
# Builds the game for web browsers into build/web (index.html, morvane.js,
# morvane.wasm and morvane.data, the packed images, sounds, music and tables).
#   bash scripts/web.sh           install what is missing, then build
#   bash scripts/web.sh --serve   the same, then serve build/web on 127.0.0.1
#   bash scripts/web.sh --test    the same, then play it in chromium (tests/web)
#                                 and check its replays with the desktop build
# SDL2, SDL_mixer, Ogg and Vorbis are built for the web from Debian's source
# packages once, into build/web-deps, and reused by later builds; a cold
# build of them takes about 2 to 3 minutes on two cores. The images and
# sounds come from the desktop build's tools (build/release).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=build
case "${1:-}" in
    "") ;;
    --serve) mode=serve ;;
    --test) mode=test ;;
    *)
        echo "usage: bash scripts/web.sh [--serve | --test]" >&2
        exit 2
        ;;
esac

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
apt_updated=no

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    if [ $apt_updated = no ]; then
        $sudo apt-get update -qq
        apt_updated=yes
    fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# apt-get source needs a deb-src entry for the archive the packages come from.
ensure_source_entries() {
    if grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
    local entries=""
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        entries="$(sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources)"
        echo "$entries" | $sudo tee /etc/apt/sources.list.d/morvane-web-src.sources >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
        entries="$(sed -n 's/^deb /deb-src /p' /etc/apt/sources.list)"
        echo "$entries" | $sudo tee /etc/apt/sources.list.d/morvane-web-src.list >/dev/null
    fi
    if [ -z "$entries" ]; then
        echo "web.sh: no Debian archive found in the apt sources to add a deb-src entry for" >&2
        exit 1
    fi
    echo "Added deb-src entries for the configured Debian archive"
    $sudo apt-get update -qq
    apt_updated=yes
}

bash scripts/install-deps.sh
install_missing emscripten dpkg-dev python3
# Debian's emscripten finds its JavaScript tools (acorn...) among Debian's
# node modules, which another node does not search by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# ccache knows emscripten's compilers too: a fresh clone rebuilds in seconds.
launcher=()
c_launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    c_launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# The images, sounds and music, made by the desktop build's tools.
# Configured as scripts/test.sh configures it, so the two share the tree.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DMORVANE_WERROR=ON >/dev/null
# The browser test checks the page's replays with the desktop's morvane-sim.
desktop_targets=(run_folder)
[ $mode = test ] && desktop_targets+=(morvane-sim)
cmake --build build/release -j"$(nproc)" --target "${desktop_targets[@]}"

# SDL and friends for the web, rebuilt only when the source packages or
# their build description change.
deps=build/web-deps
packages=(libsdl2 libsdl2-mixer libogg libvorbis)
versions="$(apt-cache show --no-all-versions "${packages[@]/%/-dev}" 2>/dev/null | grep -E '^(Package|Version):' | tr '\n' ' ')"
key="$versions $(sha256sum cmake/web-deps/CMakeLists.txt | cut -d' ' -f1)"
if [ "$(cat "$deps/prefix/.built" 2>/dev/null)" != "$key" ]; then
    echo "== building SDL2, SDL_mixer, Ogg and Vorbis for the web (once)"
    ensure_source_entries
    rm -rf "$deps"
    mkdir -p "$deps/src"
    (cd "$deps/src" && apt-get source -qq "${packages[@]}" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
    emcmake cmake -S cmake/web-deps -B "$deps/build" -DCMAKE_BUILD_TYPE=Release "${c_launcher[@]}" \
        -DDEPS_SOURCE="$PWD/$deps/src" -DCMAKE_INSTALL_PREFIX="$PWD/$deps/prefix" >/dev/null
    cmake --build "$deps/build" -j"$(nproc)"
    cmake --install "$deps/build" >/dev/null
    echo "$key" >"$deps/prefix/.built"
fi

echo "== building the game for the web"
emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release -DMORVANE_WERROR=ON "${launcher[@]}" \
    -DMORVANE_WEB_DEPS="$PWD/$deps/prefix" -DMORVANE_WEB_HOST_BUILD="$PWD/build/release" >/dev/null
cmake --build build/web-build -j"$(nproc)"
rm -rf build/web
mkdir -p build/web
cp build/web-build/{index.html,icon.png,morvane.js,morvane.wasm,morvane.data} build/web/
du -ch build/web/* | sed 's/^/   /'

case $mode in
    serve)
        port="${PORT:-8000}"
        echo "Serving on http://127.0.0.1:$port/ (Ctrl+C ends)"
        exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
        ;;
    test)
        # The core, board, replay and single-game tests under node, compiled as
        # the page is; what needs a second process or a FIFO is left out (see
        # tests/web/node-skips.txt for each one's reason).
        echo "== the module tests under node"
        cmake --build build/web-build -j"$(nproc)" --target web_tests
        skipped="$(sed -e '/^#/d' -e '/^$/d' -e 's/ .*//' tests/web/node-skips.txt | paste -sd:)"
        for module in core board replay single; do
            (cd build/release/run && node "../../web-build/web_test_$module.js" --gtest_brief=1 --gtest_filter="-$skipped")
        done
        install_missing chromium
        command -v npm >/dev/null || install_missing npm
        (cd tests/web && npm ci --no-audit --no-fund --silent)
        node tests/web/smoke.mjs
        node tests/web/records.mjs
        ;;
esac
