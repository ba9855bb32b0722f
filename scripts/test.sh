#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/deps.sh" --test
# The whole Windows program is built and tested only where the SDK of its
# libraries is (hours to build on a small machine: scripts/windows/sdk.sh,
# once per machine).
sdk_windows=""
if bash "$raiz/scripts/windows/sdk.sh" --verificar >/dev/null 2>&1; then
  sdk_windows=$(bash "$raiz/scripts/windows/sdk.sh" --caminho)
else
  echo "O programa do Windows não foi construído nem testado: falta o SDK do Windows (construa-o uma vez com: bash scripts/windows/sdk.sh)"
fi
cmake -S "$raiz" -B "$raiz/build" -G Ninja -DNP_BUILD_TESTS=ON -DNP_BUILD_BENCH=ON -DNP_WERROR=ON \
  -DNP_SDK_WINDOWS="$sdk_windows" >/dev/null
cmake --build "$raiz/build"
ctest --test-dir "$raiz/build" --output-on-failure
