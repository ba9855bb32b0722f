#include "app/painel_preview.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScrollArea>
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
    rolagem_ = new QScrollArea(this);
    rolagem_->setObjectName(QStringLiteral("rolagem_preview"));
    rolagem_->setFrameShape(QFrame::NoFrame);
    rolagem_->setFocusPolicy(Qt::NoFocus);
    // The note fills the upper half of the sheet: a pane shorter than the
    // picture shows its top, and the rest is a scroll away.
    rolagem_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rolagem_->setWidgetResizable(false);
    rolagem_->viewport()->setBackgroundRole(QPalette::Window);
    rolagem_->viewport()->setAutoFillBackground(true);
    // Whatever the picture's size, the pane never asks the window for more room.
    rolagem_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    rolagem_->setMinimumSize(0, 0);
    // No picture yet: the dark background alone, not a pair of idle bars.
    rolagem_->hide();
    disposicao->addWidget(rolagem_);
}

void PainelPreview::substituir_conteudo(const QPixmap& figura) {
    if (!rotulo_) {
        auto* rotulo = new QLabel;
        rotulo->setObjectName(QStringLiteral("pagina_preview"));
        rolagem_->setWidget(rotulo);
        rotulo_ = rotulo;
        rolagem_->show();
    }
    rotulo_->setPixmap(figura);
    rotulo_->resize(figura.size());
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
