#include "preview/preview.h"

#include <QColor>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>
#include <utility>

namespace np::preview {

namespace {

constexpr int LARGURA_PREVIEW = 800;
constexpr int ALTURA_PREVIEW = 1000;
const char* const COR_FUNDO = "#404040";

QLayout* layout_do_painel(QWidget* painel) {
    QLayout* layout = painel->layout();
    if (layout == nullptr)
        layout = new QVBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

void substituir_conteudo(QWidget* painel, const QPixmap& figura) {
    for (QWidget* filho : painel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete filho;

    auto* rotulo = new QLabel(painel);
    QPalette paleta = rotulo->palette();
    paleta.setColor(QPalette::Window, QColor(COR_FUNDO));
    rotulo->setPalette(paleta);
    rotulo->setAutoFillBackground(true);
    rotulo->setAlignment(Qt::AlignCenter);
    // The picture keeps its size whatever the pane's: a smaller pane shows its
    // middle, and the label never asks the window for more room.
    rotulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    rotulo->setMinimumSize(0, 0);
    rotulo->setPixmap(figura);
    layout_do_painel(painel)->addWidget(rotulo);
    rotulo->show();
}

// What one pane's refreshes use again: the page rendered at full size and the
// two pictures the pane alternates between (the one on screen stays untouched
// while the next is drawn). Picture-sized memory taken anew at every refresh
// costs the kernel a fault and a zeroed page for every 4 KiB of it. A child of
// the pane, so it goes with it; the pane's widgets are replaced, not it.
class Reserva : public QObject {
  public:
    explicit Reserva(QWidget* painel) : QObject(painel) {}
    Raster pagina;
    QImage imagens[2];
    int proxima = 0;

    static Reserva& do_painel(QWidget* painel) {
        auto* reserva = painel->findChild<Reserva*>(QString(), Qt::FindDirectChildrenOnly);
        return reserva != nullptr ? *reserva : *new Reserva(painel);
    }
};

} // namespace

QImage para_qimage(const Raster& raster) {
    if (raster.largura <= 0 || raster.altura <= 0 ||
        raster.amostras.size() != std::size_t(raster.largura) * std::size_t(raster.altura) * 3)
        throw ErroPreview("imagem inconsistente");
    QImage imagem(raster.largura, raster.altura, QImage::Format_RGB888);
    if (imagem.isNull())
        throw ErroPreview("sem memória para a imagem");
    // QImage pads every row to four bytes, so the rows go one by one.
    const std::size_t bytes_linha = std::size_t(raster.largura) * 3;
    for (int y = 0; y < raster.altura; ++y)
        std::memcpy(imagem.scanLine(y), raster.amostras.data() + bytes_linha * std::size_t(y),
                    bytes_linha);
    return imagem;
}

bool mostrar_no_painel(QWidget* painel, const std::string& caminho_pdf) {
    if (painel == nullptr)
        return false;
    try {
        // Everything that can fail on a bad file happens before the pane is
        // touched, so that a failure leaves the previous picture in place.
        Reserva& reserva = Reserva::do_painel(painel);
        if (!renderizar_pagina_em(caminho_pdf, 0, ZOOM_PREVIEW, reserva.pagina))
            return false;
        QImage& imagem = reserva.imagens[reserva.proxima];
        reduzir_para_qimage(reserva.pagina, LARGURA_PREVIEW, ALTURA_PREVIEW, imagem);
        // The shrink writes the pixmap's own format, so the pixmap shares the
        // image's memory as it is, without a copy.
        const QPixmap figura = QPixmap::fromImage(QImage(imagem));
        if (figura.isNull())
            return false;
        substituir_conteudo(painel, figura);
        reserva.proxima = 1 - reserva.proxima;
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace np::preview
