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

// Writes both into `pasta`. Throws std::runtime_error when they can't be written.
ImagensDeTeste gravar_imagens_de_teste(const std::filesystem::path& pasta);

} // namespace np::bench
