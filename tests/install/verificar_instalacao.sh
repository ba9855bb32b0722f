#!/usr/bin/env bash
# Installs the built program into a throw-away prefix and checks that it lands
# where desktop environments look for it.
set -euo pipefail
build="$1"
prefixo="$(mktemp -d)"
trap 'rm -rf "$prefixo"' EXIT

cmake --install "$build" --prefix "$prefixo" >/dev/null

falhas=0
for f in bin/nota-promissoria \
         share/applications/nota-promissoria.desktop \
         share/icons/hicolor/scalable/apps/nota-promissoria.svg; do
  if [ ! -e "$prefixo/$f" ]; then echo "faltando: $f"; falhas=1; fi
done
[ -x "$prefixo/bin/nota-promissoria" ] || { echo "bin/nota-promissoria não é executável"; falhas=1; }

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefixo/share/applications/nota-promissoria.desktop" || falhas=1
elif [ "${CI:-}" = "true" ]; then
  echo "desktop-file-validate não encontrado"; falhas=1
else
  echo "desktop-file-validate não encontrado: verificação do .desktop pulada"
fi
grep -q '^Categories=.*Office;' "$prefixo/share/applications/nota-promissoria.desktop" || { echo "sem a categoria Office"; falhas=1; }
grep -q '^Name=Nota Promissória$' "$prefixo/share/applications/nota-promissoria.desktop" || { echo "nome errado"; falhas=1; }

if [ "$falhas" -ne 0 ]; then echo "1 failed"; exit 1; fi
echo "instalação ok"
