#!/usr/bin/env bash
# Makes the two pictures of notes with long values that docs/ shows, from the
# spreadsheet docs/exemplo/notas-longas.csv and the sample logo:
#   docs/nota-longa.png   the first note alone on its sheet, with the logo
#   docs/carne-longo.png  the first sheet of the set two to a sheet, no logo
#
#   tools/gerar_paginas_longas.sh [path/to/nota-promissoria]
set -euo pipefail

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="$(readlink -f "${1:-$RAIZ/build/nota-promissoria}")"
[ -x "$BIN" ] || { echo "gerar_paginas_longas: programa não encontrado: $BIN" >&2; exit 1; }
command -v pdftoppm >/dev/null || { echo "gerar_paginas_longas: pdftoppm não encontrado" >&2; exit 1; }

TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
cp "$RAIZ/docs/exemplo/notas-longas.csv" "$RAIZ/docs/exemplo/logo.png" "$TMP/"
cd "$TMP"
"$BIN" --lote notas-longas.csv --pdf uma.pdf --por-folha 1 --logo logo.png >/dev/null
"$BIN" --lote notas-longas.csv --pdf duas.pdf --por-folha 2 >/dev/null
# The note stands on the sheet's upper half.
pdftoppm -r 100 -png -singlefile -f 1 -l 1 -H 600 uma.pdf "$RAIZ/docs/nota-longa"
pdftoppm -r 70 -png -singlefile -f 1 -l 1 duas.pdf "$RAIZ/docs/carne-longo"
