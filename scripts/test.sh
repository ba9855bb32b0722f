#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/deps.sh" --test
cmake -S "$raiz" -B "$raiz/build" -G Ninja -DNP_BUILD_TESTS=ON -DNP_BUILD_BENCH=ON >/dev/null
cmake --build "$raiz/build"
ctest --test-dir "$raiz/build" --output-on-failure
