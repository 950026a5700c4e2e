#!/usr/bin/env bash
# Takes the user guide's screenshots again (doc/images/*.png): builds the
# program, makes a demo database in a scratch folder and photographs the
# screens offscreen, so no display is needed.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="${QF_BUILD_DIR:-$ROOT/build}"
install_missing
build "$BUILD" RelWithDebInfo -DQF_BUILD_TESTS=OFF -DQF_SANITIZE=OFF
QT_QPA_PLATFORM=offscreen "$BUILD/qingfeng-screenshots" "$ROOT/doc/images"
