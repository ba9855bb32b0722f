#!/usr/bin/env bash
# sdk.sh takes from a seed only the parts whose recipe hash it would build,
# only from an archive that matches its checksum, and builds the rest.
#
#   semente_sdk.sh <sdk.sh>
set -uo pipefail
sdk=$1
TMP=$(mktemp -d "${TMPDIR:-/tmp}/np-semente.XXXXXX") || exit 1
trap 'rm -rf "$TMP"' EXIT
falhas=0
falhar() { echo "semente_sdk: $1" >&2; falhas=$((falhas + 1)); }

export NP_SDK_CACHE="$TMP/cache"
zlib=$(bash "$sdk" --partes | awk '$1 == "zlib" { print $3 }') || exit 1
zlib=$(basename "$zlib")
[ -n "$zlib" ] || { echo "semente_sdk: sdk.sh --partes não deu a parte zlib" >&2; exit 1; }

# A seed whose zlib part is marked, so that it can be told from a built one,
# beside a png part of a recipe that is not this checkout's.
mkdir -p "$TMP/s/partes-windows/$zlib/include" "$TMP/s/partes-windows/png-0000000000000000"
echo semente >"$TMP/s/partes-windows/$zlib/include/da-semente"
echo 7 >"$TMP/s/partes-windows/$zlib.feito"
echo 9 >"$TMP/s/partes-windows/png-0000000000000000.feito"
mkdir -p "$TMP/boa" "$TMP/ruim"
tar -C "$TMP/s" -cJf "$TMP/boa/partes-windows.tar.xz" partes-windows
(cd "$TMP/boa" && sha256sum partes-windows.tar.xz >SHA256SUMS)
cp "$TMP/boa/partes-windows.tar.xz" "$TMP/ruim/"
(cd "$TMP/ruim" && echo "0000000000000000000000000000000000000000000000000000000000000000  partes-windows.tar.xz" >SHA256SUMS)

# case | seed option | where the seed is given | zlib from the seed?
casos=(
  "pasta|--semente|$TMP/boa|sim"
  "arquivo|--semente|$TMP/boa/partes-windows.tar.xz|sim"
  "variável|NP_SDK_SEMENTE|$TMP/boa|sim"
  "soma errada|--semente|$TMP/ruim|não"
  "sem semente|--semente|$TMP/nada|não"
)
for caso in "${casos[@]}"; do
  IFS='|' read -r nome modo onde esperado <<<"$caso"
  rm -rf "$NP_SDK_CACHE"
  if [ "$modo" = NP_SDK_SEMENTE ]; then
    NP_SDK_SEMENTE="$onde" bash "$sdk" zlib >"$TMP/saida" 2>&1
  else
    bash "$sdk" --semente "$onde" zlib >"$TMP/saida" 2>&1
  fi || { falhar "$nome: sdk.sh falhou: $(tail -n 5 "$TMP/saida")"; continue; }
  parte="$NP_SDK_CACHE/partes-windows/$zlib"
  [ -f "$parte.feito" ] && [ -f "$parte/include/zlib.h" -o -f "$parte/include/da-semente" ] ||
    falhar "$nome: a parte zlib não ficou pronta"
  if [ "$esperado" = sim ]; then
    [ -f "$parte/include/da-semente" ] || falhar "$nome: zlib foi construída em vez de tirada da semente"
    [ "$(cat "$parte.feito")" = 7 ] || falhar "$nome: o marcador da parte não veio da semente"
  else
    [ ! -e "$parte/include/da-semente" ] || falhar "$nome: zlib veio de uma semente que não devia ser usada"
    [ -f "$parte/include/zlib.h" ] || falhar "$nome: zlib não foi construída"
    [ "$nome" != "soma errada" ] || grep -q 'não confere' "$TMP/saida" || falhar "$nome: a soma errada não foi dita"
  fi
  if compgen -G "$NP_SDK_CACHE/partes-windows/png-0000000000000000*" >/dev/null; then
    falhar "$nome: uma parte de outra receita foi desempacotada"
  fi
done

# What --empacotar writes is a seed sdk.sh takes back.
rm -rf "$NP_SDK_CACHE"
bash "$sdk" --semente "$TMP/boa" zlib >/dev/null 2>&1
if ! bash "$sdk" --empacotar "$TMP/nova" >"$TMP/saida" 2>&1; then
  grep -q 'ainda não foi construída' "$TMP/saida" || falhar "--empacotar sem todas as partes: $(cat "$TMP/saida")"
else
  falhar "--empacotar gravou uma semente sem todas as partes"
fi
[ ! -e "$TMP/nova/partes-windows.tar.xz" ] || falhar "--empacotar deixou um arquivo pela metade"

if [ "$falhas" -eq 0 ]; then
  echo "semente_sdk: ${#casos[@]} casos certos"
fi
exit $((falhas > 0))
