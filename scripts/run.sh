#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded database with the
# demo factory on first start and starts Modista.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2
HOME_DIR=${MODISTA_HOME:-$PWD/var}
if [ ! -f "$HOME_DIR/Modista.db" ] && [ ! -f "$HOME_DIR/Server.ini" ]; then
  ./build/bin/modista-setup --home "$HOME_DIR" --demo
fi
exec ./build/bin/modista --home "$HOME_DIR" "$@"
