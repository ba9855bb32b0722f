#include "documento/qr.h"

#include "documento/erro.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace np::documento {

MatrizQr matriz_qr(std::string_view texto) {
    const std::string copia(texto);
    // Byte mode: the payload is ASCII, case matters, and a reader gives the
    // bytes back exactly as they went in.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> codigo(
        QRcode_encodeString8bit(copia.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!codigo || codigo->width <= 0)
        throw ErroComposicao("não foi possível montar o QR Code do Pix");
    MatrizQr matriz;
    matriz.lado = codigo->width;
    const auto n =
        static_cast<std::size_t>(codigo->width) * static_cast<std::size_t>(codigo->width);
    matriz.escuros.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        matriz.escuros[i] = (codigo->data[i] & 1) != 0;
    return matriz;
}

std::vector<BlocoQr> blocos_do_qr(const MatrizQr& matriz) {
    std::vector<BlocoQr> blocos;
    // The block the row above left open at each first column, if any; a run
    // continues it when it also ends where the block does.
    std::vector<int> aberto(static_cast<std::size_t>(matriz.lado), -1);
    std::vector<int> desta_linha(aberto.size(), -1);
    for (int y = 0; y < matriz.lado; ++y) {
        std::fill(desta_linha.begin(), desta_linha.end(), -1);
        for (int x = 0; x < matriz.lado;) {
            if (!matriz.escuro(x, y)) {
                ++x;
                continue;
            }
            int fim = x;
            while (fim < matriz.lado && matriz.escuro(fim, y))
                ++fim;
            const int acima = aberto[static_cast<std::size_t>(x)];
            if (acima >= 0 && blocos[static_cast<std::size_t>(acima)].largura == fim - x) {
                ++blocos[static_cast<std::size_t>(acima)].altura;
                desta_linha[static_cast<std::size_t>(x)] = acima;
            } else {
                desta_linha[static_cast<std::size_t>(x)] = static_cast<int>(blocos.size());
                blocos.push_back({x, y, fim - x, 1});
            }
            x = fim;
        }
        std::swap(aberto, desta_linha);
    }
    return blocos;
}

} // namespace np::documento
