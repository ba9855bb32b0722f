#pragma once

#include "document/campos.h"

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace np::documento {

struct ErroComposicao : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Composes the one-page A4 note and writes it whole to `caminho` (UTF-8 path,
// absolute or relative to the working directory). Throws ErroComposicao (or
// plataforma::ErroArquivo for the final write) and then leaves `caminho` as it
// was. A logo that exists but can't be drawn is not a failure: one line goes to
// `saida_logo` and the page is composed without it.
void construir_pdf(const std::string& caminho, const ValoresCampos& valores,
                   const std::string& logo_path, const std::string& watermark_path);
void construir_pdf(const std::string& caminho, const ValoresCampos& valores,
                   const std::string& logo_path, const std::string& watermark_path,
                   std::ostream& saida_logo);

// The body sentence with its five values inserted.
std::string montar_corpo(const ValoresCampos& valores);

// Wraps the body sentence into lines of the text block; every line ends with one
// blank (UTF-8 in, UTF-8 out).
std::vector<std::string> quebrar_linhas(std::string_view frase);

// UTF-8 to the Windows-1252 bytes that the standard fonts print; a character
// outside that set becomes "?".
std::string para_win1252(std::string_view utf8);

} // namespace np::documento
