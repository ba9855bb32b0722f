#!/usr/bin/env bash
# Uses the built program as a person would: a real X server with a window
# manager, real key presses and clicks, the real dialogs and message boxes, and
# a real print spooler (the private cupsd that com_cupsd.sh starts around this
# script). Results are read only from what the program leaves behind: its
# files, the printed PDF and screenshots.
#
# Usage: com_cupsd.sh e2e.sh /path/to/nota-promissoria
set -uo pipefail

BIN="$(readlink -f "$1")"
PULAR=77

falhar() {
    echo "FALHA: $*" >&2
    # A picture of the screen at the failure, for whoever reads the log.
    if [ -n "${DISPLAY:-}" ] && [ -n "${NP_E2E_TELA:-}" ]; then import -window root "$NP_E2E_TELA" 2>/dev/null; fi
    exit 1
}
faltando() {
    if [ "${CI:-}" = "true" ]; then falhar "$1 não encontrado"; fi
    echo "$1 não encontrado: teste de ponta a ponta pulado"
    exit $PULAR
}
for ferramenta in Xvfb openbox xdotool import convert pdftotext xprop; do
    command -v "$ferramenta" >/dev/null || faltando "$ferramenta"
done
[ -n "${CUPS_SERVER:-}" ] && [ -n "${NP_CUPS_PDF_QUEUE:-}" ] && [ -n "${NP_CUPS_PDF_OUT:-}" ] \
    || falhar "rode dentro de tests/cups/com_cupsd.sh (CUPS_SERVER e NP_CUPS_PDF_* ausentes)"

TMP="$(mktemp -d)"
PIDS=()
APP_PID=""
limpar() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$TMP"
}
trap limpar EXIT

source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/x_virtual.sh"

LARGURA=1920
ALTURA=1200
iniciar_x_virtual "$LARGURA" "$ALTURA"

# The virtual PDF printer is the user's default, so the program preselects it.
lpadmin -d "$NP_CUPS_PDF_QUEUE" || falhar "não foi possível tornar $NP_CUPS_PDF_QUEUE a impressora padrão"

TRABALHO="$TMP/trabalho"
mkdir -p "$TRABALHO"
cd "$TRABALHO" || exit 1

JANELA=""
iniciar_programa() {
    rm -f preview_cache.pdf
    "$BIN" >>"$TMP/app.log" 2>&1 &
    APP_PID=$!
    esperar 30 xdotool search --onlyvisible --name '^Nota Promissória$' \
        || { cat "$TMP/app.log"; falhar "a janela principal não apareceu"; }
    JANELA="$(xdotool search --onlyvisible --name '^Nota Promissória$' | head -n1)"
    esperar 20 test -s preview_cache.pdf || falhar "preview_cache.pdf não foi escrito na abertura"
    xdotool windowactivate --sync "$JANELA" 2>/dev/null || true
    sleep 0.5
}
encerrar_programa() {
    kill "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
    APP_PID=""
}

texto_pdf() { pdftotext -layout "$1" - 2>/dev/null; }
# The preview's words wrap at any blank; compare them as one line.
texto_corrido() { pdftotext "$1" - 2>/dev/null | tr -s ' \n' '  '; }
pdf_contem() { texto_pdf "$1" | grep -qF -- "$2"; }

# pixel X Y: the colour of a screen pixel as "r,g,b".
pixel() {
    import -window root "$TMP/tela.png" 2>/dev/null
    cor_do_pixel "$TMP/tela.png" "$1" "$2"
}

# faixas COR: the rows painted in COR (six hex digits) of a column near the
# form's right margin, where no text reaches, as "top bottom" lines in screen
# coordinates, top to bottom.
COLUNA=$((LARGURA / 2 - 80))
faixas() {
    import -window root "$TMP/tela.png" 2>/dev/null
    convert "$TMP/tela.png" -crop "1x${ALTURA}+${COLUNA}+0" +repage -depth 8 txt:- \
        | awk -v cor="#$1" 'NR > 1 {
              split($1, p, "[,:]"); y = p[2]
              if (toupper($3) == cor) { if (ini < 0) ini = y; fim = y }
              else if (ini >= 0) { print ini, fim; ini = -1 }
          }
          BEGIN { ini = -1 }
          END { if (ini >= 0) print ini, fim }'
}
# The N-th entry's middle row (the entries' background is #f9f9f9).
meio_do_campo() { faixas F9F9F9 | sed -n "${1}p" | awk '{ print int(($1 + $2) / 2) }'; }

# clicar_campo N: clicks into the N-th entry (1 = "Número:") by tabbing from
# the first one, which a click puts the focus in.
clicar_primeiro_campo() {
    xdotool mousemove --window "$JANELA" 200 48 click 1
    sleep 0.2
}
teclas() { xdotool key --delay 60 "$@"; }
digitar() { xdotool type --delay 60 "$1"; }
tabs() { for ((k = 0; k < $1; k++)); do teclas Tab; done; }

esperar_caixa() {
    esperar 20 xdotool search --onlyvisible --name "^$1\$" || falhar "a caixa \"$1\" não apareceu"
    local caixa
    caixa="$(xdotool search --onlyvisible --name "^$1\$" | head -n1)"
    xdotool windowactivate --sync "$caixa" 2>/dev/null || true
    sleep 0.3
}
fechar_caixa() {
    esperar_caixa "$1"
    teclas Return
    esperar 10 sh -c "! xdotool search --onlyvisible --name '^$1\$'" || falhar "a caixa \"$1\" não fechou"
}

APROVADOS=0
caso() { echo "--- $1"; }
ok() { APROVADOS=$((APROVADOS + 1)); echo "ok: $1"; }

# --- 1. Start without saved data --------------------------------------------
caso "abertura sem dados salvos"
iniciar_programa
eval "$(xdotool getwindowgeometry --shell "$JANELA")"
[ "$WIDTH" -eq "$LARGURA" ] || falhar "janela não maximizada: largura $WIDTH"
[ "$HEIGHT" -ge $((ALTURA - 60)) ] || falhar "janela não maximizada: altura $HEIGHT"
# The right half is the preview pane: dark grey around a white page.
meio_y=$((Y + HEIGHT / 2))
[ "$(pixel $((LARGURA / 2 + 10)) "$meio_y")" = "64,64,64" ] || falhar "o painel da direita não é #404040: $(pixel $((LARGURA / 2 + 10)) "$meio_y")"
[ "$(pixel $((LARGURA * 3 / 4)) "$meio_y")" = "255,255,255" ] || falhar "a página branca não aparece no meio do painel"
[ "$(pixel $((LARGURA / 4)) $((Y + HEIGHT - 5)))" != "64,64,64" ] || falhar "o painel do formulário está cinza-escuro"
pdf_contem preview_cache.pdf "NOTA PROMISSÓRIA" || falhar "preview_cache.pdf não tem a nota"
ok "janela maximizada, página branca sobre #404040 na metade direita"

# --- 2. Typing and printing on the virtual printer --------------------------
caso "digitação e impressão"
# The focus is on "Número:" from the start: no click before typing.
digitar "017"
teclas Tab
for d in 3 0 0 6 2 0 2 6; do teclas "$d"; done
teclas Tab
for d in 1 2 3 4 5 6; do teclas "$d"; done
esperar 10 pdf_contem preview_cache.pdf "1.234,56" || falhar "a prévia não mostrou 1.234,56"
teclas Tab Tab
digitar "Loja Exemplo Ltda"
teclas Tab Tab
digitar "Curitiba"
teclas Tab
for d in 1 5 0 4 2 0 2 6; do teclas "$d"; done
teclas Tab
digitar "Cliente Exemplo"
# From "Devedor:": its CPF/CNPJ (left empty), the optional values' header, the
# printer selector, then the print button.
tabs 4
teclas space
# The debtor's identification is required: the box asks, Return answers "Não"
# (the default), nothing is written, and the cursor waits in the empty field.
fechar_caixa "Aviso"
[ ! -e dados_salvos.json ] && [ ! -e print_job.pdf ] || falhar "\"Não\" no aviso escreveu arquivos"
digitar "52998224725"
# From the CPF/CNPJ: the header, the selector, then print.
tabs 3
teclas space
fechar_caixa "Impressão"
grep -qF '"CPF/CNPJ Devedor:": "529.982.247-25"' dados_salvos.json \
    || falhar "o cursor não voltou ao CPF/CNPJ do devedor: $(cat dados_salvos.json)"
[ -s dados_salvos.json ] || falhar "dados_salvos.json não foi escrito"
grep -qF '"Valor (R$):": "1.234,56"' dados_salvos.json || falhar "valor errado em dados_salvos.json: $(cat dados_salvos.json)"
grep -qF '"Valor por Extenso:": "Mil duzentos e trinta e quatro reais e cinquenta e seis centavos"' dados_salvos.json \
    || falhar "extenso errado em dados_salvos.json"
grep -qF '"Vencimento (DD/MM/AAAA):": "30/06/2026"' dados_salvos.json || falhar "data sem máscara em dados_salvos.json"
[ -s print_job.pdf ] || falhar "print_job.pdf não foi escrito"
impresso=""
achar_impresso() { impresso="$(find "$NP_CUPS_PDF_OUT" -name '*.pdf' -size +0 | head -n1)"; [ -n "$impresso" ]; }
esperar 60 achar_impresso || falhar "a impressora virtual não produziu o PDF"
esperar 10 pdf_contem "$impresso" "NOTA PROMISSÓRIA Nº 017" || falhar "o PDF impresso não tem o título: $(texto_pdf "$impresso" | head -5)"
pdf_contem "$impresso" "VALOR: R\$ 1.234,56" || falhar "o PDF impresso não tem o valor"
pdf_contem "$impresso" "Curitiba" || falhar "o PDF impresso não tem a cidade"
ok "dados salvos e nota impressa pela impressora virtual"

# --- 3. Restart prefills what was saved ------------------------------------
caso "reabertura"
encerrar_programa
iniciar_programa
pdf_contem preview_cache.pdf "NOTA PROMISSÓRIA Nº 017" || falhar "a reabertura não trouxe o número"
pdf_contem preview_cache.pdf "1.234,56" || falhar "a reabertura não trouxe o valor"
pdf_contem preview_cache.pdf "Cliente Exemplo" || falhar "a reabertura não trouxe o devedor"
ok "a reabertura mostra a nota salva"

# --- 4. A bad date stops both actions --------------------------------------
caso "data inválida"
antes="$(sha256sum dados_salvos.json print_job.pdf)"
clicar_primeiro_campo
teclas Tab ctrl+a
for d in 3 1 0 4 2 0 2 6; do teclas "$d"; done
# From "Vencimento (DD/MM/AAAA):": eight more fields, the optional values'
# header, the selector, then print.
tabs 11
teclas space
fechar_caixa "Erro"
[ "$(sha256sum dados_salvos.json print_job.pdf)" = "$antes" ] || falhar "uma data inválida escreveu arquivos"
ok "a data 31/04/2026 dá a caixa Erro e nada é escrito"

# --- 5. Saving through the real save dialog --------------------------------
caso "salvar em PDF"
clicar_primeiro_campo
# Another number: the note printed before the restart is an original already.
teclas ctrl+a
for d in 0 1 8; do teclas "$d"; done
teclas Tab ctrl+a
for d in 3 0 0 6 2 0 2 6; do teclas "$d"; done
# Eight more fields, the header, the selector, print, then save.
tabs 12
teclas space
esperar 20 sh -c "xdotool search --onlyvisible --name . | while read w; do [ \"\$w\" != \"$JANELA\" ] && echo \$w; done | grep -q ." \
    || falhar "o diálogo de salvar não apareceu"
sleep 1
digitar "minha-nota"
teclas Return
fechar_caixa "Sucesso"
[ -s minha-nota.pdf ] || falhar "minha-nota.pdf não foi escrito: $(ls)"
pdf_contem minha-nota.pdf "NOTA PROMISSÓRIA Nº 018" || falhar "minha-nota.pdf não tem a nota"
ok "o nome digitado sem extensão ganha .pdf"

# --- 6. The printer list stays open after a click on the printer's name ------
caso "lista de impressoras"
verde="$(faixas 27AE60 | head -n1)"
[ -n "$verde" ] || falhar "o botão de imprimir não foi achado na tela"
topo_verde="${verde%% *}"
# The selector stands 5 px above the print button; its name at the left.
xdotool mousemove 60 $((topo_verde - 18)) click 1
sleep 1
[ "$(pixel 200 $((topo_verde + 4)))" != "39,174,96" ] || falhar "a lista de impressoras não ficou aberta depois do clique no nome"
teclas Escape
sleep 0.5
[ "$(pixel 200 $((topo_verde + 4)))" = "39,174,96" ] || falhar "a lista de impressoras não fechou com Escape"
ok "um clique no nome abre a lista, e ela fica aberta"

# --- 7. Middle-button paste into the amount ---------------------------------
caso "colar com o botão do meio"
credor_y="$(meio_do_campo 5)"
valor_y="$(meio_do_campo 3)"
[ -n "$credor_y" ] && [ -n "$valor_y" ] || falhar "os campos não foram achados na tela"
# Backspace at the end takes the amount down to "0,00" (no Ctrl+A: under X a
# selection becomes the primary selection that the middle button pastes).
xdotool mousemove 200 "$valor_y" click 1
teclas End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool mousemove 200 "$credor_y" click 1
teclas ctrl+a
digitar "R\$ 9.876,54"
# Selected with the mouse, the text becomes X's primary selection.
xdotool mousemove 40 "$credor_y" mousedown 1 mousemove 200 "$credor_y" mousemove 700 "$credor_y" mouseup 1
# The middle button pastes where it is clicked: after "0,00".
xdotool mousemove 700 "$valor_y" click 2
esperar 10 sh -c "pdftotext -layout preview_cache.pdf - | grep -qF 'VALOR: R\$ 9.876,54'" \
    || falhar "a prévia não mostrou o valor colado: $(texto_pdf preview_cache.pdf | head -8)"
texto_corrido preview_cache.pdf | grep -qF "a quantia de Nove mil oitocentos e setenta e seis reais e cinquenta e quatro centavos" \
    || falhar "o valor colado não escreveu o extenso: $(texto_corrido preview_cache.pdf)"
ok "o valor colado com o botão do meio toma a máscara, o extenso e a prévia"

encerrar_programa

# --- 8. A 1366 x 768 laptop screen: the preview's top and the wheel ----------
caso "tela de 1366x768"
LARGURA=1366
ALTURA=768
COLUNA=$((LARGURA / 2 - 80))
iniciar_x_virtual "$LARGURA" "$ALTURA"
lpadmin -d "$NP_CUPS_PDF_QUEUE" || falhar "não foi possível tornar $NP_CUPS_PDF_QUEUE a impressora padrão"
iniciar_programa
eval "$(xdotool getwindowgeometry --shell "$JANELA")"
sleep 1
import -window root "$TMP/tela.png" 2>/dev/null
[ -z "${NP_E2E_CAPTURA:-}" ] || cp "$TMP/tela.png" "$NP_E2E_CAPTURA"
# The pane's top: the first row under the window's title bar where the pane
# shows the page's white (the window manager's frame is no part of it).
topo=""
for ((y = 0; y < 100; y++)); do
    if [ "$(cor_do_pixel "$TMP/tela.png" $((LARGURA * 3 / 4)) "$y")" = "255,255,255" ]; then topo=$y; break; fi
done
[ -n "$topo" ] || falhar "a página não aparece no alto do painel"
# The page's left edge: the first pixel of the pane's top row that is not the
# dark background (the page is narrower than the pane, or starts at its edge).
pagina_x=""
for ((x = LARGURA / 2; x < LARGURA; x++)); do
    if [ "$(cor_do_pixel "$TMP/tela.png" "$x" $((topo + 2)))" = "255,255,255" ]; then pagina_x=$x; break; fi
done
# Where the title's first word stands on the page (pdftotext's box, in points
# of a 595 x 842 page shown 707 x 1000), and dark pixels there on the screen.
caixa="$(pdftotext -bbox preview_cache.pdf - 2>/dev/null | grep -m1 '>NOTA</word>')"
[ -n "$caixa" ] || falhar "o título não foi achado na prévia"
ponto() { echo "$caixa" | sed -E "s/.*$1=\"([0-9.]+)\".*/\1/"; }
x0=$(awk -v v="$(ponto xMin)" -v e="$pagina_x" 'BEGIN { print int(e + v * 707 / 595) }')
x1=$(awk -v v="$(ponto xMax)" -v e="$pagina_x" 'BEGIN { print int(e + v * 707 / 595) }')
y0=$(awk -v v="$(ponto yMin)" -v t="$topo" 'BEGIN { print int(t + v * 1000 / 842) }')
y1=$(awk -v v="$(ponto yMax)" -v t="$topo" 'BEGIN { print int(t + v * 1000 / 842) }')
[ "$y1" -lt $((Y + HEIGHT - 20)) ] || falhar "o título fica abaixo da janela: linha $y1"
escuros="$(convert "$TMP/tela.png" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage -colorspace Gray \
    -threshold 50% -format '%[fx:int(w*h*(1-mean))]' info:)"
[ "$escuros" -gt 20 ] || falhar "a linha do título não aparece na tela em ${x0},${y0}-${x1},${y1} (pixels escuros: $escuros)"
ok "a prévia mostra o alto da nota, com a linha do título"

# The optional values opened (the header sits under the ten fields): the
# form grows past the pane, yet the five action buttons stay in sight in the
# bar under it, and the wheel, turned over a field, scrolls the form.
botoes_visiveis() {
    local cor
    for cor in 27AE60 3498DB E67E22 8E44AD 34495E; do faixas "$cor" | grep -q . || return 1; done
}
clicar_primeiro_campo
tabs 10
teclas space
sleep 0.5
botoes_visiveis || falhar "algum dos cinco botões não está à vista em 1366x768"
primeiro_y="$(meio_do_campo 1)"
[ -n "$primeiro_y" ] || falhar "o primeiro campo não foi achado na tela"
xdotool mousemove 200 "$primeiro_y"
for ((k = 0; k < 30; k++)); do xdotool click 5; sleep 0.05; done
for ((k = 0; k < 50; k++)); do [ "$(meio_do_campo 1)" != "$primeiro_y" ] && break; sleep 0.1; done
[ "$(meio_do_campo 1)" != "$primeiro_y" ] || falhar "a roda não rolou o formulário"
botoes_visiveis || falhar "os botões saíram de vista ao rolar o formulário"
ok "em 1366x768 os cinco botões ficam à vista e a roda rola o formulário"

encerrar_programa
echo "$APROVADOS passed, 0 failed"
