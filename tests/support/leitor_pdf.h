#pragma once

// Reading a written PDF back with MuPDF: the strings with their fonts and
// places, the strokes, the pictures, and rendered pixels, page by page.

#include <mupdf/fitz.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace np::teste {

// Reading the page back with MuPDF. Coordinates are in points with MuPDF's y
// axis pointing down from the top of the page.

struct Trecho {
    std::string texto; // UTF-8
    std::string fonte;
    float tamanho = 0;
    float x = 0;   // origin of the first glyph
    float fim = 0; // origin of the last glyph plus its advance
    float y = 0;   // baseline, from the top
};

struct Traco {
    float largura = 0;
    std::vector<fz_point> pontos;
    std::vector<float> cor;       // the stroke colour's components in its colour space
    std::vector<float> tracejado; // the dash pattern; empty for a solid line
};

struct ImagemDesenhada {
    fz_rect caixa; // from the top
    float alfa = 1;
    int largura_px = 0, altura_px = 0; // the samples the file holds
};

struct PaginaLida {
    fz_rect limites{};
    std::vector<Trecho> trechos;
    std::vector<Traco> tracos;
    std::vector<ImagemDesenhada> imagens;
    int preenchimentos = 0;
    std::vector<fz_rect> areas_preenchidas; // each fill's bounds, from the top
    std::string ordem; // one letter per drawing call: I image, S stroke, T text, F fill
    // The text of each line as MuPDF reads it, in whatever direction it runs
    // (a word set diagonally is one line here, and one run per glyph above).
    std::vector<std::string> linhas;

    const Trecho* achar(const std::string& texto) const {
        for (const auto& t : trechos)
            if (t.texto == texto)
                return &t;
        return nullptr;
    }
};

struct Raster {
    int largura = 0;
    int altura = 0;
    float zoom = 1;
    std::vector<unsigned char> rgb;

    // Pixel at a point given in PDF points from the top left.
    std::array<int, 3> em(double x, double y) const {
        const int px = static_cast<int>(x * zoom);
        const int py = static_cast<int>(y * zoom);
        const auto i = (static_cast<std::size_t>(py) * largura + px) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Darkest grey level inside a box given in points from the top left.
    int mais_escuro(fz_rect caixa) const {
        int minimo = 255;
        for (int y = static_cast<int>(caixa.y0 * zoom); y < static_cast<int>(caixa.y1 * zoom); ++y)
            for (int x = static_cast<int>(caixa.x0 * zoom); x < static_cast<int>(caixa.x1 * zoom);
                 ++x) {
                const auto i = (static_cast<std::size_t>(y) * largura + x) * 3;
                minimo = std::min({minimo, int{rgb[i]}, int{rgb[i + 1]}, int{rgb[i + 2]}});
            }
        return minimo;
    }
};

class LeitorPdf {
  public:
    LeitorPdf();
    ~LeitorPdf();
    LeitorPdf(const LeitorPdf&) = delete;
    LeitorPdf& operator=(const LeitorPdf&) = delete;

    // The one page of a one-page file; any other count throws.
    PaginaLida ler(const std::filesystem::path& arquivo);
    // Every page, in order.
    std::vector<PaginaLida> ler_paginas(const std::filesystem::path& arquivo);
    Raster renderizar(const std::filesystem::path& arquivo, float zoom, int pagina = 0);

  private:
    fz_context* ctx_;
};

// How many image objects the file holds (soft masks included), whatever
// number of times pages draw them.
int imagens_no_arquivo(const std::filesystem::path& arquivo);

} // namespace np::teste
