#include "app/painel_preview.h"

#include <QColor>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>

namespace np {

namespace {

constexpr int LARGURA_PREVIEW = 800;
constexpr int ALTURA_PREVIEW = 1000;
const char* const COR_FUNDO = "#404040";

} // namespace

PainelPreview::PainelPreview(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("painel_preview"));
    setAutoFillBackground(true);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, QColor(COR_FUNDO));
    setPalette(paleta);
    auto* disposicao = new QVBoxLayout(this);
    disposicao->setContentsMargins(0, 0, 0, 0);
    disposicao->setSpacing(0);
}

void PainelPreview::substituir_conteudo(const QPixmap& figura) {
    for (QWidget* filho : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete filho;

    auto* rotulo = new QLabel(this);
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
    layout()->addWidget(rotulo);
    rotulo->show();
}

bool PainelPreview::mostrar(const std::string& caminho_pdf) {
    try {
        // Everything that can fail on a bad file happens before the pane is
        // touched, so that a failure leaves the previous picture in place.
        if (!motor_.renderizar_pagina_em(caminho_pdf, 0, preview::ZOOM_PREVIEW, pagina_))
            return false;
        QImage& imagem = imagens_[proxima_];
        motor_.reduzir_para_qimage(pagina_, LARGURA_PREVIEW, ALTURA_PREVIEW, imagem);
        // The shrink writes the pixmap's own format, so the pixmap shares the
        // image's memory as it is, without a copy.
        const QPixmap figura = QPixmap::fromImage(QImage(imagem));
        if (figura.isNull())
            return false;
        substituir_conteudo(figura);
        proxima_ = 1 - proxima_;
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace np
