#!/usr/bin/env bash
# Runs the Windows test program under Wine, inside the private cupsd of
# tests/cups/com_cupsd.sh, then checks on the Linux side what the spooler
# printed: exactly one job on the cups-pdf queue, two pages, each showing the
# note that the Linux side composed and drew for it.
#
#   com_cupsd.sh rodar_no_wine.sh <testes_windows.exe> <prefixo do Wine> <nota_no_wine>
#
# The prefix is made by prefixo_wine.sh. Without Wine or the Windows program it
# exits 77 (skipped), except in CI (CI=true), where that is a failure.
set -uo pipefail

if [ $# -ne 3 ]; then
    echo "uso: $0 <testes_windows.exe> <prefixo do Wine> <nota_no_wine>" >&2
    exit 2
fi
exe=$1
prefixo=$2
ferramenta=$3

nao_da() {
    if [ "${CI:-}" = "true" ]; then
        echo "rodar_no_wine: $1 (obrigatório em CI)" >&2
        exit 1
    fi
    echo "rodar_no_wine: $1; teste ignorado" >&2
    exit 77
}
falhar() {
    echo "rodar_no_wine: $1" >&2
    if [ -n "${NP_CUPS_LOG:-}" ] && [ -s "$NP_CUPS_LOG" ]; then
        echo "--- últimas linhas do error_log do cupsd ---" >&2
        grep -E '^[EW] ' "$NP_CUPS_LOG" | tail -n 20 >&2
    fi
    exit 1
}

command -v wine >/dev/null 2>&1 || nao_da "wine não encontrado (pacotes wine e wine64)"
[ -f "$exe" ] || nao_da "o programa de testes do Windows não foi compilado ($exe): o build \
precisa de g++-mingw-w64-x86-64 e googletest (scripts/deps.sh --test) ao ser configurado"
[ -f "$prefixo/system.reg" ] || falhar "o prefixo do Wine não existe em $prefixo \
(o teste windows_wine_prefixo roda antes deste)"
[ -n "${NP_CUPS_PDF_OUT:-}" ] && [ -n "${NP_CUPS_PDF_QUEUE:-}" ] ||
    falhar "rode por tests/cups/com_cupsd.sh"

# shellcheck source=ambiente_wine.sh
. "$(dirname "$0")/ambiente_wine.sh"

trabalho=$(mktemp -d "${TMPDIR:-/tmp}/np-wine.XXXXXX") || falhar "sem pasta temporária"
terminar() {
    wineserver -k 2>/dev/null
    rm -rf "$trabalho"
}
trap terminar EXIT

"$ferramenta" preparar "$trabalho" || falhar "a nota de teste não pôde ser preparada"

# Wine maps the Linux root to drive Z:.
windows() { printf 'Z:%s' "${1//\//\\}"; }
export NP_WINE_NOTA_PDF NP_WINE_NOTA_RGB
NP_WINE_NOTA_PDF=$(windows "$trabalho/nota.pdf")
NP_WINE_NOTA_RGB=$(windows "$trabalho/nota.rgb")

timeout 240 wine "$exe"
status=$?
[ "$status" -eq 0 ] || falhar "o programa de testes do Windows terminou com $status"

# Wine hands each job to the cupsd as the program ends it; wait until the
# queue has printed them all.
for _ in $(seq 1 300); do
    [ -z "$(lpstat -o "$NP_CUPS_PDF_QUEUE" 2>/dev/null)" ] && break
    sleep 0.2
done
[ -z "$(lpstat -o "$NP_CUPS_PDF_QUEUE" 2>/dev/null)" ] ||
    falhar "a fila $NP_CUPS_PDF_QUEUE não terminou os trabalhos em 60 s"

mapfile -t impressos < <(find "$NP_CUPS_PDF_OUT" -type f -name '*.pdf')
[ "${#impressos[@]}" -eq 1 ] ||
    falhar "a fila $NP_CUPS_PDF_QUEUE devia ter recebido 1 trabalho, recebeu ${#impressos[@]}"
"$ferramenta" conferir "$trabalho/nota.pdf" "${impressos[0]}" 2 ||
    falhar "a impressão feita pelo Windows não mostra a nota"
echo "rodar_no_wine: o trabalho impresso pelo Windows mostra a nota"
