#!/usr/bin/env bash
# The console face's executable needs no widget library.
#   sem_widgets.sh <executable>
set -euo pipefail
exe=$1
necessarias=$(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if [ -z "$necessarias" ]; then
    echo "sem_widgets: readelf não listou as bibliotecas de $exe" >&2
    exit 1
fi
if grep -q 'Widgets' <<<"$necessarias"; then
    echo "sem_widgets: $exe depende de widgets:" >&2
    echo "$necessarias" >&2
    exit 1
fi
versao=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --version)
[ "$versao" = "nota-promissoria $2" ] || { echo "sem_widgets: --version deu \"$versao\"" >&2; exit 1; }
echo "sem_widgets: $exe não depende de widgets"
