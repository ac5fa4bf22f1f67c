#!/usr/bin/env bash
# Installs what is needed, builds, and starts the application on its embedded SQLite
# database (created with demo data on the first start).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
BUILD_TARGET=tessary bash "$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/tessary" "$@"
