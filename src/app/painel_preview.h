#pragma once

#include "preview/preview.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <string>

class QLabel;
class QScrollArea;

namespace np {

// The right half of the window: the note's page, rendered and shrunk to
// 800 x 1000, shown from its top (where the note is) and centred sideways on
// dark grey; a pane smaller than the picture scrolls. It keeps what one refresh uses again for
// the next: the renderer, the page rendered at full size and the two pictures
// the pane alternates between (the one on screen stays untouched while the
// next is drawn). Picture-sized memory taken anew at every refresh costs the
// kernel a fault and a zeroed page for every 4 KiB of it.
class PainelPreview : public QWidget {
  public:
    explicit PainelPreview(QWidget* pai = nullptr);

    // Renders the PDF's first page and shows it as the pane's one label,
    // replacing the previous one only once the new picture is ready. Any
    // failure leaves the pane as it was and returns false; nothing is reported.
    bool mostrar(const std::string& caminho_pdf);

  private:
    void substituir_conteudo(const QPixmap& figura);

    QScrollArea* rolagem_ = nullptr;
    // The one label, made with the first picture: later refreshes replace its
    // picture, so the pane keeps where it was scrolled to.
    QPointer<QLabel> rotulo_;

    preview::Motor motor_;
    preview::Raster pagina_;
    QImage imagens_[2];
    int proxima_ = 0;
};

} // namespace np
