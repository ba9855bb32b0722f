/*
 * Text is measured in the two standard fonts by adding up per-code advance widths from two fixed
 * 256-entry tables, one per font, chosen by larguras. largura_texto first turns UTF-8 into
 * Windows-1252 through para_win1252 and then adds up those bytes, so text is measured in the same
 * bytes the page prints. Widths stay in integer thousandths of the font size and are scaled to
 * points only once, at the end. extensao_vertical gives each font's fixed reach above and below
 * the baseline, scaled by the size.
 */
#include "documento/metricas.h"

#include "documento/texto.h"

#include <array>

namespace np::documento {

namespace {

// The advance widths, in thousandths of the size, of the 256 Windows-1252
// codes in the standard fonts' metrics (the Adobe Font Metrics of Helvetica
// and Helvetica-Bold, as the PDF writer measures them): every viewer and
// printer sets the text with these widths, whatever font it substitutes.
constexpr std::array<short, 256> LARGURAS_HELVETICA = {
       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
     278,  278,  355,  556,  556,  889,  667,  191,  333,  333,  389,  584,  278,  333,  278,  278,
     556,  556,  556,  556,  556,  556,  556,  556,  556,  556,  278,  278,  584,  584,  584,  556,
    1015,  667,  667,  722,  722,  667,  611,  778,  722,  278,  500,  667,  556,  833,  722,  778,
     667,  778,  722,  667,  611,  722,  667,  944,  667,  667,  611,  278,  278,  278,  469,  556,
     333,  556,  556,  500,  556,  556,  278,  556,  556,  222,  222,  500,  222,  833,  556,  556,
     556,  556,  333,  500,  278,  556,  500,  722,  500,  500,  500,  334,  260,  334,  584,  278,
     556,  278,  222,  556,  333, 1000,  556,  556,  333, 1000,  667,  333, 1000,  278,  611,  278,
     278,  222,  222,  333,  333,  350,  556, 1000,  333, 1000,  500,  333,  944,  278,  500,  667,
     278,  333,  556,  556,  556,  556,  260,  556,  333,  737,  370,  556,  584,  278,  737,  333,
     400,  584,  333,  333,  333,  556,  537,  278,  333,  333,  365,  556,  834,  834,  834,  611,
     667,  667,  667,  667,  667,  667, 1000,  722,  667,  667,  667,  667,  278,  278,  278,  278,
     722,  722,  778,  778,  778,  778,  778,  584,  778,  722,  722,  722,  722,  667,  667,  611,
     556,  556,  556,  556,  556,  556,  889,  500,  556,  556,  556,  556,  278,  278,  278,  278,
     556,  556,  556,  556,  556,  556,  556,  584,  611,  556,  556,  556,  556,  500,  556,  500,
};
// Indexed by the same Windows-1252 codes as the regular table, so one code looks up its bold width
// at the same position.
constexpr std::array<short, 256> LARGURAS_NEGRITO = {
       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
     278,  333,  474,  556,  556,  889,  722,  238,  333,  333,  389,  584,  278,  333,  278,  278,
     556,  556,  556,  556,  556,  556,  556,  556,  556,  556,  333,  333,  584,  584,  584,  611,
     975,  722,  722,  722,  722,  667,  611,  778,  722,  278,  556,  722,  611,  833,  722,  778,
     667,  778,  722,  667,  611,  722,  667,  944,  667,  667,  611,  333,  278,  333,  584,  556,
     333,  556,  611,  556,  611,  556,  333,  611,  611,  278,  278,  556,  278,  889,  611,  611,
     611,  611,  389,  556,  333,  611,  556,  778,  556,  556,  500,  389,  280,  389,  584,  278,
     556,  278,  278,  556,  500, 1000,  556,  556,  333, 1000,  667,  333, 1000,  278,  611,  278,
     278,  278,  278,  500,  500,  350,  556, 1000,  333, 1000,  556,  333,  944,  278,  500,  667,
     278,  333,  556,  556,  556,  556,  280,  556,  333,  737,  370,  556,  584,  278,  737,  333,
     400,  584,  333,  333,  333,  611,  556,  278,  333,  333,  365,  556,  834,  834,  834,  611,
     722,  722,  722,  722,  722,  722, 1000,  722,  667,  667,  667,  667,  278,  278,  278,  278,
     722,  722,  778,  778,  778,  778,  778,  584,  778,  722,  722,  722,  722,  667,  667,  611,
     556,  556,  556,  556,  556,  556,  889,  556,  556,  556,  556,  556,  278,  278,  278,  278,
     611,  611,  611,  611,  611,  611,  611,  584,  611,  611,  611,  611,  611,  556,  611,  556,
};

// Every Fonte value other than Negrito is measured with the regular table.
const std::array<short, 256>& larguras(Fonte fonte) {
    return fonte == Fonte::Negrito ? LARGURAS_NEGRITO : LARGURAS_HELVETICA;
}

} // namespace

// Because the code is an unsigned char, it always falls inside the table's 256 entries.
int largura_codigo(Fonte fonte, unsigned char codigo) {
    return larguras(fonte)[codigo];
}

// The sum stays in integer thousandths in a long and is scaled once, so rounding does not build up
// over many characters. For example, two codes 556 wide each, at 10 points, give 1112 × 10 / 1000
// = 11.12 points. Empty bytes give 0.
double largura_win1252(Fonte fonte, double tamanho, std::string_view bytes) {
    const auto& tabela = larguras(fonte);
    long milesimos = 0;
    for (unsigned char c : bytes)
        milesimos += tabela[c];
    return static_cast<double>(milesimos) * tamanho / 1000.0;
}

// The width is taken from the bytes para_win1252 returns, so it matches whatever that conversion
// makes of each character.
double largura_texto(Fonte fonte, double tamanho, std::string_view utf8) {
    return largura_win1252(fonte, tamanho, para_win1252(utf8));
}

// The result is proportional to the size. For example, Helvetica at 10 points reaches 9.31 points
// above the baseline and 2.25 below, 11.56 in all, and the bold font reaches a little higher.
Extensao extensao_vertical(Fonte fonte, double tamanho) {
    // The fonts' bounding boxes: no glyph, accented capitals included, reaches
    // farther above or below the baseline.
    if (fonte == Fonte::Negrito)
        return {0.962 * tamanho, 0.228 * tamanho};
    return {0.931 * tamanho, 0.225 * tamanho};
}

} // namespace np::documento
