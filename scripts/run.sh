#!/usr/bin/env bash
# Installs what is missing, builds, prepares SystemSet.INI and the embedded
# database (data/ beside the program) when they are absent, and starts the
# program.  Arguments go to the program: `bash scripts/run.sh --demo` starts
# it on the demo database (data/demo.db beside the program, made when absent).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="${QF_BUILD_DIR:-$ROOT/build}"
install_missing
build "$BUILD" RelWithDebInfo -DQF_BUILD_TESTS=OFF -DQF_SANITIZE=OFF
"$BUILD/qingfeng" --write-default-ini "$BUILD"
# Creates the embedded database SystemSet.INI names (by default
# data/qingfeng.db beside the program) when it is not there yet.
"$BUILD/qingfeng" --init-db
cp -r "$ROOT/doc/." "$BUILD/"
exec "$BUILD/qingfeng" "$@"
