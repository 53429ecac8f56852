#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and test, if missing;
# with --tests also what only the tests use (the cross C++ library for the
# arm64 check, the package checkers, an X server for the installed game, and
# ccache so that a second run on one machine compiles only what changed).
set -euo pipefail

packages=(g++ cmake make pkg-config zlib1g-dev libsdl2-dev libvorbis-dev libenet-dev libwebsockets-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev strace)
if [ "${1:-}" = "--tests" ]; then
    packages+=(libstdc++-12-dev-arm64-cross lintian desktop-file-utils appstream xvfb xauth imagemagick dpkg-dev ccache)
fi
missing=()
for package in "${packages[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
