#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

// What rendering and shrinking keep from one call to the next: MuPDF's
// context (made on first use) and the resampling weights of the sizes in use.
// Whoever draws pages again and again holds one (the preview pane does), so
// that nothing of it is program-wide state. Used by one thread at a time.
class Motor {
  public:
    Motor();
    ~Motor();
    Motor(const Motor&) = delete;
    Motor& operator=(const Motor&) = delete;

    // As the free functions of the same names below.
    Raster renderizar_primeira_pagina(const std::string& caminho_pdf, float zoom = ZOOM_PREVIEW);
    std::optional<Raster> renderizar_pagina(const std::string& caminho_pdf, int indice, float zoom);
    bool renderizar_pagina_em(const std::string& caminho_pdf, int indice, float zoom,
                              Raster& raster);
    Raster reduzir_para_caber(const Raster& origem, int largura_max, int altura_max);
    QImage reduzir_para_qimage(const Raster& origem, int largura_max, int altura_max);
    void reduzir_para_qimage(const Raster& origem, int largura_max, int altura_max,
                             QImage& destino);

    class Mupdf;
    class Pesos;

  private:
    std::unique_ptr<Mupdf> mupdf_;
    std::unique_ptr<Pesos> pesos_;
};

// The free functions below each use a Motor of their own, for a single call.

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

} // namespace np::preview
