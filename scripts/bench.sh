#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them (all, or those matching $1), with a
# private PostgreSQL server for the PostgreSQL cases.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
BUILD_DIR="$root/build-release" BUILD_TYPE=Release bash "$root/scripts/build.sh" -DTESSARY_BUILD_TESTS=OFF
pgdir="$(mktemp -d /tmp/tessary-pg.XXXXXX)"
trap 'bash "$root/scripts/pg-test-server.sh" stop "$pgdir"' EXIT
TESSARY_TEST_PG="$(bash "$root/scripts/pg-test-server.sh" start "$pgdir")"
export TESSARY_TEST_PG QT_QPA_PLATFORM=offscreen
for b in "$root"/build-release/bench/bench_*; do
  case "$(basename "$b")" in *${1:-}*) "$b" ;; esac
done
