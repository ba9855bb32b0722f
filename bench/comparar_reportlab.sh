#!/usr/bin/env bash
# The same 10 000 notes, two to a page, with the preview benchmark's logo and
# photo watermark, composed by the program's command line and by a plain
# ReportLab script (python3-reportlab from Debian), one after the other in the
# same run: time, CPU time, peak memory (/usr/bin/time -v), file size, pages,
# and the ratios.
#
#   bench/comparar_reportlab.sh [build folder] [number of notes]
#
# Needs build/nota-promissoria and build/bench/bench_lote built, and the
# packages of `scripts/deps.sh --bench`. The scratch folder goes
# under NP_BENCH_PASTA (default: the working directory) and is removed.
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$raiz/build}" && pwd)
notas=${2:-10000}
for p in python3-reportlab time poppler-utils; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
        { echo "comparar_reportlab: falta o pacote $p (apt-get install $p)" >&2; exit 1; }
done

pasta=$(mktemp -d "${NP_BENCH_PASTA:-$PWD}/np-comparar-XXXXXX")
trap 'rm -rf "$pasta"' EXIT
"$build/bench/bench_lote" --gerar "$pasta" "$notas" 2>/dev/null

medir() { # name, command...
    local nome=$1
    shift
    /usr/bin/time -v -o "$pasta/$nome.tempo" "$@" >/dev/null
}
campo() { # file, label of /usr/bin/time -v
    sed -n "s/^[[:space:]]*$2: //p" "$1"
}
segundos() { # h:mm:ss or m:ss.ss
    awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }'
}

cd "$pasta"
medir programa "$build/nota-promissoria" --lote notas.csv --pdf programa.pdf \
    --logo logo.png --marca marca.jpg
medir reportlab /usr/bin/python3 "$raiz/bench/lote_reportlab.py" notas.csv reportlab.pdf \
    logo.png marca.jpg

printf '%s notas, duas por folha, logotipo PNG 800x400 e marca d'"'"'água JPEG 1920x1080\n' "$notas"
printf '%-10s %10s %10s %12s %12s %8s\n' "" "tempo (s)" "CPU (s)" "pico (MiB)" "arquivo (B)" "folhas"
declare -A tempo cpu pico tamanho
for nome in programa reportlab; do
    f=$nome.tempo
    tempo[$nome]=$(campo "$f" "Elapsed (wall clock) time (h:mm:ss or m:ss)" | segundos)
    cpu[$nome]=$(awk -v u="$(campo "$f" "User time (seconds)")" \
        -v s="$(campo "$f" "System time (seconds)")" 'BEGIN { printf "%.2f", u + s }')
    pico[$nome]=$(awk -v k="$(campo "$f" "Maximum resident set size (kbytes)")" \
        'BEGIN { printf "%.1f", k / 1024 }')
    tamanho[$nome]=$(stat -c %s "$nome.pdf")
    folhas=$(pdfinfo "$nome.pdf" | sed -n 's/^Pages: *//p')
    printf '%-10s %10s %10s %12s %12s %8s\n' "$nome" "${tempo[$nome]}" "${cpu[$nome]}" \
        "${pico[$nome]}" "${tamanho[$nome]}" "$folhas"
done
awk -v tp="${tempo[programa]}" -v tr="${tempo[reportlab]}" -v cp="${cpu[programa]}" \
    -v cr="${cpu[reportlab]}" -v mp="${pico[programa]}" -v mr="${pico[reportlab]}" \
    -v ap="${tamanho[programa]}" -v ar="${tamanho[reportlab]}" 'BEGIN {
    printf "reportlab / programa: tempo %.1fx, CPU %.1fx, pico de memória %.2fx, arquivo %.2fx\n",
        tr / tp, cr / cp, mr / mp, ar / ap
}'
echo "carga da máquina: $(cut -d' ' -f1-3 /proc/loadavg) em $(nproc) núcleos"
