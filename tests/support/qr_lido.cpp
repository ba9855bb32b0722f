/*
 * Renders one page of a PDF, saves it as a PNG in the given folder, and returns the payloads
 * zbarimg reads from it. Each non-empty output line counts as one code, and the list is sorted.
 */
#include "support/qr_lido.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace np::teste {

std::vector<std::string> codigos_qr(LeitorPdf& leitor, const std::filesystem::path& pdf,
                                    const std::filesystem::path& pasta, int pagina) {
    // PDF points are 1/72 inch, so a zoom of 300/72 renders the page at 300 dpi.
    const auto raster = leitor.renderizar(pdf, 300.0f / 72.0f, pagina);
    // The image wraps the raster's bytes without copying, with a row stride of three bytes per
    // pixel; the raster lives until the function returns.
    const QImage imagem(raster.rgb.data(), raster.largura, raster.altura, raster.largura * 3,
                        QImage::Format_RGB888);
    const std::filesystem::path png = pasta / "pagina_qr.png";
    EXPECT_TRUE(imagem.save(QString::fromStdString(png.string())));

    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty()) {
        ADD_FAILURE() << "zbarimg não encontrado (pacote zbar-tools)";
        return {};
    }
    QProcess processo;
    // Turns every symbology off and then QR codes back on, and asks for raw payloads with no extra
    // messages.
    processo.start(zbarimg,
                   {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                    QStringLiteral("-Sqrcode.enable"), QString::fromStdString(png.string())});
    EXPECT_TRUE(processo.waitForFinished(60'000));
    std::vector<std::string> codigos;
    std::istringstream linhas(processo.readAllStandardOutput().toStdString());
    for (std::string linha; std::getline(linhas, linha);)
        if (!linha.empty())
            codigos.push_back(linha);
    // Sorted so that comparisons do not depend on the order in which the decoder finds codes.
    std::sort(codigos.begin(), codigos.end());
    return codigos;
}

} // namespace np::teste
