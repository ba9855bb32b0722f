#!/usr/bin/env bash
# Builds the Windows installer, NotaPromissoria-<versão>-instalador.exe, from
# this checkout: the SDK first if this machine has none (hours, once; see
# sdk.sh), then the program for Windows and the installer (NSIS) in
# build-windows/. Prints the installer's path.
#
#   scripts/windows/instalador.sh
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
bash "$raiz/scripts/deps.sh" --test >&2
if ! bash "$raiz/scripts/windows/sdk.sh" --verificar >&2; then
  semente="${NP_SDK_SEMENTE:-}"
  if [ -z "$semente" ] && [ -f "$raiz/../shared/windows-sdk/partes-windows.tar.xz" ]; then
    semente="$raiz/../shared/windows-sdk"
  fi
  if [ -n "$semente" ]; then
    echo "instalador.sh: montando o SDK do Windows com as partes de $semente (o que faltar é construído)" >&2
    bash "$raiz/scripts/windows/sdk.sh" --semente "$semente" >&2
  else
    echo "instalador.sh: construindo o SDK do Windows antes (horas numa máquina de 2 núcleos)" >&2
    bash "$raiz/scripts/windows/sdk.sh" >&2
  fi
fi
sdk=$(bash "$raiz/scripts/windows/sdk.sh" --caminho)
cmake -S "$raiz" -B "$raiz/build-windows" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$raiz/cmake/mingw-w64.cmake" -DNP_SDK="$sdk" \
  -DCMAKE_BUILD_TYPE=Release -DNP_BUILD_TESTS=OFF -DNP_BUILD_BENCH=OFF -DNP_WERROR=ON >&2
cmake --build "$raiz/build-windows" --target instalador >&2
ls "$raiz"/build-windows/NotaPromissoria-*-instalador.exe
