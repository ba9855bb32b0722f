#!/usr/bin/env bash
# The Windows program as a Windows user meets it, under Wine, inside the
# private cupsd of tests/cups/com_cupsd.sh and a private X server:
#   1. the installer runs silently (/S) in a Wine prefix of its own;
#   2. the installed program answers --version, and writes a batch of 100
#      notes from a spreadsheet to a PDF that MuPDF reads back here;
#   3. the window starts from the Start-menu shortcut, titled "Nota
#      Promissória", and keeps its files (the preview) in the user's
#      "Documentos\Nota Promissória"; a value typed into it reaches the
#      preview; the screen is kept as a picture;
#   4. the uninstaller leaves nothing in Program Files and keeps the user's
#      folder.
#
#   com_cupsd.sh instalador_no_wine.sh <instalador.exe> <nota_no_wine> <versão>
#
# NP_TELA_WINDOWS=<arquivo.png> keeps the screenshot (the README's picture).
set -uo pipefail

if [ $# -ne 3 ]; then
    echo "uso: $0 <instalador.exe> <nota_no_wine> <versão>" >&2
    exit 2
fi
instalador=$1
ferramenta=$2
versao=$3
aqui=$(cd "$(dirname "$0")" && pwd)

falhar() {
    echo "instalador_no_wine: $1" >&2
    exit 1
}

command -v wine >/dev/null 2>&1 || falhar "wine não encontrado (pacotes wine e wine64)"
[ -f "$instalador" ] || falhar "o instalador não foi construído: $instalador"
[ -n "${NP_CUPS_PDF_QUEUE:-}" ] || falhar "rode por tests/cups/com_cupsd.sh"

TMP=$(mktemp -d "${TMPDIR:-/tmp}/np-instalador.XXXXXX") || falhar "sem pasta temporária"
PIDS=()
prefixo="$TMP/prefixo"
terminar() {
    WINEPREFIX="$prefixo" wineserver -k 2>/dev/null
    local p
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
    bash "$aqui/prefixo_wine.sh" remover "$prefixo" >/dev/null 2>&1
    rm -rf "$TMP"
}
trap terminar EXIT

bash "$aqui/prefixo_wine.sh" criar "$prefixo" >"$TMP/prefixo.log" 2>&1 ||
    falhar "o prefixo do Wine não pôde ser criado: $(tail -n 5 "$TMP/prefixo.log")"
# shellcheck source=ambiente_wine.sh
. "$aqui/ambiente_wine.sh"
export HOME="$prefixo.casa"
# shellcheck source=../e2e/x_virtual.sh
. "$aqui/../e2e/x_virtual.sh"
# The display comes first: Wine's own processes, started with the first
# command, stay on the display they found.
iniciar_x_virtual 1366 768

# Wine maps the Linux root to drive Z:.
windows() { printf 'Z:%s' "${1//\//\\}"; }

# --- 1. Installing ------------------------------------------------------------
timeout 300 wine "$(windows "$instalador")" /S >"$TMP/instalar.log" 2>&1 ||
    falhar "o instalador terminou com erro: $(tail -n 5 "$TMP/instalar.log")"
timeout 60 wineserver -w
programas="$prefixo/drive_c/Program Files/Nota Promissória"
exe="$programas/nota-promissoria.exe"
[ -f "$exe" ] || falhar "o programa não foi instalado em $programas"
[ -f "$programas/desinstalar.exe" ] || falhar "o desinstalador não foi instalado"
usuario="$prefixo/drive_c/users/$(id -un)"
atalho=$(find "$usuario" -name 'Nota Promissória.lnk' -path '*Start Menu*' | head -n 1)
[ -n "$atalho" ] || falhar "o atalho do menu Iniciar não foi criado"
grep -q 'NotaPromissoria' "$prefixo/system.reg" ||
    falhar "o programa não aparece entre os instalados (chave Uninstall)"
echo "instalador_no_wine: instalado em Program Files, com atalho e desinstalador"

# --- 2. The command line ------------------------------------------------------
# "C:\Program Files\..." as Windows names it: the program runs from there.
exe_windows='C:\Program Files\Nota Promissória\nota-promissoria.exe'
versao_lida=$(timeout 120 wine "$exe_windows" --version 2>"$TMP/versao.err" | tr -d '\r')
case "$versao_lida" in
    *"$versao"*) echo "instalador_no_wine: --version: $versao_lida" ;;
    *) falhar "--version devia dizer $versao, disse \"$versao_lida\" ($(head -c 300 "$TMP/versao.err"))" ;;
esac

{
    printf 'Número;Vencimento;Valor;Credor;Cidade;Data Emissão;Devedor;CPF/CNPJ Devedor\n'
    for k in $(seq 1 100); do
        printf '%03d;10/08/2027;%d.000,00;Loja Ação;Curitiba;01/07/2027;Cliente %d;52998224725\n' "$k" "$k" "$k"
    done
} >"$TMP/notas.csv"
timeout 300 wine "$exe_windows" --lote "$(windows "$TMP/notas.csv")" --pdf "$(windows "$TMP/lote.pdf")" \
    --por-folha 1 >"$TMP/lote.log" 2>&1 ||
    falhar "o lote terminou com erro: $(tr -d '\r' <"$TMP/lote.log" | tail -n 5)"
"$ferramenta" textos "$TMP/lote.pdf" >"$TMP/lote.txt" || falhar "o PDF do lote não se lê"
paginas=$(cut -f1 "$TMP/lote.txt" | sort -un | wc -l)
[ "$paginas" -eq 100 ] || falhar "o PDF do lote devia ter 100 páginas, tem $paginas"
for k in 1 37 100; do
    numero=$(printf '%03d' "$k")
    grep -qxF "$k	NOTA PROMISSÓRIA Nº $numero" "$TMP/lote.txt" ||
        falhar "a página $k não é a nota $numero"
    grep -qxF "$k	Nome: Cliente $k" "$TMP/lote.txt" || falhar "a página $k não mostra o devedor \"Cliente $k\""
done
echo "instalador_no_wine: lote de 100 notas lido de volta, cada nota na sua página"

# --- 3. The window, from its shortcut -----------------------------------------
documentos=$(find "$usuario" -maxdepth 1 -name Documents | head -n 1)
pasta_do_usuario="$(readlink -f "$documentos")/Nota Promissória"
rm -f "$pasta_do_usuario/preview_cache.pdf"
# As the Start menu does: Windows opens the shortcut, which names the program
# and the folder it starts in. (Wine opens a shortcut given by its Windows
# name; "start /unix" finds no program for it.)
atalho_windows="C:${atalho#"$prefixo/drive_c"}"
wine start "${atalho_windows//\//\\}" >"$TMP/janela.log" 2>&1 &
PIDS+=($!)
janelas_abertas() {
    local w
    for w in $(xdotool search --name . 2>/dev/null); do xdotool getwindowname "$w"; done |
        sort -u | tr '\n' ';'
}
esperar 120 xdotool search --name '^Nota Promissória$' ||
    falhar "a janela \"Nota Promissória\" não apareceu (janelas: $(janelas_abertas)): $(tail -n 5 "$TMP/janela.log")"
janela=$(xdotool search --name '^Nota Promissória$' | head -n 1)
esperar 60 test -s "$pasta_do_usuario/preview_cache.pdf" ||
    falhar "a prévia não foi gravada na pasta do usuário ($pasta_do_usuario)"
[ ! -e "$programas/preview_cache.pdf" ] || falhar "a prévia foi gravada em Program Files"

# A number typed into the first field, then Tab: the preview shows it.
xdotool windowactivate --sync "$janela" 2>/dev/null || xdotool windowfocus "$janela"
sleep 1
xdotool type --delay 80 "017"
xdotool key Tab
conferir_previa() {
    "$ferramenta" textos "$pasta_do_usuario/preview_cache.pdf" 2>/dev/null |
        grep -q "NOTA PROMISSÓRIA Nº 017"
}
esperar 60 conferir_previa || falhar "o número digitado não chegou à prévia"
# The pane is drawn again after the file is written.
sleep 3
import -window root "$TMP/tela.png" 2>/dev/null || falhar "a tela não pôde ser capturada"
if [ -n "${NP_TELA_WINDOWS:-}" ]; then
    cp "$TMP/tela.png" "$NP_TELA_WINDOWS"
fi
echo "instalador_no_wine: janela aberta pelo atalho, prévia na pasta do usuário"

# Closed as a user closes it: the window manager asks the window to close.
xdotool windowactivate --sync "$janela" key --clearmodifiers alt+F4 2>/dev/null
esperar 60 sh -c "! pgrep -f 'nota-promissoria\.exe'" || falhar "a janela não fechou com Alt+F4"
timeout 60 wineserver -w

# --- 4. Uninstalling ----------------------------------------------------------
timeout 300 wine 'C:\Program Files\Nota Promissória\desinstalar.exe' /S >"$TMP/desinstalar.log" 2>&1 ||
    falhar "o desinstalador terminou com erro"
# NSIS's uninstaller copies itself elsewhere and returns at once.
esperar 120 test ! -e "$programas" || falhar "restou em Program Files: $(find "$programas" | head -n 5)"
[ -z "$(find "$usuario" -name 'Nota Promissória.lnk')" ] || falhar "o atalho restou"
[ -d "$pasta_do_usuario" ] || falhar "o desinstalador apagou a pasta do usuário"
echo "instalador_no_wine: desinstalado; a pasta do usuário ficou"
