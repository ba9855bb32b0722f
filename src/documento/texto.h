#pragma once

// The note's text: the body sentence, how it wraps, and the bytes the standard
// PDF fonts print.

#include "documento/erro.h"
#include "documento/metricas.h"
#include "regras/nota.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace np::documento {

// The body sentence with its values inserted. Without a due date it promises
// to pay at sight; without the creditor's taxpayer number it names the
// creditor alone. A copy's sentence points to the original, the one paper
// that is the title, rather than to "esta única via".
std::string montar_corpo(const Nota& nota, bool copia = false);

// What the page prints for a value: the value as typed; or, for one that
// holds nothing but blanks (a required value the person chose to leave out),
// a line of `tamanho` underscores on which the holder can complete it by hand.
std::string ou_em_branco(const std::string& valor, std::size_t tamanho);

// How many underscores such a line takes: room to write a name, the amount
// in words, a place, a date or a document's number.
inline constexpr std::size_t BRANCO_NOME = 30;
inline constexpr std::size_t BRANCO_EXTENSO = 45;
inline constexpr std::size_t BRANCO_LUGAR = 20;
inline constexpr std::size_t BRANCO_DATA = 12;
inline constexpr std::size_t BRANCO_DOCUMENTO = 20;
inline constexpr std::size_t BRANCO_VALOR = 12;

// How wide the lines of a text block may be.
struct RegraDeLinha {
    // A line holds words while it stays below this many code points; 0: no
    // such limit.
    std::size_t limite_caracteres = 65;
    // Nor may a line, its trailing blank included, be wider than this many
    // points set in `fonte` at `tamanho`; a word wider than that on its own
    // is broken.
    double largura_maxima = 0; // 0: no limit
    Fonte fonte = Fonte::Helvetica;
    double tamanho = 12;
};

// Wraps a sentence into lines of the text block; the white space between words
// shrinks to one blank, and every line ends with one (UTF-8 in, UTF-8 out).
std::vector<std::string> quebrar_linhas(std::string_view frase, const RegraDeLinha& regra = {});

// Breaks a value printed as typed into lines no wider than `largura_maxima`
// points: at white space where it can (the blanks at a break go), inside a
// word where it must. Text that fits stays one line, exactly as typed.
std::vector<std::string> quebrar_como_digitado(std::string_view texto, Fonte fonte,
                                               double tamanho, double largura_maxima);

// The text in Unicode's composed form (NFC), as the page prints it; ASCII and
// text already composed come back as they are.
std::string composto(std::string_view utf8);

// UTF-8 to the Windows-1252 bytes that the standard fonts print; a character
// outside that set becomes "?".
std::string para_win1252(std::string_view utf8);

} // namespace np::documento
