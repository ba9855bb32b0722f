#include "documento/qr.h"

#include "documento/erro.h"

#include <hpdf.h>
#include <qrencode.h>

#include <algorithm>
#include <charconv>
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

void desenhar_qr(void* pagina_haru, const MatrizQr& matriz, const Retangulo& caixa) {
    const auto pagina = static_cast<HPDF_Page>(pagina_haru);
    const std::vector<BlocoQr> blocos = blocos_do_qr(matriz);
    if (blocos.empty())
        return;
    // In module units, from the code's top left corner and downwards: the
    // path is small integers, a few bytes a rectangle. One path filled once:
    // neighbouring rectangles meet without the hairline a renderer's smoothing
    // leaves between separate fills.
    const double modulo = caixa.largura() / (matriz.lado + 2 * ZONA_DE_SILENCIO);
    HPDF_Page_GSave(pagina);
    HPDF_Page_Concat(pagina, static_cast<HPDF_REAL>(modulo), 0, 0, static_cast<HPDF_REAL>(-modulo),
                     static_cast<HPDF_REAL>(caixa.x0 + ZONA_DE_SILENCIO * modulo),
                     static_cast<HPDF_REAL>(caixa.y1 - ZONA_DE_SILENCIO * modulo));
    HPDF_Page_SetRGBFill(pagina, 0, 0, 0);
#ifndef HPDF_SHARED
    // libharu writes each number of a rectangle through its general real
    // formatting: for the thousands of codes of a batch that was most of the
    // time of composing it. The same operators are written here at once;
    // libharu's own state is left as it was, outside any path.
    std::string caminho;
    caminho.reserve(blocos.size() * 16 + 4);
    char numero[16];
    for (const BlocoQr& b : blocos) {
        for (int valor : {b.x, b.y, b.largura, b.altura}) {
            const auto fim = std::to_chars(numero, numero + sizeof numero, valor).ptr;
            caminho.append(numero, fim);
            caminho += ' ';
        }
        caminho += "re\n";
    }
    caminho += "f\n";
    auto* atributos = static_cast<HPDF_PageAttr>(pagina->attr);
    HPDF_Stream_WriteStr(atributos->stream, caminho.c_str());
#else
    for (const BlocoQr& b : blocos)
        HPDF_Page_Rectangle(pagina, static_cast<HPDF_REAL>(b.x), static_cast<HPDF_REAL>(b.y),
                            static_cast<HPDF_REAL>(b.largura), static_cast<HPDF_REAL>(b.altura));
    HPDF_Page_Fill(pagina);
#endif
    HPDF_Page_GRestore(pagina);
}

} // namespace np::documento
