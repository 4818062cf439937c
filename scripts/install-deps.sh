#!/usr/bin/env bash
# Installs the Debian packages Modista builds, runs and tests with.
# Safe to run again: apt skips what is already there.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-svg-dev libqt6svg6 qt6-translations-l10n
  qt6-image-formats-plugins
  libgtest-dev libgmock-dev
  libsodium-dev libzint-dev libxlsxwriter-dev libcairo2-dev libpango1.0-dev
  sqlite3 libsqlite3-dev postgresql postgresql-client
  fonts-noto-cjk xvfb xauth poppler-utils zbar-tools
  qt6-charts-dev libqt6opengl6-dev
  dpkg-dev lintian desktop-file-utils appstream groff-base
  python3-openpyxl
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
