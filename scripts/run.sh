#!/usr/bin/env bash
# Installs what is missing, builds, prepares SystemSet.INI and the embedded
# database beside the program when they are absent, and starts the program.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD="${QF_BUILD_DIR:-$ROOT/build}"
install_missing
build "$BUILD" RelWithDebInfo -DQF_BUILD_TESTS=OFF -DQF_SANITIZE=OFF
"$BUILD/qingfeng" --write-default-ini "$BUILD"
if [ ! -s "$BUILD/qingfeng.db" ]; then
  "$BUILD/qingfeng" --init-db "$BUILD/qingfeng.db"
fi
cp -n "$ROOT/doc/"* "$BUILD/" 2>/dev/null || true
exec "$BUILD/qingfeng" "$@"
