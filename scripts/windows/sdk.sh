#!/usr/bin/env bash
# Builds the SDK of the program's libraries for 64-bit Windows (MinGW-w64),
# from Debian's own source packages of the versions the Linux build uses.
#
#   scripts/windows/sdk.sh               builds what is missing, prints the SDK's path
#   scripts/windows/sdk.sh --caminho     prints the path the SDK has or would have
#   scripts/windows/sdk.sh --verificar   one line; exit 0 when the SDK is complete
#   scripts/windows/sdk.sh --partes      each library's part: where it is, whether it is built
#   scripts/windows/sdk.sh ETAPA...      builds only those libraries (and what they need)
#   scripts/windows/sdk.sh --semente S   takes already built parts from S first (below)
#   scripts/windows/sdk.sh --empacotar D writes this machine's built parts to the folder D
#                                        as partes-windows.tar.xz with its SHA256SUMS
#
# A seed (--semente S, or NP_SDK_SEMENTE=S) is a folder holding
# partes-windows.tar.xz and SHA256SUMS, as --empacotar writes them, or that
# archive itself with SHA256SUMS beside it. The archive is checked against its
# checksum first; then only the parts whose recipe hash is the one this
# checkout would build are unpacked, and whatever is missing or different is
# built as usual.
#
# Each library is built into a part of its own, named after the hash of its
# recipe, so a change to one library rebuilds only it and what depends on it;
# the SDK is the parts put together (hard links) under a name that hashes the
# whole recipe. NP_SDK_CACHE moves the cache.
set -euo pipefail
shopt -s nullglob

AQUI=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
RAIZ=$(cd "$AQUI/../.." && pwd)
ESTE="$AQUI/$(basename "${BASH_SOURCE[0]}")"
TOOLCHAIN="$RAIZ/cmake/mingw-w64.cmake"
CACHE="${NP_SDK_CACHE:-$HOME/.cache/nota-promissoria}"
FONTES="$CACHE/fontes-debian"
PARTES="$CACHE/partes-windows"
OBRAS="$CACHE/obra-windows"
ALVO=x86_64-w64-mingw32
JOBS=2
LISTA_FONTES=/etc/apt/sources.list.d/nota-promissoria-fontes.sources

# The order the libraries are built in; each one's needs come before it.
ETAPAS=(zlib png jpeg freetype harfbuzz mupdf hpdf icu sqlite qrencode json qt)

# What each library is built with from the SDK itself.
declare -A PRECISA=(
  [zlib]="" [png]="zlib" [jpeg]="" [freetype]="zlib" [harfbuzz]="freetype"
  [mupdf]="zlib jpeg freetype harfbuzz" [hpdf]="zlib png"
  [icu]="" [sqlite]="" [qrencode]="" [json]="" [qt]=""
)

# Debian's source package of each library, and the binary package the Linux
# build installs from it: the source is fetched at that binary's version.
# zlib comes ready built for MinGW (libz-mingw-w64-dev), from Debian's zlib.
declare -A FONTE=(
  [zlib]="" [png]=libpng1.6 [jpeg]=libjpeg-turbo [freetype]=freetype [harfbuzz]=harfbuzz
  [mupdf]=mupdf [hpdf]=libharu [icu]=icu [sqlite]=sqlite3
  [qrencode]=qrencode [json]=nlohmann-json3 [qt]=qt6-base
)
declare -A BINARIO=(
  [zlib]=libz-mingw-w64-dev [png]=libpng-dev [jpeg]=libjpeg62-turbo-dev [freetype]=libfreetype-dev
  [harfbuzz]=libharfbuzz-dev [mupdf]=libmupdf-dev [hpdf]=libhpdf-dev
  [icu]=libicu-dev [sqlite]=libsqlite3-dev [qrencode]=libqrencode-dev [json]=nlohmann-json3-dev
  [qt]=qt6-base-dev
)

# Debian packages whose files go into a library as they are: MuPDF's base-14
# fonts are made from URW's Type 1 fonts, as Debian's own build does.
declare -A DADOS=([mupdf]="fonts-urw-base35 afdko-bin")

# What building needs on this machine.
FERRAMENTAS=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64-dev cmake ninja-build make patch pkg-config dpkg-dev python3 nasm tcl
  gperf xxd fonts-urw-base35 afdko-bin qt6-base-dev-tools
)

falha() {
  printf 'sdk.sh: erro: %s\n' "$*" >&2
  exit 1
}

aviso() {
  printf 'sdk.sh: %s\n' "$*" >&2
}

# --- versions and hashes ----------------------------------------------------

declare -A VERSAO=()

# The version of a binary package: the installed one, else apt's candidate.
versao_de() {
  local pacote=$1 v
  v=$(dpkg-query -W -f='${source:Version}' "$pacote" 2>/dev/null || true)
  if [ -z "$v" ]; then
    v=$(apt-cache show --no-all-versions "$pacote" 2>/dev/null |
      sed -n 's/^Source: [^ ]* (\(.*\))$/\1/p; s/^Version: //p' | head -n 1)
  fi
  [ -n "$v" ] || falha "versão de $pacote desconhecida: instale-o ou rode apt-get update"
  printf '%s' "$v"
}

declare -A VERSAO_DADOS=()

carregar_versoes() {
  local e p
  for e in "${ETAPAS[@]}"; do
    VERSAO[$e]=$(versao_de "${BINARIO[$e]}")
    VERSAO_DADOS[$e]=""
    for p in ${DADOS[$e]:-}; do
      VERSAO_DADOS[$e]+="$p=$(versao_de "$p") "
    done
  done
}

hash_de() {
  sha256sum | cut -c1-16
}

# Patches of a library: scripts/windows/<etapa>-*.patch, applied in name order.
patches_de() {
  local p
  for p in "$AQUI/$1"-*.patch; do printf '%s\n' "$p"; done
}

# Helpers whose text every library's recipe includes.
COMUNS=(cmake_cruzado pc_relocavel arrumar_parte desempacotar exigir)

declare -A HASH_PARTE=()

hash_parte() {
  local e=$1 d p
  if [ -z "${HASH_PARTE[$e]:-}" ]; then
    for d in ${PRECISA[$e]}; do hash_parte "$d" >/dev/null; done
    HASH_PARTE[$e]=$(
      {
        declare -f "etapa_$e"
        for d in "${COMUNS[@]}"; do declare -f "$d"; done
        cat "$TOOLCHAIN"
        printf '%s %s %s%s\n' "$e" "${FONTE[$e]}" "${VERSAO[$e]}" "${VERSAO_DADOS[$e]:+ ${VERSAO_DADOS[$e]}}"
        while read -r p; do [ -n "$p" ] && cat "$p"; done < <(patches_de "$e")
        for d in ${PRECISA[$e]}; do printf '%s=%s\n' "$d" "${HASH_PARTE[$d]}"; done
      } | hash_de
    )
  fi
  printf '%s' "${HASH_PARTE[$e]}"
}

hash_sdk() {
  {
    cat "$ESTE" "$TOOLCHAIN"
    for p in "$AQUI"/*.patch; do cat "$p"; done
    for e in "${ETAPAS[@]}"; do printf '%s %s %s\n' "${BINARIO[$e]}" "${VERSAO[$e]}" "${VERSAO_DADOS[$e]}"; done
  } | hash_de
}

caminho_sdk() {
  printf '%s/sdk-windows-%s' "$CACHE" "$(hash_sdk)"
}

# Every library a library is built with, its needs' needs included.
fechamento() {
  local e d
  for e in "$@"; do
    for d in ${PRECISA[$e]}; do fechamento "$d"; done
    printf '%s\n' "$e"
  done
}

dir_parte() {
  printf '%s/%s-%s' "$PARTES" "$1" "$(hash_parte "$1")"
}

# --- the machine and Debian's sources ---------------------------------------

instalar_ferramentas() {
  local faltam=() p
  for p in "${FERRAMENTAS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
  done
  [ ${#faltam[@]} -eq 0 ] && return 0
  printf 'sdk.sh: instalando %s\n' "${faltam[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${faltam[@]}" ||
    falha "não foi possível instalar ${faltam[*]}"
}

# The machine's Debian package entries, repeated for sources (deb822). Entries
# in sources.list (one line each) become stanzas too. Only Debian's archives:
# a third party's source lines are not ours to enable.
entradas_fonte() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ "$f" = "$LISTA_FONTES" ] && continue
    awk '
      function sai() {
        if (tipos ~ /(^|[ \t])deb([ \t]|$)/ && habilitado !~ /^(no|false)$/ && uris ~ /\/debian(-security)?\/?([ \t]|$)/) {
          printf "Types: deb-src\nURIs: %s\nSuites: %s\n", uris, suites
          if (comps != "") printf "Components: %s\n", comps
          if (chave != "") printf "Signed-By: %s\n", chave
          printf "\n"
        }
        tipos = uris = suites = comps = chave = habilitado = ""
      }
      /^#/ { next }
      /^[ \t]*$/ { sai(); next }
      {
        campo = tolower($1); valor = $0; sub(/^[^:]*:[ \t]*/, "", valor)
        if (campo == "types:") tipos = valor
        else if (campo == "uris:") uris = valor
        else if (campo == "suites:") suites = valor
        else if (campo == "components:") comps = valor
        else if (campo == "signed-by:") chave = valor
        else if (campo == "enabled:") habilitado = tolower(valor)
      }
      END { sai() }
    ' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -r "$f" ] || continue
    awk '
      $1 != "deb" { next }
      {
        chave = ""; i = 2
        if ($2 ~ /^\[/) {
          while (i <= NF) {
            o = $i; gsub(/[\[\]]/, "", o)
            if (o ~ /^signed-by=/) { chave = o; sub(/^signed-by=/, "", chave) }
            if ($i ~ /\]$/) { i++; break }
            i++
          }
        }
        uri = $i; suite = $(i + 1); comps = ""
        for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
        if (uri !~ /\/debian(-security)?\/?$/) next
        printf "Types: deb-src\nURIs: %s\nSuites: %s\n", uri, suite
        if (comps != "") printf "Components: %s\n", comps
        if (chave != "") printf "Signed-By: %s\n", chave
        printf "\n"
      }
    ' "$f"
  done
}

habilitar_fontes() {
  local novo
  novo=$(
    printf '# Debian source packages for scripts/windows/sdk.sh: the Debian entries\n'
    printf '# of this machine, repeated as deb-src.\n\n'
    entradas_fonte
  )
  grep -q '^Types: deb-src' <<<"$novo" || falha "nenhuma entrada do Debian em /etc/apt/sources.list*"
  if [ ! -f "$LISTA_FONTES" ] || [ "$(cat "$LISTA_FONTES")" != "$novo" ]; then
    printf 'sdk.sh: habilitando os pacotes-fonte do Debian em %s\n' "$LISTA_FONTES"
    printf '%s\n' "$novo" >"$LISTA_FONTES"
    apt-get update -qq || falha "apt-get update falhou"
  elif ! compgen -G '/var/lib/apt/lists/*_source_Sources*' >/dev/null; then
    apt-get update -qq || falha "apt-get update falhou"
  fi
}

# The .dsc of a source package at a version (the epoch is not in file names).
dsc_de() {
  printf '%s/%s_%s.dsc' "$FONTES" "$1" "${2#*:}"
}

# Which source was taken for the version a library asked for: "VERSION full"
# or "VERSION orig" (see baixar_fontes).
escolha_de() {
  printf '%s/%s_%s.escolha' "$FONTES" "$1" "${2#*:}"
}

# The files a .dsc lists, "sha256 name" a line.
arquivos_do_dsc() {
  awk '/^Checksums-Sha256:/ { f = 1; next } /^[^ ]/ { f = 0 } f && NF == 3 { print $1, $3 }' "$1"
}

# The source package at the version the Linux build uses. A mirror that no
# longer has that Debian revision gets the newest one of the same upstream
# version. A mirror that lacks the Debian packaging tarball of every such
# revision still gives the upstream tarball that the .dsc vouches for: the
# library is then built without Debian's own patches, and says so.
baixar_fontes() {
  local e pacote v c candidatos=() outros=()
  mkdir -p "$FONTES"
  for e in "$@"; do
    pacote=${FONTE[$e]}
    [ -n "$pacote" ] || continue
    v=${VERSAO[$e]}
    [ -f "$(escolha_de "$pacote" "$v")" ] && continue
    mapfile -t outros < <(apt-cache showsrc --only-source "$pacote" 2>/dev/null | sed -n 's/^Version: //p' |
      while read -r c; do [ "${c%-*}" = "${v%-*}" ] && [ "$c" != "$v" ] && printf '%s\n' "$c"; done |
      sort -u | sort -r -V)
    candidatos=("$v" "${outros[@]}")
    local escolhida="" modo=""
    for c in "${candidatos[@]}"; do
      printf 'sdk.sh: baixando o pacote-fonte %s %s\n' "$pacote" "$c"
      # apt checks each file it fetches against the signed Sources index.
      if (cd "$FONTES" && apt-get source --download-only -qq "$pacote=$c" 2>&1 | grep -v 'unsandboxed'); [ -f "$(dsc_de "$pacote" "$c")" ] &&
        arquivos_do_dsc "$(dsc_de "$pacote" "$c")" | while read -r _ f; do [ -f "$FONTES/$f" ] || exit 1; done; then
        escolhida=$c modo=full
        break
      fi
    done
    if [ -z "$escolhida" ]; then
      for c in "${candidatos[@]}"; do
        [ -f "$(dsc_de "$pacote" "$c")" ] || continue
        if arquivos_do_dsc "$(dsc_de "$pacote" "$c")" | grep '\.orig' | while read -r _ f; do [ -f "$FONTES/$f" ] || exit 1; done; then
          escolhida=$c modo=orig
          aviso "ATENÇÃO: o espelho não tem o pacote-fonte completo de $pacote $c; usando o código original sem os patches do Debian"
          break
        fi
      done
    fi
    [ -n "$escolhida" ] || falha "o espelho não tem o pacote-fonte $pacote ${candidatos[*]}"
    [ "$escolhida" = "$v" ] || aviso "$pacote $v não está no espelho; usando $escolhida, da mesma versão original"
    printf '%s %s\n' "$escolhida" "$modo" >"$(escolha_de "$pacote" "$v")"
  done
}

# --- helpers for the recipes ------------------------------------------------
# Each recipe runs in its build folder ($OBRA) and installs into $PREFIXO; the
# libraries it needs are put together in $DEPS.

# Unpacks the library's Debian source (Debian's patches applied) into
# $OBRA/fonte; dpkg-source checks every file against the .dsc's checksums.
# Without Debian's packaging tarball, the upstream tarballs are checked
# against the .dsc here and unpacked as dpkg-source would lay them out.
desempacotar() {
  local pacote=${FONTE[$ETAPA]} versao modo dsc
  read -r versao modo <"$(escolha_de "$pacote" "${VERSAO[$ETAPA]}")"
  dsc=$(dsc_de "$pacote" "$versao")
  FONTE_DIR="$OBRA/fonte"
  if [ ! -f "$OBRA/.desempacotado" ]; then
    rm -rf "$FONTE_DIR"
    if [ "$modo" = full ]; then
      dpkg-source --require-strong-checksums -x "$dsc" "$FONTE_DIR" ||
        falha "dpkg-source recusou $dsc"
    else
      (cd "$FONTES" && arquivos_do_dsc "$dsc" | grep '\.orig' | awk '{ print $1 "  " $2 }' | sha256sum --check --strict --quiet) ||
        falha "os arquivos de $dsc não conferem com as somas do .dsc"
      mkdir -p "$FONTE_DIR"
      local f comp
      while read -r _ f; do
        case "$f" in
          *.asc) ;;
          *.orig.tar.*) tar -xf "$FONTES/$f" -C "$FONTE_DIR" --strip-components=1 ;;
          *.orig-*.tar.*)
            comp=${f##*.orig-}
            comp=${comp%%.tar.*}
            mkdir -p "$FONTE_DIR/$comp"
            tar -xf "$FONTES/$f" -C "$FONTE_DIR/$comp" --strip-components=1
            ;;
        esac
      done < <(arquivos_do_dsc "$dsc" | grep '\.orig')
    fi
    local p
    while read -r p; do
      [ -n "$p" ] || continue
      patch -d "$FONTE_DIR" -p1 --forward --batch <"$p" || falha "o patch $p não se aplica"
    done < <(patches_de "$ETAPA")
    touch "$OBRA/.desempacotado"
  fi
}

# Configures, builds and installs a CMake project for Windows.
cmake_cruzado() {
  local src=$1
  shift
  cmake -S "$src" -B "$OBRA/b" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DNP_SDK="$DEPS" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIXO" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$OBRA/b" -j "$JOBS"
  cmake --install "$OBRA/b"
}

# A .pc file that names its prefix from where it lies, so the SDK can move.
pc_relocavel() {
  local pc=$1
  sed -i -e "s|$PREFIXO|\${pcfiledir}/../..|g" "$pc"
  sed -i -e 's|^prefix=.*|prefix=${pcfiledir}/../..|' "$pc"
}

arrumar_parte() {
  local pc
  find "$PREFIXO" -name '*.la' -delete
  for pc in "$PREFIXO"/lib/pkgconfig/*.pc "$PREFIXO"/share/pkgconfig/*.pc; do
    sed -i -e "s|$DEPS|\${pcfiledir}/../..|g" "$pc"
    pc_relocavel "$pc"
  done
  # CMake export files that name a needed library by the path it had here:
  # in the SDK that library lies under the same prefix.
  { grep -rlF --include='*.cmake' "$DEPS" "$PREFIXO" || true; } | while read -r f; do
    sed -i -e "s|$DEPS|\${_IMPORT_PREFIX}|g" "$f"
  done
  rm -rf "$PREFIXO/share/doc" "$PREFIXO/share/man"
  find "$PREFIXO" -depth -type d -empty -delete
}

# Fails unless the part has these files: an install that put its library
# elsewhere must not pass as a build.
exigir() {
  local f
  for f in "$@"; do
    [ -e "$PREFIXO/$f" ] || falha "$ETAPA: faltou $f na instalação"
  done
}

# --- the recipes ------------------------------------------------------------

# Debian builds zlib for MinGW already; the SDK takes its static library only.
etapa_zlib() {
  local m=/usr/$ALVO
  mkdir -p "$PREFIXO/include" "$PREFIXO/lib/pkgconfig"
  cp "$m/include/zlib.h" "$m/include/zconf.h" "$PREFIXO/include/"
  cp "$m/lib/libz.a" "$PREFIXO/lib/"
  local v=${VERSAO[zlib]%%[+-]*}
  cat >"$PREFIXO/lib/pkgconfig/zlib.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: zlib
Description: zlib compression library
Version: ${v#*:}
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF
}

etapa_png() {
  desempacotar
  cmake_cruzado "$FONTE_DIR" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON
  rm -f "$PREFIXO"/bin/*png*-config
  exigir lib/libpng16.a lib/pkgconfig/libpng.pc include/png.h
}

etapa_jpeg() {
  desempacotar
  # libjpeg-turbo takes a relative library folder as relative to the build.
  cmake_cruzado "$FONTE_DIR" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG8=OFF -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm -DCMAKE_INSTALL_LIBDIR="$PREFIXO/lib"
  rm -rf "$PREFIXO/bin"
  # That absolute folder ends up in the CMake export files; they find their
  # prefix from where they lie instead, so the SDK can move.
  local d=lib/cmake/libjpeg-turbo
  sed -i -e "s|^set(_IMPORT_PREFIX \"$PREFIXO\")|get_filename_component(_IMPORT_PREFIX \"\${CMAKE_CURRENT_LIST_DIR}/../../..\" ABSOLUTE)|" \
    "$PREFIXO/$d/libjpeg-turboTargets.cmake"
  sed -i -e "s|$PREFIXO|\${_IMPORT_PREFIX}|g" "$PREFIXO/$d"/libjpeg-turboTargets-*.cmake
  exigir lib/libjpeg.a lib/pkgconfig/libjpeg.pc include/jpeglib.h "$d/libjpeg-turboConfig.cmake"
}

etapa_freetype() {
  desempacotar
  # The program's fonts are plain TrueType/Type 1: no colour bitmaps, no
  # compressed WOFF2 or bzip2 fonts, and shaping is HarfBuzz's own job.
  cmake_cruzado "$FONTE_DIR" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON
  exigir lib/libfreetype.a lib/pkgconfig/freetype2.pc
}

etapa_harfbuzz() {
  desempacotar
  cmake_cruzado "$FONTE_DIR" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF \
    -DHB_BUILD_TESTS=OFF
  exigir lib/libharfbuzz.a lib/pkgconfig/harfbuzz.pc
}

etapa_qt() {
  desempacotar
  # Shared: Qt's platform plugin is a DLL and needs Qt's DLLs. What the
  # program does not use is off; tablets need wintab.h, which Debian's tarball
  # lacks, and the Windows plugin does not compile without OpenGL, so that
  # stays on. Image and font libraries are Qt's bundled copies.
  cmake_cruzado "$FONTE_DIR" -DBUILD_SHARED_LIBS=ON \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_icu=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  exigir bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll plugins/platforms/qwindows.dll \
    lib/cmake/Qt6/Qt6Config.cmake
}

# Only what draws the program's own PDFs: standard 14 fonts, JPEG and Flate
# images. No other document kinds, no JavaScript, no JPEG 2000, no colour
# management (Debian's build has none either), no fonts beyond the base 14.
# Debian's mirror here lacks jbig2dec's and Gumbo's sources, and the program's
# PDFs have neither JBIG2 images nor HTML, so a patch lets MuPDF go without.
etapa_mupdf() {
  desempacotar
  cd "$FONTE_DIR"
  # The base-14 fonts made as Debian's build makes them (debian/replace-fonts.sh),
  # so pages look the same as on Linux.
  local urw=/usr/share/fonts/type1/urw-base35 f
  mkdir -p resources/fonts/urw/input
  for f in NimbusMonoPS-{Regular,Italic,Bold,BoldItalic} NimbusRoman-{Regular,Italic,Bold,BoldItalic} \
    NimbusSans-{Regular,Italic,Bold,BoldItalic} StandardSymbolsPS; do
    cp "$urw/$f.t1" "$urw/$f.afm" resources/fonts/urw/input/
  done
  cp "$urw/D050000L.t1" resources/fonts/urw/input/Dingbats.t1
  cp "$urw/D050000L.afm" resources/fonts/urw/input/Dingbats.afm
  (cd resources/fonts/urw && PATH="$PATH:/usr/libexec/afdko" bash tocff.sh && mv D050000L.cff Dingbats.cff)
  rm -f generated/resources/fonts/urw/*.c

  local pc=(env PKG_CONFIG_LIBDIR="$DEPS/lib/pkgconfig" PKG_CONFIG_PATH= pkg-config)
  local opcoes=(
    OS=MINGW build=release verbose=yes prefix="$PREFIXO"
    CC="$ALVO-gcc-posix" CXX="$ALVO-g++-posix" AR="$ALVO-ar" RANLIB="$ALVO-ranlib" LD="$ALVO-ld"
    HAVE_OBJCOPY=no HAVE_X11=no HAVE_GLUT=no HAVE_CURL=no HAVE_WIN32=no HAVE_LIBCRYPTO=no
    USE_SYSTEM_LIBS=yes USE_SYSTEM_MUJS=yes USE_SYSTEM_LCMS2=yes
    SYS_FREETYPE_CFLAGS="$("${pc[@]}" --cflags freetype2)"
    SYS_HARFBUZZ_CFLAGS="$("${pc[@]}" --cflags harfbuzz)"
    SYS_LIBJPEG_CFLAGS="$("${pc[@]}" --cflags libjpeg)"
    SYS_ZLIB_CFLAGS="$("${pc[@]}" --cflags zlib)"
    XCFLAGS="-DFZ_ENABLE_XPS=0 -DFZ_ENABLE_SVG=0 -DFZ_ENABLE_CBZ=0 -DFZ_ENABLE_IMG=0 -DFZ_ENABLE_HTML=0 -DFZ_ENABLE_EPUB=0 -DFZ_ENABLE_OCR_OUTPUT=0 -DFZ_ENABLE_DOCX_OUTPUT=0 -DFZ_ENABLE_ODT_OUTPUT=0 -DFZ_ENABLE_JPX=0 -DFZ_ENABLE_JS=0 -DFZ_ENABLE_ICC=0 -DFZ_ENABLE_JBIG2=0 -DTOFU -DTOFU_CJK -DTOFU_SIL"
  )
  make -j "$JOBS" "${opcoes[@]}" libs
  make "${opcoes[@]}" install-libs
  exigir lib/libmupdf.a lib/libmupdf-third.a include/mupdf/fitz.h
  # Every embedded font the library asks for must be in it, or programs fail
  # to link only once they draw text.
  local faltam
  faltam=$(comm -23 \
    <("$ALVO-nm" "$PREFIXO/lib/libmupdf.a" 2>/dev/null | awk '$1 == "U" && $2 ~ /^_binary_/ { print $2 }' | sort -u) \
    <("$ALVO-nm" "$PREFIXO/lib/libmupdf.a" 2>/dev/null | awk '$2 == "R" && $3 ~ /^_binary_/ { print $3 }' | sort -u))
  [ -z "$faltam" ] || falha "fontes que a MuPDF pede e não embutiu: $faltam"
  mkdir -p "$PREFIXO/lib/pkgconfig"
  cat >"$PREFIXO/lib/pkgconfig/mupdf.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: mupdf
Description: MuPDF (PDF only, base-14 fonts, no JBIG2/JPX/JS/HTML)
Version: ${VERSAO[mupdf]%%+*}
Requires: harfbuzz freetype2 libjpeg zlib
Libs: -L\${libdir} -lmupdf -lmupdf-third
Cflags: -I\${includedir}
EOF
}

# Static, and named as Debian names it (libhpdf), so find_library(hpdf)
# finds it as on Linux. HPDF_SHARED stays undefined for the program.
etapa_hpdf() {
  desempacotar
  cmake_cruzado "$FONTE_DIR" -DLIBHPDF_SHARED=OFF -DLIBHPDF_STATIC=ON -DLIBHPDF_EXAMPLES=OFF \
    -DLIBHPDF_DEBUG=OFF
  local a
  for a in "$PREFIXO"/lib/libhpdfs.a; do mv "$a" "$PREFIXO/lib/libhpdf.a"; done
  exigir lib/libhpdf.a include/hpdf.h include/hpdf_config.h
  # Its install also copies the zlib and libpng it was built with, which are
  # their own parts.
  rm -rf "$PREFIXO"/README "$PREFIXO"/CHANGES "$PREFIXO"/INSTALL "$PREFIXO"/if "$PREFIXO"/bin \
    "$PREFIXO"/lib/libz.a "$PREFIXO"/lib/libpng*.a
  mkdir -p "$PREFIXO/lib/pkgconfig"
  cat >"$PREFIXO/lib/pkgconfig/libhpdf.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libhpdf
Description: Haru Free PDF Library (static)
Version: ${VERSAO[hpdf]%%+*}
Requires: libpng zlib
Libs: -L\${libdir} -lhpdf
Cflags: -I\${includedir}
EOF
}

# ICU's data, cut down to what the program asks of ICU: the pt (and en, root)
# locale data, number spelling, windows-1252 (UTF-8/16/32 need no data),
# normalization, case mapping, transliteration. Gone: every other locale,
# break iteration, other converters. Debian's source has the prebuilt data
# only, so icupkg takes items out of it.
etapa_icu() {
  desempacotar
  local src=$FONTE_DIR/source
  local comum=(--disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex)
  # Cross-building ICU needs its tools built for this machine first.
  mkdir -p "$OBRA/host"
  (cd "$OBRA/host" && "$src/configure" "${comum[@]}" --disable-static --enable-shared && make -j "$JOBS")

  local dat
  dat=$(echo "$src"/data/in/icudt*l.dat)
  [ -f "$dat" ] || falha "ICU sem dados pré-construídos em $src/data/in"
  local icupkg=(env LD_LIBRARY_PATH="$OBRA/host/lib" "$OBRA/host/bin/icupkg")
  "${icupkg[@]}" -l "$dat" >"$OBRA/itens.txt"
  awk '
    {
      item = $0; nome = item; sub(/^.*\//, "", nome); sub(/\.[a-z]+$/, "", nome)
    }
    item ~ /^brkitr\// { print; next }
    item ~ /\.cnv$/ { if (nome != "ibm-5348_P100-1997") print; next }
    # Locale data are .res items named after their locale (de, de_, zh_Hant_TW);
    # transliteration rules are kept whole.
    item !~ /\.res$/ || item ~ /^translit\// { next }
    nome == "res_index" || nome == "pool" || nome == "root" { next }
    nome ~ /^[a-z][a-z][a-z]?(_[A-Za-z0-9_]*)?$/ && nome !~ /^(pt(_.*)?|en|en_US|en_US_POSIX)$/ { print }
  ' "$OBRA/itens.txt" >"$OBRA/remover.txt"
  cp "$dat" "$OBRA/icudt-completo.dat"
  "${icupkg[@]}" -r "$OBRA/remover.txt" "$dat"

  # ICU's MinGW install puts a copy of the data library in bin/ without
  # making that folder.
  mkdir -p "$OBRA/cruz" "$PREFIXO/bin"
  (cd "$OBRA/cruz" && "$src/configure" "${comum[@]}" --host="$ALVO" --with-cross-build="$OBRA/host" \
    --prefix="$PREFIXO" --enable-static --disable-shared --disable-tools --with-data-packaging=static \
    CC="$ALVO-gcc-posix" CXX="$ALVO-g++-posix" AR="$ALVO-ar" RANLIB="$ALVO-ranlib" \
    CFLAGS="-O2" CXXFLAGS="-O2" CPPFLAGS="-DU_STATIC_IMPLEMENTATION" && make -j "$JOBS" && make install)
  # The data library that pkgdata made is the one in bin/; lib/ gets the
  # empty stand-in (stubdata) under the same name.
  mv "$PREFIXO/bin/sicudt.a" "$PREFIXO/lib/libsicudt.a"
  rm -rf "$PREFIXO/bin" "$PREFIXO/sbin" "$PREFIXO/lib/icu" "$PREFIXO/share/icu"
  # MinGW's static ICU libraries come as libsicu*.a; the usual names let
  # CMake's FindICU and -licuuc find them. Static ICU needs
  # U_STATIC_IMPLEMENTATION in its users too, so the .pc files carry it.
  local a
  for a in "$PREFIXO"/lib/libsicu*.a; do
    mv "$a" "$PREFIXO/lib/lib${a##*/libs}"
  done
  sed -i -e 's|^Cflags:\(.*\)|Cflags:\1 -DU_STATIC_IMPLEMENTATION|' -e 's|-lsicu|-licu|g' "$PREFIXO"/lib/pkgconfig/icu-*.pc
  exigir lib/libicuuc.a lib/libicuin.a lib/libicudt.a lib/pkgconfig/icu-uc.pc include/unicode/rbnf.h
}

# The amalgamation is made on this machine (it needs tclsh), then compiled
# for Windows with the options Debian's libsqlite3 has, less extension loading.
etapa_sqlite() {
  desempacotar
  mkdir -p "$OBRA/host"
  (cd "$OBRA/host" && "$FONTE_DIR/configure" --disable-tcl --disable-readline && make sqlite3.c sqlite3.h)
  local opcoes=(
    -O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
    -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB
    -DSQLITE_ALLOW_ROWID_IN_VIEW -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_OMIT_LOAD_EXTENSION
    -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1
    -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_STMTVTAB
    -DSQLITE_MAX_VARIABLE_NUMBER=250000
  )
  "$ALVO-gcc-posix" "${opcoes[@]}" -c "$OBRA/host/sqlite3.c" -o "$OBRA/sqlite3.o"
  mkdir -p "$PREFIXO/lib/pkgconfig" "$PREFIXO/include"
  "$ALVO-ar" rcs "$PREFIXO/lib/libsqlite3.a" "$OBRA/sqlite3.o"
  cp "$OBRA/host/sqlite3.h" "$FONTE_DIR/src/sqlite3ext.h" "$PREFIXO/include/"
  cat >"$PREFIXO/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (static)
Version: ${VERSAO[sqlite]%%-*}
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

etapa_qrencode() {
  desempacotar
  cmake_cruzado "$FONTE_DIR" -DWITH_TOOLS=OFF -DWITH_TESTS=OFF -DWITHOUT_PNG=ON
  exigir lib/libqrencode.a include/qrencode.h
}

etapa_json() {
  desempacotar
  cmake_cruzado "$FONTE_DIR" -DJSON_BuildTests=OFF -DJSON_Install=ON
  exigir include/nlohmann/json.hpp
}

# --- seeds: parts built elsewhere --------------------------------------------

# The archive of a seed given as a folder or as the archive itself.
arquivo_semente() {
  local s=$1
  if [ -d "$s" ]; then
    s="$s/partes-windows.tar.xz"
  fi
  [ -f "$s" ] || return 1
  printf '%s' "$s"
}

# Unpacks from the seed the parts of these libraries that this cache lacks
# and whose recipe hash matches; a seed that fails its checksum is not used.
semear() {
  local semente=$1 arquivo pasta soma nome e falta=() membros=() listados
  shift
  arquivo=$(arquivo_semente "$semente") || {
    aviso "semente sem partes-windows.tar.xz: $semente (nada aproveitado)"
    return 0
  }
  for e in "$@"; do
    [ -f "$(dir_parte "$e").feito" ] || falta+=("$e")
  done
  [ ${#falta[@]} -gt 0 ] || return 0
  pasta=$(cd "$(dirname "$arquivo")" && pwd)
  nome=$(basename "$arquivo")
  soma=$(awk -v n="$nome" '$2 == n || $2 == "*" n { print $1; exit }' "$pasta/SHA256SUMS" 2>/dev/null || true)
  if [ -z "$soma" ]; then
    aviso "semente sem soma de $nome em $pasta/SHA256SUMS (nada aproveitado)"
    return 0
  fi
  if [ "$(sha256sum <"$arquivo" | cut -d' ' -f1)" != "$soma" ]; then
    aviso "a semente $arquivo não confere com o seu SHA256SUMS (nada aproveitado)"
    return 0
  fi
  listados=$(tar -tJf "$arquivo" 2>/dev/null) || {
    aviso "a semente $arquivo não se lê como tar.xz (nada aproveitado)"
    return 0
  }
  for e in "${falta[@]}"; do
    nome="partes-windows/$(basename "$(dir_parte "$e")")"
    if grep -qxF "$nome.feito" <<<"$listados" && grep -qxF -e "$nome/" -e "$nome" <<<"$listados"; then
      membros+=("$nome" "$nome.feito")
    fi
  done
  if [ ${#membros[@]} -eq 0 ]; then
    aviso "semente sem nenhuma parte desta receita: $arquivo"
    return 0
  fi
  mkdir -p "$PARTES"
  local tmp
  tmp=$(mktemp -d "$CACHE/semente.XXXXXX")
  # Only the members named here are unpacked; GNU tar refuses names with
  # ".." and absolute ones.
  if ! tar -xJf "$arquivo" -C "$tmp" --no-same-owner "${membros[@]}"; then
    rm -rf "$tmp"
    aviso "a semente $arquivo não pôde ser desempacotada (nada aproveitado)"
    return 0
  fi
  local i parte
  for ((i = 0; i < ${#membros[@]}; i += 2)); do
    parte="$PARTES/$(basename "${membros[i]}")"
    exec 8>"$parte.trava"
    flock 8
    if [ ! -f "$parte.feito" ]; then
      rm -rf "$parte"
      mv "$tmp/${membros[i]}" "$parte"
      # The marker last: a part is there once its marker is.
      mv "$tmp/${membros[i + 1]}" "$parte.feito"
      printf 'sdk.sh: %s tirada da semente\n' "$(basename "$parte")" >&2
    fi
    exec 8>&-
  done
  rm -rf "$tmp"
}

# Writes this cache's built parts of the current recipe as a seed.
empacotar() {
  local destino=$1 e nomes=() tmp
  for e in "${ETAPAS[@]}"; do
    [ -f "$(dir_parte "$e").feito" ] || falha "a parte $e ainda não foi construída: rode sdk.sh antes de --empacotar"
    nomes+=("$(basename "$(dir_parte "$e")")" "$(basename "$(dir_parte "$e")").feito")
  done
  mkdir -p "$destino" || falha "não foi possível criar $destino"
  tmp=$(mktemp "$destino/.partes-windows.XXXXXX") || falha "não foi possível gravar em $destino"
  if ! tar -C "$CACHE" --owner=0 --group=0 --numeric-owner --sort=name \
    -cf - "${nomes[@]/#/partes-windows/}" | xz -6 -T1 >"$tmp"; then
    rm -f "$tmp"
    falha "não foi possível empacotar as partes em $destino"
  fi
  mv "$tmp" "$destino/partes-windows.tar.xz"
  (cd "$destino" && sha256sum partes-windows.tar.xz >SHA256SUMS.tmp && mv SHA256SUMS.tmp SHA256SUMS)
  printf 'sdk.sh: partes empacotadas em %s/partes-windows.tar.xz\n' "$destino" >&2
}

# --- running the recipes ----------------------------------------------------

construir_parte() {
  local e=$1 parte obra inicio d
  parte=$(dir_parte "$e")
  [ -f "$parte.feito" ] && return 0
  mkdir -p "$PARTES" "$OBRAS"
  exec 8>"$parte.trava"
  flock 8
  if [ -f "$parte.feito" ]; then exec 8>&-; return 0; fi

  obra="$OBRAS/$e-$(hash_parte "$e")"
  mkdir -p "$obra"
  printf 'sdk.sh: construindo %s %s (registro: %s.log)\n' "$e" "${VERSAO[$e]}" "$obra"
  inicio=$(date +%s)
  # The libraries it needs, together in one prefix, as hard links.
  rm -rf "$obra/deps"
  mkdir -p "$obra/deps"
  for d in $(fechamento ${PRECISA[$e]} | sort -u); do
    cp -al "$(dir_parte "$d")/." "$obra/deps/"
  done
  rm -rf "$parte.tmp"
  mkdir -p "$parte.tmp"
  # In the background and waited for: in an if or after || bash would
  # ignore set -e inside the recipe.
  local rc=0
  (
    ETAPA=$e OBRA=$obra PREFIXO=$parte.tmp DEPS=$obra/deps
    cd "$obra"
    "etapa_$e"
    arrumar_parte
  ) >"$obra.log" 2>&1 &
  wait $! || rc=$?
  if [ "$rc" -ne 0 ]; then
    tail -n 40 "$obra.log" >&2
    falha "a construção de $e falhou; registro completo em $obra.log"
  fi
  # Paths of the build folder left in installed text files would break once
  # the folder goes; these are caught here rather than on a Windows machine.
  if grep -rIl --exclude='*.la' -e "$obra" -e "$parte.tmp" "$parte.tmp" >"$obra.caminhos" 2>/dev/null; then
    aviso "$e: arquivos instalados citam a pasta de construção: $(tr '\n' ' ' <"$obra.caminhos")"
  fi
  [ -s "$obra.caminhos" ] || rm -f "$obra.caminhos"
  mv "$parte.tmp" "$parte"
  printf '%s\n' "$(($(date +%s) - inicio))" >"$parte.feito"
  rm -rf "$obra"
  exec 8>&-
  printf 'sdk.sh: %s pronto em %s s\n' "$e" "$(cat "$parte.feito")"
}

montar_sdk() {
  local sdk=$1 e s total=0
  exec 9>"$sdk.trava"
  flock 9
  if [ -f "$sdk/.np-sdk/completo" ]; then exec 9>&-; return 0; fi
  rm -rf "$sdk.tmp" "$sdk"
  mkdir -p "$sdk.tmp/.np-sdk"
  {
    printf '# etapa versão-debian parte segundos\n'
    for e in "${ETAPAS[@]}"; do
      cp -al "$(dir_parte "$e")/." "$sdk.tmp/"
      s=$(cat "$(dir_parte "$e").feito")
      total=$((total + s))
      printf '%s %s %s %s\n' "$e" "${VERSAO[$e]}" "$(hash_parte "$e")" "$s"
    done
    printf 'total - - %s\n' "$total"
  } >"$sdk.tmp/.np-sdk/receita.txt"
  # Written last: the SDK is complete once this file is there.
  date -u +%Y-%m-%dT%H:%M:%SZ >"$sdk.tmp/.np-sdk/completo"
  mv "$sdk.tmp" "$sdk"
  exec 9>&-
}

principal() {
  local modo=construir pedidas=() a semente=${NP_SDK_SEMENTE:-} destino=""
  while [ $# -gt 0 ]; do
    a=$1
    shift
    case "$a" in
      --semente)
        [ $# -gt 0 ] || falha "--semente pede uma pasta ou um arquivo de partes"
        semente=$1
        shift
        ;;
      --semente=*) semente=${a#--semente=} ;;
      --empacotar)
        [ $# -gt 0 ] || falha "--empacotar pede a pasta de destino"
        modo=empacotar destino=$1
        shift
        ;;
      --caminho) modo=caminho ;;
      --verificar) modo=verificar ;;
      --partes) modo=partes ;;
      -h | --ajuda | --help)
        sed -n '2,/^set -euo/p' "$ESTE" | sed '$d; s/^# \{0,1\}//'
        return 0
        ;;
      -*) falha "opção desconhecida: $a (use --caminho, --verificar, --partes, --semente, --empacotar ou nomes de etapas)" ;;
      *)
        [ -n "${PRECISA[$a]+x}" ] || falha "etapa desconhecida: $a (etapas: ${ETAPAS[*]})"
        pedidas+=("$a")
        ;;
    esac
  done

  carregar_versoes
  local e sdk
  for e in "${ETAPAS[@]}"; do hash_parte "$e" >/dev/null; done
  sdk=$(caminho_sdk)
  case "$modo" in
    caminho)
      printf '%s\n' "$sdk"
      return 0
      ;;
    partes)
      for e in "${ETAPAS[@]}"; do
        local estado=falta
        [ -f "$(dir_parte "$e").feito" ] && estado="pronta em $(cat "$(dir_parte "$e").feito") s"
        local usada=${VERSAO[$e]}
        if [ -n "${FONTE[$e]}" ] && [ -f "$(escolha_de "${FONTE[$e]}" "${VERSAO[$e]}")" ]; then
          usada=$(tr ' ' '/' <"$(escolha_de "${FONTE[$e]}" "${VERSAO[$e]}")")
        fi
        printf '%-9s %-28s %s  %s\n' "$e" "$usada" "$(dir_parte "$e")" "$estado"
      done
      return 0
      ;;
    empacotar)
      empacotar "$destino"
      return 0
      ;;
    verificar)
      if [ -f "$sdk/.np-sdk/completo" ]; then
        printf 'SDK completo: %s\n' "$sdk"
        return 0
      fi
      printf 'SDK incompleto: %s\n' "$sdk"
      return 1
      ;;
  esac

  if [ ${#pedidas[@]} -eq 0 ] && [ -f "$sdk/.np-sdk/completo" ]; then
    printf '%s\n' "$sdk"
    return 0
  fi

  # Low priority for everything from here on, so the machine stays usable.
  renice -n 19 -p $$ >/dev/null 2>&1 || true
  ionice -c 3 -p $$ >/dev/null 2>&1 || true

  [ ${#pedidas[@]} -gt 0 ] || pedidas=("${ETAPAS[@]}")
  local etapas=() inicio
  mapfile -t etapas < <(fechamento "${pedidas[@]}" | awk '!visto[$0]++')
  inicio=$(date +%s)
  if [ -n "$semente" ]; then
    semear "$semente" "${etapas[@]}"
  fi
  instalar_ferramentas
  local faltam=()
  for e in "${etapas[@]}"; do
    [ -f "$(dir_parte "$e").feito" ] || faltam+=("$e")
  done
  if [ ${#faltam[@]} -gt 0 ]; then
    habilitar_fontes
    baixar_fontes "${faltam[@]}"
  fi
  for e in "${etapas[@]}"; do
    construir_parte "$e"
  done
  if [ ${#pedidas[@]} -eq ${#ETAPAS[@]} ]; then
    montar_sdk "$sdk"
    printf 'sdk.sh: SDK pronto em %s s\n' "$(($(date +%s) - inicio))" >&2
    printf '%s\n' "$sdk"
  else
    printf 'sdk.sh: etapas prontas em %s s: %s\n' "$(($(date +%s) - inicio))" "${etapas[*]}" >&2
  fi
}

# On one line: the whole file is read before anything runs, so editing it
# while a build goes on does not disturb that build.
principal "$@"; exit $?
