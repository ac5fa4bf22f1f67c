#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
type="${BUILD_TYPE:-Debug}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
fi
# New Q_OBJECT headers from a merge are not always noticed by the moc step of an existing
# build folder; letting it check every file again costs a second.
rm -f "$build"/*_autogen/timestamp "$build"/tests/*_autogen/timestamp "$build"/bench/*_autogen/timestamp
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
