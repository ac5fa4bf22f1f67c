#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as BUILD_DIR); extra arguments are
# options for cmake.
# Under CI (CI=true) the debug build carries no debug information: it compiles and links faster.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
type="${BUILD_TYPE:-Debug}"
extra=()
if [ "${CI:-}" = "true" ] && [ "$type" = "Debug" ]; then
  extra+=(-DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${extra[@]}" "$@"
elif [ "$#" -gt 0 ]; then
  # Options given to an existing build folder still apply.
  cmake -S "$root" -B "$build" "$@"
fi
# New Q_OBJECT headers from a merge are not always noticed by the moc step of an existing
# build folder; letting it check every file again costs a second.
rm -f "$build"/*_autogen/timestamp "$build"/tests/*_autogen/timestamp "$build"/bench/*_autogen/timestamp
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
