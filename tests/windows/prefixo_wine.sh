#!/usr/bin/env bash
# The throwaway Wine prefix of the Windows tests, made once per test run
# (wineboot takes some 15 s) and removed at its end.
#
#   prefixo_wine.sh criar <pasta>    a fresh prefix in <pasta>
#   prefixo_wine.sh remover <pasta>  stops its wineserver, removes it
#
# Without Wine, "criar" exits 77 (skipped), except in CI (CI=true), where that
# is a failure.
set -uo pipefail

if [ $# -ne 2 ] || { [ "$1" != criar ] && [ "$1" != remover ]; }; then
    echo "uso: $0 criar|remover <pasta>" >&2
    exit 2
fi
acao=$1
prefixo=$2
casa="$prefixo.casa"

# shellcheck source=ambiente_wine.sh
. "$(dirname "$0")/ambiente_wine.sh"

remover() {
    if command -v wineserver >/dev/null 2>&1 && [ -d "$prefixo" ]; then
        wineserver -k 2>/dev/null
    fi
    rm -rf "$prefixo" "$casa"
}

if [ "$acao" = remover ]; then
    remover
    exit 0
fi

if ! command -v wine >/dev/null 2>&1 || ! command -v wineboot >/dev/null 2>&1; then
    if [ "${CI:-}" = "true" ]; then
        echo "prefixo_wine: wine não encontrado (pacotes wine e wine64; obrigatório em CI)" >&2
        exit 1
    fi
    echo "prefixo_wine: wine não encontrado (pacotes wine e wine64); teste ignorado" >&2
    exit 77
fi

# A prefix left by a run that was killed is not reused: it may be half-made.
remover
mkdir -p "$casa"
# Nothing of the user's: a home of its own, and no CUPS server at all, so that
# no printer of this machine enters the prefix while it is made.
if ! HOME="$casa" CUPS_SERVER=/nenhum-cupsd CUPS_SERVERROOT="$casa" \
    timeout 180 wineboot --init >"$casa/wineboot.log" 2>&1; then
    echo "prefixo_wine: wineboot falhou:" >&2
    tail -n 20 "$casa/wineboot.log" >&2
    exit 1
fi
# wineboot returns before the server has written the registry to disk.
timeout 60 wineserver -w
if [ ! -f "$prefixo/system.reg" ]; then
    echo "prefixo_wine: o prefixo não foi criado em $prefixo" >&2
    tail -n 20 "$casa/wineboot.log" >&2
    exit 1
fi
echo "prefixo_wine: prefixo criado em $prefixo"
