#!/usr/bin/env bash
# Installs what is missing, builds, starts a local PostgreSQL and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMODISTA_WERROR=ON >/dev/null
cmake --build build -j2
MODISTA_TEST_PG=$(bash scripts/pg-test-server.sh start)
export MODISTA_TEST_PG
trap 'bash scripts/pg-test-server.sh stop' EXIT
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j2 --timeout 600
