#pragma once

// The pictures the benchmarks put on their notes: a transparent PNG logo and
// a photo JPEG watermark of the sizes people pick, made here so that no
// picture file is shipped. Drawing the logo's lettering needs a
// QGuiApplication.

#include <QImage>

#include <filesystem>

namespace np::bench {

// A photo-like picture: smooth gradients, soft shapes and sensor-like noise,
// so that its JPEG has the size of a real photo's rather than of a flat area.
QImage foto(int largura, int altura);

// A logo: a shaded badge and lettering on a transparent background, with soft
// edges (partial alpha) where the antialiasing falls.
QImage logotipo(int largura, int altura);

struct ImagensDeTeste {
    std::filesystem::path logo;  // logo.png, 800 x 400
    std::filesystem::path marca; // marca.jpg, 1920 x 1080, quality 90
};

// Large photos as cameras and scanners make them, of a photo-like picture.
struct FotosGrandes {
    std::filesystem::path jpeg;        // 8000 x 6000, quality 90
    std::filesystem::path jpeg_girada; // 8000 x 6000 stored, EXIF: a quarter turn
    std::filesystem::path jpeg_cmyk;   // 8000 x 6000, CMYK stored inverted, as Adobe's
    std::filesystem::path png;         // 7000 x 5000
};

// Writes them into `pasta`, unless they are there already. Throws
// std::runtime_error when they can't be written.
FotosGrandes gravar_fotos_grandes(const std::filesystem::path& pasta);

// Writes both into `pasta`. Throws std::runtime_error when they can't be written.
ImagensDeTeste gravar_imagens_de_teste(const std::filesystem::path& pasta);

} // namespace np::bench
