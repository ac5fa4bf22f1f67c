#!/usr/bin/env bash
# Installs what is needed, builds, starts a private PostgreSQL server and runs every test
# on SQLite and PostgreSQL. The server is stopped at the end, also when tests fail.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"

pgdir="$(mktemp -d /tmp/tessary-pg.XXXXXX)"
# The tests copy their empty databases from templates made once in this run.
TESSARY_TEST_TEMPLATES="$(mktemp -d /tmp/tessary-templates.XXXXXX)"
trap 'bash "$root/scripts/pg-test-server.sh" stop "$pgdir"; rm -rf "$TESSARY_TEST_TEMPLATES"' EXIT
TESSARY_TEST_PG="$(bash "$root/scripts/pg-test-server.sh" start "$pgdir")"
export TESSARY_TEST_PG TESSARY_TEST_TEMPLATES
export QT_QPA_PLATFORM=offscreen
# A run of the whole suite starts each program once for up to eight cases of a suite; a run
# that picks tests (-R ...) keeps one entry a case, named as the case.
if [ "$#" -eq 0 ]; then export TESSARY_TEST_CHUNK="${TESSARY_TEST_CHUNK:-8}"; fi

cd "$build"
ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" "$@"
