#!/usr/bin/env bash
# Installs every Debian package the program and its tests need; installs only what is missing.
set -euo pipefail

BUILD_PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libhpdf-dev libqrencode-dev
  libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev
  libjpeg-dev zlib1g-dev libfreetype-dev libharfbuzz-dev
  libicu-dev nlohmann-json3-dev libcups2-dev libsqlite3-dev
  fonts-liberation fonts-noto-color-emoji
  qt6-translations-l10n
)
TEST_PKGS=(
  libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-x86-64 googletest wine wine64 nsis fonts-liberation2
  qpdf cups cups-client cups-bsd printer-driver-cups-pdf
  xvfb openbox xdotool imagemagick x11-apps x11-utils
  desktop-file-utils poppler-utils zbar-tools
  dpkg-dev lintian man-db
)
# Only the benchmarks' comparisons with another stack (bench/comparar_reportlab.sh,
# bench/tecla_no_x.sh) and the profile of keys typed into the real window.
BENCH_PKGS=(
  python3-reportlab python3-fitz python3-pil time linux-perf
)

want=("${BUILD_PKGS[@]}")
case "${1:-}" in
  --test) want+=("${TEST_PKGS[@]}") ;;
  --bench) want+=("${TEST_PKGS[@]}" "${BENCH_PKGS[@]}") ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
