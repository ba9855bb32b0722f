#pragma once

// A QR code on a page: its modules from libqrencode, and the dark ones as
// filled rectangles, so that it prints sharp at any resolution.

#include "document/disposicao.h"

#include <string_view>
#include <vector>

namespace np::documento {

// Modules on each side of the code, and the blank margin a reader needs
// around it (the standard's quiet zone).
inline constexpr int ZONA_DE_SILENCIO = 4;

struct MatrizQr {
    int lado = 0;
    std::vector<bool> escuros; // row by row from the top

    bool escuro(int x, int y) const { return escuros[static_cast<std::size_t>(y * lado + x)]; }
};

// `texto` in byte mode at error correction M, in the smallest version that
// holds it. Throws ErroComposicao when it can't be encoded.
MatrizQr matriz_qr(std::string_view texto);

// The dark modules inside `caixa` (the code with its quiet zone, square): a
// run of dark modules in a row is one rectangle.
std::vector<Retangulo> retangulos_do_qr(const MatrizQr& matriz, const Retangulo& caixa);

// Fills the code's dark modules in black, as one path, on `pagina` (a
// libharu HPDF_Page, kept out of this header).
void desenhar_qr(void* pagina, const MatrizQr& matriz, const Retangulo& caixa);

} // namespace np::documento
