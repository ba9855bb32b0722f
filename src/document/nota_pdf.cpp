#include "document/nota_pdf.h"

#include <iostream>

namespace np::documento {

void construir_pdf(const std::string& caminho, const ValoresCampos& valores,
                   const std::string& logo_path, const std::string& watermark_path) {
    construir_pdf(caminho, valores, logo_path, watermark_path, std::cout);
}

void construir_pdf(const std::string&, const ValoresCampos&, const std::string&,
                   const std::string&, std::ostream&) {
    throw ErroComposicao("TODO");
}

std::string montar_corpo(const ValoresCampos&) { return {}; }
std::vector<std::string> quebrar_linhas(std::string_view) { return {}; }
std::string para_win1252(std::string_view) { return {}; }

} // namespace np::documento
