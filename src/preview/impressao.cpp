/*
 * Draws one PDF page for a printer at the printer's resolution, capped at
 * PONTOS_POR_POLEGADA_MAXIMOS, and repackages the raster as a PaginaRasterizada for the platform
 * layer.
 */
#include "preview/impressao.h"

#include "preview/preview.h"

#include <algorithm>
#include <utility>

namespace np::preview {

std::optional<plataforma::PaginaRasterizada>
rasterizar_para_impressora(const std::string& caminho_pdf, int indice, int pontos_por_polegada) {
    if (pontos_por_polegada <= 0)
        throw ErroPreview("resolução de impressão inválida");
    // Requests above the cap are drawn at the cap. 1200 dpi becomes 600, a zoom of 600/72 ≈ 8.33,
    // while 300 dpi gives 300/72 ≈ 4.17.
    const int resolucao = std::min(pontos_por_polegada, PONTOS_POR_POLEGADA_MAXIMOS);
    // A PDF point is 1/72 inch.
    std::optional<Raster> raster =
        renderizar_pagina(caminho_pdf, indice, static_cast<float>(resolucao) / 72.0f);
    if (!raster)
        return std::nullopt;
    plataforma::PaginaRasterizada pagina;
    pagina.largura = raster->largura;
    pagina.altura = raster->altura;
    pagina.pontos_por_polegada = resolucao;
    // The samples are moved out of the local raster, so the page buffer is not duplicated.
    pagina.amostras = std::move(raster->amostras);
    return pagina;
}

} // namespace np::preview
