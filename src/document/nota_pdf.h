#pragma once

#include "document/campos.h"
#include "platform/arquivo.h"

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace np::documento {

struct ErroComposicao : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How the note's file is written and how much of each picture it keeps.
struct OpcoesPdf {
    // Only the preview, whose file is thrown away at the next refresh, skips
    // the flush to disk. Either way the target is replaced whole, never seen
    // half-written.
    plataforma::Durabilidade durabilidade = plataforma::Durabilidade::Duravel;
    // 0 keeps every picture whole, as the saved and printed note needs. A page
    // that will only be shown at a known scale (pixels per PDF point) keeps no
    // more pixels of a picture than it covers there: the same page, without a
    // renderer decoding and scaling pictures many times that size.
    double pixels_por_ponto = 0;
};

// Composes the one-page A4 note and writes it whole to `caminho` (UTF-8 path,
// absolute or relative to the working directory). Throws ErroComposicao (or
// plataforma::ErroArquivo for the final write) and then leaves `caminho` as it
// was. A logo that exists but can't be drawn is not a failure: one line goes to
// `saida_logo` and the page is composed without it.
void construir_pdf(const std::string& caminho, const ValoresCampos& valores,
                   const std::string& logo_path, const std::string& watermark_path,
                   const OpcoesPdf& opcoes = {});
void construir_pdf(const std::string& caminho, const ValoresCampos& valores,
                   const std::string& logo_path, const std::string& watermark_path,
                   std::ostream& saida_logo, const OpcoesPdf& opcoes = {});

// The body sentence with its five values inserted.
std::string montar_corpo(const ValoresCampos& valores);

// Wraps the body sentence into lines of the text block; every line ends with one
// blank (UTF-8 in, UTF-8 out).
std::vector<std::string> quebrar_linhas(std::string_view frase);

// UTF-8 to the Windows-1252 bytes that the standard fonts print; a character
// outside that set becomes "?".
std::string para_win1252(std::string_view utf8);

} // namespace np::documento
