#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs every one of them (or those whose program
# name contains $1), with a private PostgreSQL server for the PostgreSQL cases, then prints
# one table of every case: our time, the plain engine's time, their ratio and whether it is
# within the case's goal, per engine. Every program built from bench/*.cpp is run.
#   BUILD_DIR   release build folder (default build-release)
#   BENCH_REPETITIONS   runs of each case; the table shows the median (default 3)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-release}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
bash "$root/scripts/setup.sh"
BUILD_DIR="$build" BUILD_TYPE=Release bash "$root/scripts/build.sh" -DTESSARY_BUILD_TESTS=OFF -DTESSARY_BENCHMARKS=ON
pgdir="$(mktemp -d /tmp/tessary-pg.XXXXXX)"
results="$(mktemp -d /tmp/tessary-bench.XXXXXX)"
trap 'bash "$root/scripts/pg-test-server.sh" stop "$pgdir"; rm -rf "$results"' EXIT
TESSARY_TEST_PG="$(bash "$root/scripts/pg-test-server.sh" start "$pgdir")"
export TESSARY_TEST_PG QT_QPA_PLATFORM=offscreen
ran=0
failed=()
for b in "$build"/bench/bench_*; do
  # Only the programs: the build also leaves folders named after them.
  [ -f "$b" ] && [ -x "$b" ] || continue
  name="$(basename "$b")"
  case "$name" in *${1:-}*) ;; *) continue ;; esac
  echo "== $name"
  # A program that fails still leaves the others' rows in the table. The repetitions of the
  # two sides of a case take turns in a random order, so that both meet the same spells of a
  # busy machine or disk rather than one side taking all of them.
  "$b" --benchmark_repetitions="${BENCH_REPETITIONS:-3}" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/$name.json" --benchmark_out_format=json || failed+=("$name")
  ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || { echo "No benchmark program matches '${1:-}' in $build/bench" >&2; exit 1; }
summary=0
python3 "$root/scripts/bench_summary.py" "$results"/*.json || summary=$?
if [ "${#failed[@]}" -gt 0 ]; then
  echo "Failed: ${failed[*]}" >&2
  exit 1
fi
[ "$summary" -eq 0 ] || exit 1
