#!/usr/bin/env bash
# Builds modista_<version>_amd64.deb.
#   scripts/package.sh                     build (Release) and package into build/package/
#   scripts/package.sh --no-build BUILD OUT  package an already built tree BUILD into OUT
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build
OUT=
if [ "${1:-}" = "--no-build" ]; then
  BUILD=${2:?build folder}
  OUT=${3:?output folder}
else
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" -j2
fi
BUILD=$(cd "$BUILD" && pwd)
OUT=${OUT:-$BUILD/package}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
# dpkg-shlibdeps computes Depends from the binaries; it needs dpkg-dev
command -v dpkg-shlibdeps >/dev/null || { echo "dpkg-shlibdeps is missing: bash scripts/install-deps.sh" >&2; exit 1; }
(cd "$OUT" && cpack --config "$BUILD/CPackConfig.cmake" -B "$OUT" >"$OUT/cpack.log" 2>&1) || { cat "$OUT/cpack.log" >&2; exit 1; }
rm -rf "$OUT/_CPack_Packages"
DEB=$(ls "$OUT"/modista_*_amd64.deb)
echo "$DEB"
