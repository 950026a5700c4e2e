#!/usr/bin/env bash
# Installs what is missing, builds everything in build-test/ as a Debug build
# (Qt's header assertions on) under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.  A memory fault, undefined
# behaviour or a leak fails the test program that shows it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="$ROOT/build-test"
install_missing
build "$BUILD" Debug -DQF_BUILD_TESTS=ON -DQF_SANITIZE=ON
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure --parallel 2 "$@"
