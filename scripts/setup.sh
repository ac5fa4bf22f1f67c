#!/usr/bin/env bash
# Installs every Debian package that the build, the application and the tests need.
# Idempotent: installs only what is missing. Runs as root (or through sudo) without a terminal.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache lld pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libqt6sql6-psql libpq-dev libqt6svg6 qt6-charts-dev
  libgl-dev libxkbcommon-dev libqt6opengl6-dev libvulkan-dev
  libxlsxwriter-dev libcurl4-openssl-dev libsodium-dev libzint-dev libkainjow-mustache-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  postgresql postgresql-contrib
  python3 python3-aiosmtpd python3-openpyxl poppler-utils zbar-tools openssl
  fonts-dejavu-core tzdata
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
