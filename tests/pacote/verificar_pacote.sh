#!/usr/bin/env bash
# Builds the Debian package from a Release build of this source tree, checks it
# with lintian, installs it with apt-get, runs the installed program for a
# moment without a display, removes it and checks that nothing of it is left.
#
#   verificar_pacote.sh <source root> <build folder for the package>
#
# Installing needs root: without it the test exits 77 (skipped), except in CI
# (CI=true), where that is a failure.
set -uo pipefail

raiz="$1"
build="$2"
falhar() {
    echo "verificar_pacote: $*" >&2
    exit 1
}
nao_da() {
    if [ "${CI:-}" = "true" ]; then falhar "$1 (obrigatório em CI)"; fi
    echo "verificar_pacote: $1; teste ignorado" >&2
    exit 77
}
[ "$(id -u)" -eq 0 ] || nao_da "é preciso ser root para instalar o pacote"
for c in cpack dpkg-shlibdeps lintian apt-get dpkg-deb; do
    command -v "$c" >/dev/null || nao_da "$c não encontrado"
done

versao="$(sed -n 's/^project(NotaPromissoria VERSION \([0-9.]*\).*/\1/p' "$raiz/CMakeLists.txt")"
[ -n "$versao" ] || falhar "versão não encontrada em CMakeLists.txt"
deb="$build/nota-promissoria_${versao}_amd64.deb"

# The package of a previous run must not be mistaken for this one's.
rm -f "$build"/*.deb
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNP_BUILD_TESTS=OFF \
    -DNP_BUILD_BENCH=OFF >/dev/null || falhar "cmake falhou"
cmake --build "$build" --target nota-promissoria np_pacote_docs || falhar "a compilação falhou"
(cd "$build" && cpack -G DEB >/dev/null) || falhar "cpack falhou"
[ -f "$deb" ] || falhar "o pacote $deb não foi gerado: $(ls "$build"/*.deb 2>/dev/null)"
echo "pacote: $deb"

echo "--- conteúdo"
conteudo="$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#')"
for esperado in /usr/bin/nota-promissoria /usr/share/applications/nota-promissoria.desktop \
    /usr/share/icons/hicolor/scalable/apps/nota-promissoria.svg \
    /usr/share/doc/nota-promissoria/README.md /usr/share/doc/nota-promissoria/LICENSE \
    /usr/share/doc/nota-promissoria/copyright /usr/share/man/man1/nota-promissoria.1.gz; do
    grep -qx "$esperado" <<<"$conteudo" || falhar "falta $esperado no pacote"
done
grep -q "AGPL-3.0-or-later" <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/nota-promissoria/copyright) \
    || falhar "o copyright não diz AGPL-3.0-or-later"
depende="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depende"
for d in libqt6widgets6 libhpdf libqrencode libicu libsqlite3 fonts-liberation qt6-qpa-plugins qt6-translations-l10n; do
    grep -q "$d" <<<"$depende" || falhar "Depends não tem $d"
done

echo "--- lintian"
saida_lintian="$(lintian --fail-on error,warning "$deb" 2>&1)"
estado=$?
echo "$saida_lintian"
[ $estado -eq 0 ] || falhar "lintian encontrou erros ou avisos"

echo "--- instalar"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends "$deb" >/dev/null || falhar "apt-get install falhou"
arquivos="$(dpkg -L nota-promissoria | while read -r f; do [ -f "$f" ] && echo "$f"; done)"
[ -x /usr/bin/nota-promissoria ] || falhar "/usr/bin/nota-promissoria não foi instalado"
man -w nota-promissoria >/dev/null 2>&1 || [ -f /usr/share/man/man1/nota-promissoria.1.gz ] || falhar "manual não instalado"

echo "--- rodar o programa instalado"
[ "$(/usr/bin/nota-promissoria --version)" = "nota-promissoria $versao" ] \
    || falhar "--version não diz a versão do pacote: $(/usr/bin/nota-promissoria --version 2>&1)"
zcat /usr/share/man/man1/nota-promissoria.1.gz | grep -qF "nota\\-promissoria $versao" \
    || falhar "o manual não diz a versão do pacote"
zcat /usr/share/doc/nota-promissoria/changelog.gz | sed -n 1p | grep -qF "nota-promissoria ($versao)" \
    || falhar "a entrada mais nova do changelog não é da versão do pacote"
pasta="$(mktemp -d)"
(cd "$pasta" && QT_QPA_PLATFORM=offscreen timeout 5 /usr/bin/nota-promissoria >/dev/null 2>&1)
estado=$?
# 124: still running when the time ran out, which is what a window does.
[ $estado -eq 124 ] || falhar "o programa instalado terminou com $estado em vez de continuar aberto"
[ -s "$pasta/preview_cache.pdf" ] || falhar "o programa instalado não compôs a pré-visualização"
rm -rf "$pasta"

echo "--- remover"
apt-get remove -y -qq nota-promissoria >/dev/null || falhar "apt-get remove falhou"
restos=""
while read -r f; do
    [ -n "$f" ] && [ -e "$f" ] && restos="$restos $f"
done <<<"$arquivos"
[ -z "$restos" ] || falhar "ficaram arquivos do pacote:$restos"
[ ! -e /usr/share/doc/nota-promissoria ] || falhar "ficou /usr/share/doc/nota-promissoria"
echo "pacote ok"
