#pragma once

// A QR code on a page: its modules from libqrencode, and the dark ones as
// filled rectangles, so that it prints sharp at any resolution.

#include "documento/disposicao.h"

#include <string_view>
#include <vector>

namespace np::documento {

// The blank margin, in modules, a reader needs around the code (the
// standard's quiet zone).
inline constexpr int ZONA_DE_SILENCIO = 4;

struct MatrizQr {
    int lado = 0;
    std::vector<bool> escuros; // row by row from the top

    bool escuro(int x, int y) const { return escuros[static_cast<std::size_t>(y * lado + x)]; }
};

// `texto` in byte mode at error correction M, in the smallest version that
// holds it. Throws ErroComposicao when it can't be encoded.
MatrizQr matriz_qr(std::string_view texto);

// A rectangle of dark modules: `x` and `y` (from the top) of its first
// module, and its size, in modules.
struct BlocoQr {
    int x = 0, y = 0, largura = 0, altura = 0;
    bool operator==(const BlocoQr&) const = default;
};

// The dark modules as few rectangles: each run of dark modules in a row, and
// the same run in the rows under it joined to it.
std::vector<BlocoQr> blocos_do_qr(const MatrizQr& matriz);

} // namespace np::documento
