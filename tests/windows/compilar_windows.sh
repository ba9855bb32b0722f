#!/usr/bin/env bash
# Cross-compiles the Win32 printing and file backends with MinGW-w64 into a
# static .exe, with warnings as errors.
#
#   compilar_windows.sh [source root] [output folder]
#
# Without the cross compiler it exits 77 (skipped), except in CI (CI=true),
# where that is a failure.
set -euo pipefail

raiz=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
saida=${2:-$(mktemp -d)}
mkdir -p "$saida"

# The -posix flavour has std::thread and friends, which <filesystem> may pull in.
compilador=""
for c in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++; do
    if command -v "$c" >/dev/null 2>&1; then
        compilador=$c
        break
    fi
done
if [ -z "$compilador" ]; then
    if [ "${CI:-}" = "true" ]; then
        echo "compilar_windows: x86_64-w64-mingw32-g++ não encontrado (pacote g++-mingw-w64-x86-64)" >&2
        exit 1
    fi
    echo "compilar_windows: x86_64-w64-mingw32-g++ não encontrado; teste ignorado" >&2
    exit 77
fi

plataforma="$raiz/src/platform"
exe="$saida/nota_promissoria_plataforma.exe"
rm -f "$exe"
"$compilador" -std=c++20 -Wall -Wextra -Werror -O1 -DUNICODE -D_UNICODE \
    -I"$raiz/src" \
    "$plataforma/impressoras.cpp" \
    "$plataforma/impressoras_windows.cpp" \
    "$plataforma/impressoras_falsas.cpp" \
    "$plataforma/printto.cpp" \
    "$plataforma/arquivo_windows.cpp" \
    "$plataforma/texto_windows.cpp" \
    "$raiz/tests/windows/principal_windows.cpp" \
    -o "$exe" -static -lwinspool -lshell32

# A PE32+ executable starts with "MZ".
if [ "$(head -c 2 "$exe")" != "MZ" ]; then
    echo "compilar_windows: $exe não é um executável do Windows" >&2
    exit 1
fi
echo "compilar_windows: $exe gerado com $compilador"
