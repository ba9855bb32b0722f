/*
 * Draws the benchmarks' test pictures with Qt and writes them to disk. `foto` and `logotipo` build
 * images in memory; `gravar_imagens_de_teste` writes a small logo PNG and watermark JPEG through
 * QImageWriter. `gravar_fotos_grandes` writes camera-sized photos, using the local `gravar_jpeg`
 * for the rotated and CMYK variants. Each generator has a fixed seed, so every call yields the
 * same pixels and thus files of stable size.
 */
#include "imagens_de_teste.h"

#include <QColor>
#include <QFont>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace np::bench {

QImage foto(int largura, int altura) {
    QImage imagem(largura, altura, QImage::Format_RGB32);
    QPainter pintor(&imagem);
    QLinearGradient ceu(0, 0, 0, altura);
    ceu.setColorAt(0, QColor(70, 130, 200));
    ceu.setColorAt(0.55, QColor(200, 220, 235));
    ceu.setColorAt(0.56, QColor(90, 120, 60));
    ceu.setColorAt(1, QColor(40, 70, 30));
    pintor.fillRect(imagem.rect(), ceu);
    // Seed 7 makes the shapes and the later noise repeat exactly, because both draw from this one
    // generator in order.
    std::mt19937 gerador(7);
    pintor.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        const int x = int(gerador() % unsigned(largura));
        const int y = int(gerador() % unsigned(altura));
        // Radius runs from 30 to 229 pixels.
        const int r = 30 + int(gerador() % 200u);
        QRadialGradient bola(x, y, r);
        bola.setColorAt(
            0, QColor(int(gerador() % 256u), int(gerador() % 256u), int(gerador() % 256u), 200));
        bola.setColorAt(1, QColor(0, 0, 0, 0));
        pintor.setBrush(bola);
        pintor.setPen(Qt::NoPen);
        pintor.drawEllipse(QPoint(x, y), r, r);
    }
    // The painter must be finished before the pixels are rewritten directly through scanLine
    // below.
    pintor.end();
    std::normal_distribution<float> ruido(0.0f, 6.0f);
    for (int y = 0; y < altura; ++y) {
        auto* linha = reinterpret_cast<QRgb*>(imagem.scanLine(y));
        for (int x = 0; x < largura; ++x) {
            // Each channel gets independent Gaussian noise with standard deviation 6, clamped to
            // 0..255; this keeps the JPEG from compressing like a flat area.
            auto canal = [&](int v) { return std::clamp(int(float(v) + ruido(gerador)), 0, 255); };
            linha[x] = qRgb(canal(qRed(linha[x])), canal(qGreen(linha[x])), canal(qBlue(linha[x])));
        }
    }
    return imagem;
}

QImage logotipo(int largura, int altura) {
    QImage imagem(largura, altura, QImage::Format_ARGB32);
    imagem.fill(Qt::transparent);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tinta(0, 0, largura, altura);
    tinta.setColorAt(0, QColor(0, 90, 170));
    tinta.setColorAt(1, QColor(0, 170, 120));
    pintor.setBrush(tinta);
    pintor.setPen(QPen(QColor(20, 40, 80), 6));
    // For 800 x 400 the badge is a 380-pixel circle at (10, 10); the bar to its right is 390 x 200
    // at (400, 100), and the text is 80 pixels high.
    pintor.drawEllipse(QRectF(10, 10, altura - 20, altura - 20));
    pintor.drawRoundedRect(QRectF(altura, altura * 0.25, largura - altura - 10, altura * 0.5), 40,
                           40);
    QFont fonte;
    fonte.setPixelSize(altura / 5);
    fonte.setBold(true);
    pintor.setFont(fonte);
    pintor.setPen(Qt::white);
    pintor.drawText(QRectF(altura, altura * 0.25, largura - altura - 10, altura * 0.5),
                    Qt::AlignCenter, QStringLiteral("LOJA MODELO"));
    return imagem;
}

ImagensDeTeste gravar_imagens_de_teste(const std::filesystem::path& pasta) {
    ImagensDeTeste caminhos{pasta / "logo.png", pasta / "marca.jpg"};
    QImageWriter png(QString::fromStdString(caminhos.logo.string()), "png");
    QImageWriter jpeg(QString::fromStdString(caminhos.marca.string()), "jpeg");
    jpeg.setQuality(90);
    // The `||` short-circuits: if the PNG fails, the JPEG is not attempted.
    if (!png.write(logotipo(800, 400)) || !jpeg.write(foto(1920, 1080)))
        throw std::runtime_error("não foi possível gravar as imagens de teste");
    return caminhos;
}

namespace {

// Through libjpeg, which Qt's writer is not: an EXIF orientation and CMYK.
// `orientacao`: 1 for none.
void gravar_jpeg(const std::filesystem::path& arquivo, const QImage& imagem, unsigned orientacao,
                 bool cmyk) {
    std::FILE* saida = std::fopen(arquivo.c_str(), "wb");
    if (!saida)
        throw std::runtime_error("não foi possível gravar " + arquivo.string());
    // Zero-initialised so that libjpeg starts from empty structures; the error manager must be
    // attached before jpeg_create_compress.
    jpeg_compress_struct info{};
    jpeg_error_mgr erros{};
    info.err = jpeg_std_error(&erros);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, saida);
    info.image_width = static_cast<JDIMENSION>(imagem.width());
    info.image_height = static_cast<JDIMENSION>(imagem.height());
    info.input_components = cmyk ? 4 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Orientation 1 writes no APP1 marker; the marker must come after jpeg_start_compress and
    // before the first scanline.
    if (orientacao != 1) {
        // A big-endian TIFF header and one entry: Orientation, SHORT.
        std::string exif("Exif\0\0MM\0\x2A\0\0\0\x08"
                         "\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0"
                         "\0\0\0\0",
                         32);
        exif[23] = static_cast<char>(orientacao);
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                          static_cast<unsigned>(exif.size()));
    }
    // One row buffer, reused for every line: width times 3 or 4 samples.
    std::vector<JSAMPLE> linha(static_cast<std::size_t>(imagem.width()) * info.input_components);
    for (int y = 0; y < imagem.height(); ++y) {
        const auto* origem = reinterpret_cast<const QRgb*>(imagem.constScanLine(y));
        JSAMPLE* p = linha.data();
        for (int x = 0; x < imagem.width(); ++x) {
            const int r = qRed(origem[x]), g = qGreen(origem[x]), b = qBlue(origem[x]);
            if (cmyk) { // inverted: 255 is no ink
                // Example: r=200, g=100, b=50 gives k=200 and samples 255, 127, 63, 200; black
                // (k=0) writes zeros, which in this inverted form is full ink.
                const int k = std::max({r, g, b});
                *p++ = static_cast<JSAMPLE>(k ? r * 255 / k : 0);
                *p++ = static_cast<JSAMPLE>(k ? g * 255 / k : 0);
                *p++ = static_cast<JSAMPLE>(k ? b * 255 / k : 0);
                *p++ = static_cast<JSAMPLE>(k);
            } else {
                *p++ = static_cast<JSAMPLE>(r);
                *p++ = static_cast<JSAMPLE>(g);
                *p++ = static_cast<JSAMPLE>(b);
            }
        }
        JSAMPROW linhas[] = {linha.data()};
        jpeg_write_scanlines(&info, linhas, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // fclose is checked because buffered bytes may only fail to reach the file here.
    if (std::fclose(saida) != 0)
        throw std::runtime_error("não foi possível gravar " + arquivo.string());
}

} // namespace

FotosGrandes gravar_fotos_grandes(const std::filesystem::path& pasta) {
    FotosGrandes caminhos{pasta / "foto.jpg", pasta / "foto_girada.jpg", pasta / "foto_cmyk.jpg",
                          pasta / "foto.png"};
    // Only the PNG is checked because it is written last; a run that stopped earlier writes all
    // four again.
    if (std::filesystem::exists(caminhos.png))
        return caminhos;
    {
        const QImage grande = foto(8000, 6000);
        gravar_jpeg(caminhos.jpeg, grande, 1, false);
        gravar_jpeg(caminhos.jpeg_girada, grande, 6, false);
        gravar_jpeg(caminhos.jpeg_cmyk, grande, 1, true);
    }
    QImageWriter png(QString::fromStdString(caminhos.png.string()), "png");
    // Level 1 keeps PNG compression fast for so large a picture.
    png.setCompression(1);
    if (!png.write(foto(7000, 5000)))
        throw std::runtime_error("não foi possível gravar " + caminhos.png.string());
    return caminhos;
}

} // namespace np::bench
