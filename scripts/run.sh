#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in the current directory.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/deps.sh"
cmake -S "$raiz" -B "$raiz/build" -G Ninja -DNP_BUILD_TESTS=OFF -DNP_BUILD_BENCH=OFF >/dev/null
cmake --build "$raiz/build" --target nota-promissoria
exec "$raiz/build/nota-promissoria"
