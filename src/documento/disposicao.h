#pragma once

// Where everything on a note's page stands, decided before anything is drawn:
// from the note's values, the standard fonts' metrics and the logo's size, the
// placed texts, lines, frame and logo. Drawing only follows it, so what the
// page promises (nothing printed over anything, everything inside the frame,
// the frame inside its half of the sheet) is checked here, without a PDF.
//
// Values that fit the places the page has always had give exactly that page.
// Longer ones wrap inside their column, and what comes under them moves down
// with the frame; past half a sheet the body steps down in size, and a note
// that still can't fit is refused, naming the value to shorten.

#include "documento/erro.h"
#include "documento/imagens.h"
#include "documento/metricas.h"
#include "regras/nota.h"

#include <QSize>

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace np::documento {

inline constexpr double PONTOS_POR_CM = 72.0 / 2.54;

// A rectangle in PDF points, y growing upwards.
struct Retangulo {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    double largura() const { return x1 - x0; }
    double altura() const { return y1 - y0; }
    // Whether the two share more than an edge.
    bool cruza(const Retangulo& outro) const {
        return x0 < outro.x1 && outro.x0 < x1 && y0 < outro.y1 && outro.y0 < y1;
    }
    bool contem(const Retangulo& outro) const {
        return outro.x0 >= x0 && outro.x1 <= x1 && outro.y0 >= y0 && outro.y1 <= y1;
    }
};

// A string set on one baseline.
struct TextoPosto {
    std::string texto; // UTF-8, as it prints
    Fonte fonte = Fonte::Helvetica;
    double tamanho = 12;
    double x = 0;       // where the baseline starts
    double y = 0;       // the baseline
    double largura = 0; // its advance, trailing blanks included
    // The lines of a sentence (the body, a receipt's) are one text block:
    // this is the line's place in it (0 for its first), -1 for a string set
    // on its own. Each line stands `entrelinha` points under the one before.
    int linha_de_bloco = -1;
    double entrelinha = 0;

    // The room its glyphs can take.
    Retangulo caixa() const;
};

// A straight stroke at the frame's line width.
struct TracoPosto {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

using Elemento = std::variant<TextoPosto, TracoPosto>;

// What a paper made from a note is. The original is the title itself and
// there is one per debt; a paper made again from the register is a copy,
// which can never pass for it: it says so in large dark letters under the
// title, has no line to sign on and no Pix code, and tells when it was made
// and when the original went out. The copy of a paid or cancelled note also
// carries the word that says so across it.
enum class Carimbo { Nenhum, Paga, Cancelada };
struct Papel {
    bool copia = false;
    Carimbo carimbo = Carimbo::Nenhum;
    // A copy's last line: "Cópia do registro, emitida em DD/MM/AAAA às
    // HH:MM; original emitido em DD/MM/AAAA" (none when empty).
    std::string sobre_a_copia;
};

// The words a copy carries under the title.
inline constexpr const char* MARCA_DE_COPIA = "CÓPIA — SEM VALOR COMO TÍTULO";

// "PAGA" or "CANCELADA" set diagonally across the frame, in capitals (no
// accents, no descenders: the word's glyphs stand between the baseline and
// the capitals' height).
struct CarimboPosto {
    std::string texto;
    double tamanho = 0;
    double x = 0, y = 0; // where the baseline starts
    double angulo = 0;   // radians, counter-clockwise from the baseline of the page
    double largura = 0;  // its advance
    double altura = 0;   // the capitals' height

    // The corners of the word's box on the page.
    std::array<std::array<double, 2>, 4> cantos() const;
};

struct DisposicaoNota {
    Retangulo moldura;
    // Where the logo's picture goes; none without a logo.
    std::optional<Retangulo> logo;
    // The Pix QR code with its quiet zone, square, right of the body; none
    // for a note without a Pix code. Its caption is among the texts.
    std::optional<Retangulo> qr;
    // After the pictures and the frame, in the order they are drawn.
    std::vector<Elemento> elementos;
    // The body's font size: 12, or less for a note that would not fit.
    double tamanho_corpo = 12;
    // Over the copy of a paid or cancelled note; drawn under its texts.
    std::optional<CarimboPosto> carimbo;

    std::vector<TextoPosto> textos() const;
};

struct ParametrosDisposicao {
    // How far below its place on a page of its own the note is drawn.
    double deslocamento = 0;
    // The logo's size in pixels, upright; empty for a note without one.
    QSize logo;
    // The original unless told otherwise.
    Papel papel;
};

// A note whose values can't fit half a sheet at any allowed size. Nothing is
// drawn; `campo` is the label of the value to shorten.
class ErroNaoCabe : public ErroComposicao {
  public:
    explicit ErroNaoCabe(std::string campo);
    const std::string& campo() const { return campo_; }

  private:
    std::string campo_;
};

// The side of a note's Pix QR code, quiet zone included.
inline constexpr double LADO_QR = 3.2 * PONTOS_POR_CM;

// Throws ErroNaoCabe.
DisposicaoNota dispor_nota(const Nota& nota, const ParametrosDisposicao& parametros = {});

// The part of the logo's box its picture is fitted into, for a note drawn
// `deslocamento` below its own page: the whole box, unless the picture placed
// there would lie under the title; then the larger of the parts the title does
// not cross (its left, or above it).
Caixa regiao_do_logo(QSize tamanho, double deslocamento);

// The half of the sheet a note drawn `deslocamento` below its own page lives
// in, so that two can share a sheet and be cut apart.
Retangulo meia_folha(double deslocamento);

} // namespace np::documento
