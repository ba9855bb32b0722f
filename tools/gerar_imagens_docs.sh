#!/usr/bin/env bash
# Makes the README's two pictures again from the sample note in docs/exemplo
# (dados_salvos.json and the logo it names):
#   docs/janela.png        the program's window with the sample note filled in
#   docs/nota-exemplo.png  the note itself, from the preview_cache.pdf the
#                          window composed for it
#
#   tools/gerar_imagens_docs.sh [path/to/nota-promissoria]
#
# The program defaults to build/nota-promissoria. It runs in a copy of
# docs/exemplo, in a private X server (Xvfb) with a window manager (openbox) so
# that the window opens maximized as on a desktop. The printer selector shows
# the private CUPS server of tests/cups/com_cupsd.sh when one can be started
# (as root), so no printer of this machine ends up in a picture; otherwise the
# selector stays empty. Every process started here is stopped at the end.
set -uo pipefail

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ESTE="$RAIZ/tools/gerar_imagens_docs.sh"
BIN="$(readlink -f "${1:-$RAIZ/build/nota-promissoria}")"
EXEMPLO="$RAIZ/docs/exemplo"
DOCS="$RAIZ/docs"
LARGURA=1600
ALTURA=1000

falhar() {
    echo "gerar_imagens_docs: $*" >&2
    exit 1
}

[ -x "$BIN" ] || falhar "programa não encontrado: $BIN (compile com cmake --build build)"
[ -r "$EXEMPLO/dados_salvos.json" ] || falhar "falta $EXEMPLO/dados_salvos.json"
for ferramenta in Xvfb openbox xdotool xprop import convert pdftoppm; do
    command -v "$ferramenta" >/dev/null || falhar "$ferramenta não encontrado (veja scripts/deps.sh)"
done

# Outside the private CUPS server, go inside it; where none can be started,
# point the program at a server that isn't there, never at the machine's.
if [ -z "${NP_CUPS_QUEUES+definida}" ] && [ -z "${NP_IMAGENS_SEM_CUPSD:-}" ]; then
    # In the background, so that an interruption reaches the server's harness
    # (which stops the run inside it) instead of leaving it behind.
    bash "$RAIZ/tests/cups/com_cupsd.sh" bash "$ESTE" "$BIN" &
    HARNESS=$!
    trap 'kill -TERM "$HARNESS" 2>/dev/null; wait "$HARNESS"; exit 130' INT
    trap 'kill -TERM "$HARNESS" 2>/dev/null; wait "$HARNESS"; exit 143' TERM
    wait "$HARNESS"
    status=$?
    trap - INT TERM
    [ "$status" -ne 77 ] && exit "$status"
    echo "gerar_imagens_docs: sem cupsd próprio; a lista de impressoras fica vazia" >&2
    NP_IMAGENS_SEM_CUPSD=1 CUPS_SERVER=/nonexistent/np-sem-cups.sock exec bash "$ESTE" "$BIN"
fi

TMP="$(mktemp -d)"
PIDS=()
APP_PID=""
limpar() {
    # A signal during the cleanup would end it halfway; let it finish first.
    trap '' INT TERM
    if [ -n "$APP_PID" ]; then
        kill "$APP_PID" 2>/dev/null
        wait "$APP_PID" 2>/dev/null
    fi
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[i]}" 2>/dev/null
        wait "${PIDS[i]}" 2>/dev/null
    done
    rm -rf "$TMP"
}
trap limpar EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

source "$RAIZ/tests/e2e/x_virtual.sh"

# --- X server and window manager --------------------------------------------
iniciar_x_virtual "$LARGURA" "$ALTURA"

# --- The program on the sample note -----------------------------------------
TRABALHO="$TMP/trabalho"
cp -R "$EXEMPLO" "$TRABALHO" || falhar "não foi possível copiar $EXEMPLO"
rm -f "$TRABALHO/preview_cache.pdf" "$TRABALHO/print_job.pdf"
cd "$TRABALHO" || exit 1
"$BIN" >"$TMP/app.log" 2>&1 &
APP_PID=$!

janela_maximizada() {
    local id
    id="$(xdotool search --onlyvisible --name '^Nota Promissória$' | head -n1)"
    [ -n "$id" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" -eq "$LARGURA" ] && [ "$HEIGHT" -ge $((ALTURA - 60)) ]
}
esperar 30 janela_maximizada || {
    cat "$TMP/app.log" >&2
    falhar "a janela maximizada não apareceu"
}
esperar 20 test -s preview_cache.pdf || falhar "preview_cache.pdf não foi escrito"

# The page is drawn once the preview pane shows white in its middle.
pagina_na_tela() {
    import -window root "$TMP/tela.png" 2>/dev/null || return 1
    [ "$(cor_do_pixel "$TMP/tela.png" $((LARGURA * 3 / 4)) $((ALTURA / 2)))" = "255,255,255" ]
}
esperar 20 pagina_na_tela || falhar "a página não apareceu no painel da direita"
# No click or key reaches the window, so what is left to settle is a repaint.
sleep 1

# --- The pictures ------------------------------------------------------------
# The window fills the screen, title bar included.
import -window root "$TMP/janela.png" || falhar "import não capturou a tela"
convert "$TMP/janela.png" -strip -define png:compression-level=9 "$TMP/janela-final.png" ||
    falhar "convert falhou"

# The note as composed for the preview, at 108 dpi (one and a half times its
# size in points, the scale of the page in the window).
pdftoppm -r 108 -png -singlefile preview_cache.pdf "$TMP/nota" || falhar "pdftoppm falhou"
convert "$TMP/nota.png" -strip -define png:compression-level=9 "$TMP/nota-final.png" ||
    falhar "convert falhou"

mv -f "$TMP/janela-final.png" "$DOCS/janela.png"
mv -f "$TMP/nota-final.png" "$DOCS/nota-exemplo.png"
echo "escritos: $DOCS/janela.png $DOCS/nota-exemplo.png"
