#!/usr/bin/env bash
# Installs what is missing, builds the program optimised in build-package/
# and makes the Debian package there (qingfeng_VERSION_ARCH.deb).  Install
# it with
#   apt install ./build-package/qingfeng_*.deb
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="$ROOT/build-package"
install_missing
build "$BUILD" Release -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=OFF -DQF_SANITIZE=OFF
(cd "$BUILD" && cpack -G DEB)
ls -1 "$BUILD"/qingfeng_*.deb
