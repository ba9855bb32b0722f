#pragma once

// How much room text takes on the page in the two standard fonts the notes
// use, from the fonts' standard metrics alone: the layout is decided before
// any PDF exists, and the PDF writer sets the text with the same widths.

#include <string_view>

namespace np::documento {

enum class Fonte { Helvetica, Negrito };

// The advance of one Windows-1252 code, in thousandths of the font size.
int largura_codigo(Fonte fonte, unsigned char codigo);

// Width in points of Windows-1252 bytes set at `tamanho` points.
double largura_win1252(Fonte fonte, double tamanho, std::string_view bytes);

// Width in points of UTF-8 text as the page prints it (see para_win1252).
double largura_texto(Fonte fonte, double tamanho, std::string_view utf8);

// How far the font's glyphs can reach above and below the baseline, in points.
struct Extensao {
    double acima;
    double abaixo;
};
Extensao extensao_vertical(Fonte fonte, double tamanho);

} // namespace np::documento
