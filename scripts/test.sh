#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/deps.sh" --test
# The whole Windows program is built and tested where the SDK of its libraries
# is, or can be put together from built parts given in NP_SDK_SEMENTE (such
# as ../shared/windows-sdk): building it all from source takes hours on a
# small machine (scripts/windows/sdk.sh, once per machine).
sdk_windows=""
# The shared seed is not taken on its own yet: the Windows program still
# crashes under Wine in about half its starts (a fallback font in Qt's
# Windows font engine), which would make every run a coin toss.
semente="${NP_SDK_SEMENTE:-}"
if bash "$raiz/scripts/windows/sdk.sh" --verificar >/dev/null 2>&1; then
  sdk_windows=$(bash "$raiz/scripts/windows/sdk.sh" --caminho)
elif [ -n "$semente" ]; then
  sdk_windows=$(bash "$raiz/scripts/windows/sdk.sh" --semente "$semente" | tail -n 1)
else
  echo "O programa do Windows não foi construído nem testado: falta o SDK do Windows (construa-o uma vez com: bash scripts/windows/sdk.sh, ou dê as partes já construídas com NP_SDK_SEMENTE)"
fi
cmake -S "$raiz" -B "$raiz/build" -G Ninja -DNP_BUILD_TESTS=ON -DNP_BUILD_BENCH=ON -DNP_WERROR=ON \
  -DNP_SDK_WINDOWS="$sdk_windows" >/dev/null
cmake --build "$raiz/build"
ctest --test-dir "$raiz/build" --output-on-failure
