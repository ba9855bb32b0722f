#!/usr/bin/env bash
# Times keys typed into "Valor (R$):" of the real program under a private X
# server (Xvfb with openbox, 1920 x 1080), from outside: bursts of keys sent
# with xdotool, each burst timed up to the end of the work it causes (see
# medir_rajada.py). Alongside, the same refresh in Python's document stack
# (cadeia_python.py), in the same rounds. Without and with the benchmarks' logo
# and watermark. Several programs (say, two builds) alternate in every round,
# so that a change of the machine's load hits them alike.
#
#   tecla_no_x.sh [--rodadas N] [--teclas N] [--perf PASTA] PROGRAMA...
#
# --perf records each program's first burst with `perf record -e cpu-clock`
# (software clock sampling) into PASTA/perf-P-IMAGENS.data. Needs Xvfb,
# openbox, xdotool, pdftotext, Debian's python3 with python3-reportlab,
# python3-fitz and python3-pil, and build/bench/gravar_imagens. Only for
# measuring: no test runs it.
set -uo pipefail

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RODADAS=5
TECLAS=30
PERF=""
while [ $# -gt 0 ]; do
    case "$1" in
    --rodadas) RODADAS="$2"; shift 2 ;;
    --teclas) TECLAS="$2"; shift 2 ;;
    --perf) PERF="$(readlink -f "$2")"; shift 2 ;;
    *) break ;;
    esac
done
[ $# -ge 1 ] || { echo "uso: $0 [--rodadas N] [--teclas N] [--perf PASTA] PROGRAMA..." >&2; exit 2; }
PROGRAMAS=()
for p in "$@"; do PROGRAMAS+=("$(readlink -f "$p")"); done
GRAVAR_IMAGENS="${NP_GRAVAR_IMAGENS:-$RAIZ/build/bench/gravar_imagens}"
PYTHON=/usr/bin/python3

falhar() {
    echo "FALHA: $*" >&2
    exit 1
}

TMP="$(mktemp -d "${NP_BENCH_PASTA:-$PWD}/np-tecla-no-x-XXXXXX")"
PIDS=()
APP_PID=""
limpar() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$TMP"
}
trap limpar EXIT

source "$RAIZ/tests/e2e/x_virtual.sh"
iniciar_x_virtual 1920 1080
XVFB_PID="${PIDS[0]}"

"$GRAVAR_IMAGENS" "$TMP" >/dev/null || falhar "gravar_imagens falhou"

# dados IMAGENS: the sample note's saved data, with (1) or without (0) pictures.
dados() {
    local logo="" marca=""
    if [ "$1" = 1 ]; then logo="$TMP/logo.png"; marca="$TMP/marca.jpg"; fi
    cat <<EOF
{"Número:": "001/2024", "Vencimento (DD/MM/AAAA):": "15/08/2025", "Valor (R$):": "12.345,67",
 "Valor por Extenso:": "Doze mil trezentos e quarenta e cinco reais e sessenta e sete centavos",
 "Credor:": "Maria Aparecida da Conceição Souza", "CPF/CNPJ Credor:": "123.456.789-09",
 "Cidade:": "São José dos Campos", "Data Emissão (DD/MM/AAAA):": "15/07/2024",
 "Devedor:": "João Carlos de Oliveira Júnior", "CPF/CNPJ Devedor:": "12.345.678/0001-95",
 "logo_path": "$logo", "watermark_path": "$marca"}
EOF
}

# rajada PROGRAMA IMAGENS PERF_ARQ: one burst into a freshly opened program;
# prints medir_rajada.py's JSON line.
rajada() {
    local trabalho="$TMP/trabalho"
    rm -rf "$trabalho"
    mkdir -p "$trabalho"
    dados "$2" >"$trabalho/dados_salvos.json"
    (cd "$trabalho" && exec "$1") >>"$TMP/app.log" 2>&1 &
    APP_PID=$!
    esperar 30 xdotool search --onlyvisible --name '^Nota Promissória$' || falhar "a janela não apareceu"
    local janela
    janela="$(xdotool search --onlyvisible --name '^Nota Promissória$' | head -n1)"
    esperar 20 test -s "$trabalho/preview_cache.pdf" || falhar "sem preview_cache.pdf na abertura"
    xdotool windowactivate --sync "$janela" 2>/dev/null || true
    sleep 0.5
    # The focus starts on "Número:"; two tabs down is the amount, its end.
    xdotool key --delay 80 Tab Tab End
    sleep 1
    local perf_pid=""
    if [ -n "$3" ]; then
        # shellcheck disable=SC2086
        perf record -e cpu-clock -F 4000 ${NP_PERF_PILHAS:--g} -p "$APP_PID" -o "$3" >/dev/null 2>&1 &
        perf_pid=$!
        sleep 1
    fi
    "$PYTHON" "$RAIZ/bench/medir_rajada.py" "$APP_PID" "$XVFB_PID" "$TECLAS"
    if [ -n "$perf_pid" ]; then
        kill -INT "$perf_pid"
        wait "$perf_pid" 2>/dev/null
    fi
    # The keys went into the amount: one digit more shows in the preview file.
    xdotool key 7
    esperar 10 sh -c "pdftotext '$trabalho/preview_cache.pdf' - | grep -qF 'R\$ 123.456,77'" \
        || falhar "as teclas não chegaram ao valor: $(pdftotext "$trabalho/preview_cache.pdf" - | grep VALOR)"
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null
    APP_PID=""
}

python_cadeia() {
    local opcoes=()
    [ "$1" = 1 ] && opcoes=(--logo "$TMP/logo.png" --marca "$TMP/marca.jpg" --reduzir-imagens)
    mkdir -p "$TMP/python"
    "$PYTHON" "$RAIZ/bench/cadeia_python.py" --pasta "$TMP/python" --vezes "$TECLAS" "${opcoes[@]}" \
        2>/dev/null
}

RESULTADOS="$TMP/resultados.txt"
for ((r = 1; r <= RODADAS; r++)); do
    for imagens in 0 1; do
        for i in "${!PROGRAMAS[@]}"; do
            perf_arq=""
            [ -n "$PERF" ] && [ "$r" = 1 ] && perf_arq="$PERF/perf-$i-$imagens.data"
            linha="$(rajada "${PROGRAMAS[$i]}" "$imagens" "$perf_arq")" || exit 1
            echo "programa=$i imagens=$imagens $linha" | tee -a "$RESULTADOS"
        done
        linha="$(python_cadeia "$imagens")" || falhar "a cadeia em Python falhou"
        echo "python imagens=$imagens $(echo "$linha" | sed 's/, "ms".*/}/')" | tee -a "$RESULTADOS"
    done
done

echo "--- medianas de $RODADAS rodadas ($TECLAS teclas cada)"
for i in "${!PROGRAMAS[@]}"; do echo "programa $i: ${PROGRAMAS[$i]}"; done
"$PYTHON" - "$RESULTADOS" <<'EOF'
import json, re, statistics, sys
grupos = {}
for linha in open(sys.argv[1]):
    chave, _, dados = linha.partition(" {")
    valores = json.loads("{" + dados)
    for nome, v in valores.items():
        grupos.setdefault((chave, nome), []).append(v)
py = {im: statistics.median(grupos[(f"python imagens={im}", "mediana_ms")]) for im in "01"}
for (chave, nome), v in sorted(grupos.items()):
    m = statistics.median(v)
    extra = ""
    if nome == "ms_por_tecla":
        extra = f"  (Python / este: {py[chave[-1]] / m:.1f}x)"
    print(f"{chave:22} {nome:16} {m:8.2f}{extra}")
EOF
