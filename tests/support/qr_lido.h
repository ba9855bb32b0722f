#pragma once

// The QR codes a phone would find on a written page: the page rendered by
// MuPDF at 300 dpi and read by a real decoder (zbar's zbarimg).

#include "support/leitor_pdf.h"

#include <filesystem>
#include <string>
#include <vector>

namespace np::teste {

// Every code found on page `pagina` of `pdf`, sorted; `pasta` holds the
// rendered picture. A missing zbarimg is a test failure, not an empty list.
std::vector<std::string> codigos_qr(LeitorPdf& leitor, const std::filesystem::path& pdf,
                                    const std::filesystem::path& pasta, int pagina = 0);

} // namespace np::teste
