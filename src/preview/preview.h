#pragma once

#include <QImage>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QWidget;

namespace np::preview {

struct ErroPreview : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// 8-bit RGB, three bytes a pixel, rows from the top with nothing between them.
struct Raster {
    int largura = 0;
    int altura = 0;
    std::vector<std::uint8_t> amostras;
};

// The scale the pane's picture is rendered at before it is shrunk to fit:
// pixels per PDF point.
constexpr float ZOOM_PREVIEW = 1.5f;

// Renders page 0 of the PDF at `zoom` in both directions. Throws ErroPreview.
Raster renderizar_primeira_pagina(const std::string& caminho_pdf, float zoom = ZOOM_PREVIEW);

// Renders page `indice` (from 0); nullopt when the PDF has no such page.
// Throws ErroPreview. Like the preview, called from the UI thread only.
std::optional<Raster> renderizar_pagina(const std::string& caminho_pdf, int indice, float zoom);

// The same into `raster`, whose memory is used again when it is large enough;
// false when the PDF has no such page. On a failure `raster` holds no page.
bool renderizar_pagina_em(const std::string& caminho_pdf, int indice, float zoom, Raster& raster);

// Lanczos-3 shrink to the largest size within the box with the aspect ratio
// kept; a raster that already fits comes back unchanged (never enlarged).
Raster reduzir_para_caber(const Raster& origem, int largura_max, int altura_max);

// The same shrink written straight into a QImage in the 32-bit format that
// QPixmap keeps (Format_RGB32), so that the picture for the pane needs neither a
// further copy nor a conversion; a raster that already fits is only converted.
QImage reduzir_para_qimage(const Raster& origem, int largura_max, int altura_max);

// The same into `destino`, whose memory is used again when nothing else shares
// it (no pixmap made from it is alive) and it has the size and format needed.
void reduzir_para_qimage(const Raster& origem, int largura_max, int altura_max, QImage& destino);

// Deep copy into a QImage (Format_RGB888).
QImage para_qimage(const Raster& raster);

// Renders the PDF, shrinks it to 800 x 1000 and puts it in `painel` as its one
// label, replacing the previous one only once the new picture is ready. Any
// failure leaves the pane as it was and returns false; nothing is reported.
bool mostrar_no_painel(QWidget* painel, const std::string& caminho_pdf);

} // namespace np::preview
