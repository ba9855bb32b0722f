#include "imagens_de_teste.h"

#include <QColor>
#include <QFont>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <random>
#include <stdexcept>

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
    std::mt19937 gerador(7);
    pintor.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        const int x = int(gerador() % unsigned(largura));
        const int y = int(gerador() % unsigned(altura));
        const int r = 30 + int(gerador() % 200u);
        QRadialGradient bola(x, y, r);
        bola.setColorAt(
            0, QColor(int(gerador() % 256u), int(gerador() % 256u), int(gerador() % 256u), 200));
        bola.setColorAt(1, QColor(0, 0, 0, 0));
        pintor.setBrush(bola);
        pintor.setPen(Qt::NoPen);
        pintor.drawEllipse(QPoint(x, y), r, r);
    }
    pintor.end();
    std::normal_distribution<float> ruido(0.0f, 6.0f);
    for (int y = 0; y < altura; ++y) {
        auto* linha = reinterpret_cast<QRgb*>(imagem.scanLine(y));
        for (int x = 0; x < largura; ++x) {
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
    if (!png.write(logotipo(800, 400)) || !jpeg.write(foto(1920, 1080)))
        throw std::runtime_error("não foi possível gravar as imagens de teste");
    return caminhos;
}

} // namespace np::bench
