# Shell functions for driving the program in a private X server. Sourced by
# the end-to-end test and by the script that makes the README's pictures; the
# caller defines falhar, TMP (a scratch folder) and the array PIDS (processes
# to stop on exit).

# esperar SEGUNDOS comando...: polls until the command succeeds.
esperar() {
    local limite=$(($(date +%s) + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s)" -ge "$limite" ] && return 1
        sleep 0.1
    done
}

# iniciar_x_virtual LARGURA ALTURA: Xvfb with openbox, so that "maximized"
# means what it means on a desktop; exports DISPLAY. Xvfb picks a free display
# number itself and writes it to descriptor 3: no race with another X server
# starting at the same time.
iniciar_x_virtual() {
    Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp \
        3>"$TMP/tela.num" >"$TMP/xvfb.log" 2>&1 &
    PIDS+=($!)
    esperar 20 grep -q '^[0-9]' "$TMP/tela.num" || falhar "Xvfb não iniciou: $(cat "$TMP/xvfb.log")"
    DISPLAY=":$(head -n1 "$TMP/tela.num")"
    export DISPLAY
    esperar 20 xdotool getdisplaygeometry || falhar "Xvfb não respondeu"
    # On a loaded machine a window manager has once been seen not to come up;
    # a second start is cheaper than a failed run.
    local tentativa
    for tentativa in 1 2; do
        openbox >>"$TMP/openbox.log" 2>&1 &
        PIDS+=($!)
        esperar 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' && return 0
        kill "${PIDS[-1]}" 2>/dev/null
    done
    falhar "openbox não respondeu: $(cat "$TMP/openbox.log")"
}

# cor_do_pixel ARQUIVO X Y: the pixel's colour in a picture, as "r,g,b".
cor_do_pixel() {
    local p="p{$2,$3}"
    convert "$1" -format "%[fx:int(255*$p.r)],%[fx:int(255*$p.g)],%[fx:int(255*$p.b)]" info:
}
