#pragma once

// How the register finds notes by what a person types: accents and case don't
// count ("joão" finds "JOAO"), and a CPF or CNPJ is found shaped or bare.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace np {
struct Nota;
}

namespace np::registro {

// `texto` without accents, in case-folded lower case (UTF-8 in and out).
std::string dobrar(std::string_view texto);

// The text a note is searched in: its number, debtor, creditor and the
// debtor's taxpayer number (the one the list shows; also as bare characters),
// folded, each apart from the next so that no search matches across two of
// them. Every note carries it, and every search reads it: the creditor's own
// number, the same on most notes, is left out.
std::string texto_de_busca(const Nota& nota);

// One word typed, as the LIKE patterns it may match (any one will do): the
// word folded, with LIKE's own characters escaped by a backslash (ESCAPE
// '\\'), and for a word shaped like a CPF or CNPJ also its bare characters, so that
// "111.444" finds a number stored as "11144477735".
using Termo = std::vector<std::string>;

// A search looks at no more than these: the first PALAVRAS_MAXIMAS words,
// each cut to BYTES_POR_PALAVRA (UTF-8, whole characters). No name or number
// is longer, and a longer text (a page pasted by mistake) still finds at least
// the notes it names, never an error of the database.
inline constexpr std::size_t PALAVRAS_MAXIMAS = 20;
inline constexpr std::size_t BYTES_POR_PALAVRA = 120;

// The words of what the user typed, within the bounds above; a note must match
// every one. No words, no terms.
std::vector<Termo> termos_de_busca(std::string_view digitado);

} // namespace np::registro
