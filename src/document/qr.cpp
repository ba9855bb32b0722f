/*
 * Encodes a text as a QR matrix with libqrencode, turns each row's runs of dark modules into
 * rectangles inside a square box that includes the quiet zone, and fills them on a libharu page.
 * desenhar_qr draws what retangulos_do_qr lays out from a matrix_qr result.
 */
#include "document/qr.h"

#include "document/erro.h"

#include <hpdf.h>
#include <qrencode.h>

#include <memory>
#include <string>

namespace np::documento {

MatrizQr matriz_qr(std::string_view texto) {
    const std::string copia(texto);
    // Byte mode: the payload is ASCII, case matters, and a reader gives the
    // bytes back exactly as they went in.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> codigo(
        QRcode_encodeString8bit(copia.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    // A null code means libqrencode could not encode the text; a positive width is needed before
    // sizing the matrix.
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

std::vector<Retangulo> retangulos_do_qr(const MatrizQr& matriz, const Retangulo& caixa) {
    std::vector<Retangulo> retangulos;
    if (matriz.lado <= 0)
        return retangulos;
    // Example: a 25-module code in a 165-point box gives 165 / (25 + 8) = 5 points per module.
    const double modulo = caixa.largura() / (matriz.lado + 2 * ZONA_DE_SILENCIO);
    for (int y = 0; y < matriz.lado; ++y) {
        // PDF y grows upward, so rows are measured down from the box's top edge.
        const double topo = caixa.y1 - (ZONA_DE_SILENCIO + y) * modulo;
        for (int x = 0; x < matriz.lado;) {
            if (!matriz.escuro(x, y)) {
                ++x;
                continue;
            }
            int fim = x;
            while (fim < matriz.lado && matriz.escuro(fim, y))
                ++fim;
            retangulos.push_back({caixa.x0 + (ZONA_DE_SILENCIO + x) * modulo, topo - modulo,
                                  caixa.x0 + (ZONA_DE_SILENCIO + fim) * modulo, topo});
            // The scan resumes at fim, which is either a light module or the row's end.
            x = fim;
        }
    }
    return retangulos;
}

void desenhar_qr(void* pagina_haru, const MatrizQr& matriz, const Retangulo& caixa) {
    const auto pagina = static_cast<HPDF_Page>(pagina_haru);
    // One path filled once: the rectangles of neighbouring rows meet without
    // the hairline a renderer's smoothing leaves between separate fills.
    HPDF_Page_GSave(pagina);
    // GSave and GRestore keep the black fill from reaching later drawing on the page.
    HPDF_Page_SetRGBFill(pagina, 0, 0, 0);
    for (const Retangulo& r : retangulos_do_qr(matriz, caixa))
        HPDF_Page_Rectangle(pagina, static_cast<HPDF_REAL>(r.x0), static_cast<HPDF_REAL>(r.y0),
                            static_cast<HPDF_REAL>(r.largura()),
                            static_cast<HPDF_REAL>(r.altura()));
    HPDF_Page_Fill(pagina);
    HPDF_Page_GRestore(pagina);
}

} // namespace np::documento
