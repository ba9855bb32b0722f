#pragma once

#include "plataforma/impressoras.h"

#include <optional>
#include <string>

namespace np::preview {

// The finest resolution a page is drawn at for a printer that takes pictures:
// an A4 page at 600 dpi is 35 megapixels (100 MB of samples), and the note
// holds nothing finer. A printer that asks for more gets this, scaled up by
// its driver.
constexpr int PONTOS_POR_POLEGADA_MAXIMOS = 600;

// Page `indice` of the PDF drawn with MuPDF at the printer's resolution (at
// most PONTOS_POR_POLEGADA_MAXIMOS), for the Windows spooler's print path of
// documents that no program is registered to print. nullopt past the last page.
// Throws ErroPreview.
std::optional<plataforma::PaginaRasterizada>
rasterizar_para_impressora(const std::string& caminho_pdf, int indice, int pontos_por_polegada);

} // namespace np::preview
