#!/usr/bin/env bash
# The Windows program as a Windows user meets it, under Wine, inside the
# private cupsd of tests/cups/com_cupsd.sh and a private X server:
#   1. the installer runs silently (/S) in a Wine prefix of its own;
#   2. the installed program answers --version, and writes a batch of 100
#      notes from a spreadsheet to a PDF that MuPDF reads back here;
#   3. the window starts from the Start-menu shortcut, titled "Nota
#      Promissória", and keeps its files (the preview) in the user's
#      "Documentos\Nota Promissória"; a value typed into it reaches the
#      preview; the form filled, the screen is kept as a picture; the fonts
#      shipped beside the program are installed with their licence;
#   4. "Salvar em PDF" (Ctrl+S) through Wine's own save dialog, driven by
#      the keyboard: the name typed, Enter; the PDF lands in the user's folder
#      and reads back as the note;
#   5. "Imprimir" (Ctrl+P) on the private cupsd's virtual PDF printer: one
#      job arrives and its page shows the note that was saved;
#   6. the uninstaller leaves nothing in Program Files and keeps the user's
#      folder.
#
#   com_cupsd.sh instalador_no_wine.sh <instalador.exe> <nota_no_wine> <versão>
#
# NP_TELA_WINDOWS=<arquivo.png> keeps the screenshot (the README's picture),
# and the screen at a failure as <arquivo>-falha.png.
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
    # A program that crashed leaves Wine's crash box, not a wrong value.
    if [ -n "${DISPLAY:-}" ] && xdotool search --name '^Program Error$' >/dev/null 2>&1; then
        echo "instalador_no_wine: o programa caiu (o Wine mostra a caixa \"Program Error\")" >&2
    fi
    # The screen at the failure, beside the picture the run would have kept.
    if [ -n "${NP_TELA_WINDOWS:-}" ] && [ -n "${DISPLAY:-}" ]; then
        import -window root "${NP_TELA_WINDOWS%.png}-falha.png" 2>/dev/null
    fi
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
# Wine's GDI hands Qt's Windows font engine fallback fonts (the buttons'
# emoji) whose character maps crash it about every other start; FreeType,
# which Qt's Windows build also has, reads the same fonts safely. Windows
# itself is not affected, so only the Wine runs ask for it.
export QT_QPA_PLATFORM=windows:fontengine=freetype
# shellcheck source=../e2e/x_virtual.sh
. "$aqui/../e2e/x_virtual.sh"
# The display comes first: Wine's own processes, started with the first
# command, stay on the display they found.
iniciar_x_virtual 1366 768

# Wine maps the Linux root to drive Z:.
windows() { printf 'Z:%s' "${1//\//\\}"; }

# The virtual PDF printer is the user's default, so the window preselects it;
# set before any Wine process reads the printers, which Wine then mirrors.
lpadmin -d "$NP_CUPS_PDF_QUEUE" || falhar "$NP_CUPS_PDF_QUEUE não pôde ser a impressora padrão"

# --- 1. Installing ------------------------------------------------------------
timeout 300 wine "$(windows "$instalador")" /S >"$TMP/instalar.log" 2>&1 ||
    falhar "o instalador terminou com erro: $(tail -n 5 "$TMP/instalar.log")"
timeout 60 wineserver -w
programas="$prefixo/drive_c/Program Files/Nota Promissória"
exe="$programas/nota-promissoria.exe"
[ -f "$exe" ] || falhar "o programa não foi instalado em $programas"
[ -f "$programas/desinstalar.exe" ] || falhar "o desinstalador não foi instalado"
for fonte in LiberationSans-Regular.ttf LiberationSans-Bold.ttf LICENCA-LiberationSans.txt; do
    [ -s "$programas/fontes/$fonte" ] || falhar "fontes\\$fonte não foi instalado"
done
grep -q 'SIL Open Font License' "$programas/fontes/LICENCA-LiberationSans.txt" ||
    falhar "a licença das fontes não diz a SIL Open Font License"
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
teclas() { xdotool key --delay 80 "$@"; }
digitar() { xdotool type --delay 80 "$1"; }
# Digits one key at a time, as the date and amount masks take them.
algarismos() { local k; for ((k = 0; k < ${#1}; k++)); do teclas "${1:k:1}"; done; }
digitar "017"
teclas Tab
previa_mostra() {
    "$ferramenta" textos "$pasta_do_usuario/preview_cache.pdf" 2>/dev/null | grep -qF -- "$1"
}
esperar 60 previa_mostra "NOTA PROMISSÓRIA Nº 017" || falhar "o número digitado não chegou à prévia"

# The rest of the note, field by field as the Tab key goes, so that no
# "Aviso" question comes up: due date, amount (its words are written by the
# program, a stop of their own), creditor, creditor's CPF/CNPJ left empty,
# city, issue date, debtor and the debtor's CPF.
algarismos "30062027"
teclas Tab
algarismos "123456"
teclas Tab Tab
digitar "Loja Exemplo Ltda"
teclas Tab Tab
digitar "Curitiba"
teclas Tab
algarismos "15042027"
teclas Tab
digitar "Cliente Exemplo"
teclas Tab
algarismos "52998224725"
teclas Tab
esperar 60 previa_mostra "Nome: Cliente Exemplo" || falhar "o devedor digitado não chegou à prévia"
# The pane is drawn again after the file is written.
sleep 3
import -window root "$TMP/tela.png" 2>/dev/null || falhar "a tela não pôde ser capturada"
if [ -n "${NP_TELA_WINDOWS:-}" ]; then
    cp "$TMP/tela.png" "$NP_TELA_WINDOWS"
fi
echo "instalador_no_wine: janela aberta pelo atalho, prévia na pasta do usuário"

# A box the program shows, by its title: waited for, answered with Return
# (its default button), and gone.
fechar_caixa() {
    esperar 60 xdotool search --onlyvisible --name "^$1\$" ||
        falhar "a caixa \"$1\" não apareceu (janelas: $(janelas_abertas))"
    local caixa
    caixa=$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)
    xdotool windowactivate --sync "$caixa" 2>/dev/null || xdotool windowfocus "$caixa"
    teclas Return
    esperar 30 sh -c "! xdotool search --onlyvisible --name '^$1\$'" ||
        falhar "a caixa \"$1\" não fechou com Enter"
}

# --- 4. "Salvar em PDF", through Wine's own save dialog -------------------------
xdotool windowactivate --sync "$janela" 2>/dev/null || xdotool windowfocus "$janela"
teclas ctrl+s
# Wine's dialog has no title: it is the program's other visible window.
dialogo_salvar() {
    local w
    for w in $(xdotool search --onlyvisible --class 'nota-promissoria' 2>/dev/null); do
        [ "$w" != "$janela" ] && echo "$w"
    done | head -n 1
}
ha_dialogo_salvar() { [ -n "$(dialogo_salvar)" ]; }
esperar 60 ha_dialogo_salvar ||
    falhar "o diálogo de salvar não apareceu (janelas: $(janelas_abertas))"
dialogo=$(dialogo_salvar)
xdotool windowactivate --sync "$dialogo" 2>/dev/null || xdotool windowfocus "$dialogo"
# The dialog opens on the proposed name in the name box, the cursor at its
# start (Wine's box takes no Ctrl+A): selected with the keys, then a name
# typed over it, without ".pdf", as people type it.
sleep 1
teclas End shift+Home
digitar "nota salva"
teclas Return
salva="$pasta_do_usuario/nota salva.pdf"
fechar_caixa "Sucesso"
[ -s "$salva" ] ||
    falhar "o PDF não foi gravado como \"nota salva.pdf\" na pasta do usuário: $(ls "$pasta_do_usuario" | tr '\n' '|')"
"$ferramenta" textos "$salva" >"$TMP/salva.txt" || falhar "o PDF salvo não se lê"
for linha in "NOTA PROMISSÓRIA Nº 017" "VENCIMENTO: 30/06/2027" "VALOR: R\$ 1.234,56" \
    "Nome: Cliente Exemplo" "CPF/CNPJ: 529.982.247-25"; do
    grep -qxF "1	$linha" "$TMP/salva.txt" ||
        falhar "o PDF salvo não mostra \"$linha\": $(cut -f2 "$TMP/salva.txt" | head -n 20 | tr '\n' '|')"
done
[ "$(cut -f1 "$TMP/salva.txt" | sort -u)" = 1 ] || falhar "o PDF salvo devia ter uma página"
echo "instalador_no_wine: \"Salvar em PDF\" gravou a nota pelo diálogo do Wine"

# --- 5. Printing on the virtual PDF printer -------------------------------------
xdotool windowactivate --sync "$janela" 2>/dev/null || xdotool windowfocus "$janela"
teclas ctrl+p
# The page is drawn for the printer and handed to the spooler first.
fechar_caixa "Impressão"
# Wine hands the job to the cupsd as the program ends it; the queue then
# prints it into NP_CUPS_PDF_OUT.
impressos() { find "$NP_CUPS_PDF_OUT" -type f -name '*.pdf' -size +0; }
impresso_e_fila_vazia() {
    [ -n "$(impressos)" ] && [ -z "$(lpstat -o "$NP_CUPS_PDF_QUEUE" 2>/dev/null)" ]
}
esperar 120 impresso_e_fila_vazia ||
    falhar "a fila $NP_CUPS_PDF_QUEUE não imprimiu a nota em 120 s: $(lpstat -o 2>&1 | head -n 3)"
mapfile -t trabalhos < <(impressos)
[ "${#trabalhos[@]}" -eq 1 ] ||
    falhar "a fila $NP_CUPS_PDF_QUEUE devia ter recebido 1 trabalho, recebeu ${#trabalhos[@]}"
"$ferramenta" conferir "$salva" "${trabalhos[0]}" 1 ||
    falhar "a nota impressa pela janela não mostra a nota salva"
echo "instalador_no_wine: a nota impressa pela janela chegou à impressora virtual"

# Closed as a user closes it: the window manager asks the window to close.
xdotool windowactivate --sync "$janela" key --clearmodifiers alt+F4 2>/dev/null
esperar 60 sh -c "! pgrep -f 'nota-promissoria\.exe'" || falhar "a janela não fechou com Alt+F4"
timeout 60 wineserver -w

# --- 6. Uninstalling ----------------------------------------------------------
timeout 300 wine 'C:\Program Files\Nota Promissória\desinstalar.exe' /S >"$TMP/desinstalar.log" 2>&1 ||
    falhar "o desinstalador terminou com erro"
# NSIS's uninstaller copies itself elsewhere and returns at once.
esperar 120 test ! -e "$programas" || falhar "restou em Program Files: $(find "$programas" | head -n 5)"
[ -z "$(find "$usuario" -name 'Nota Promissória.lnk')" ] || falhar "o atalho restou"
[ -d "$pasta_do_usuario" ] || falhar "o desinstalador apagou a pasta do usuário"
echo "instalador_no_wine: desinstalado; a pasta do usuário ficou"
