#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace np::teste {

// A valid PDF file from its objects, numbered from 1 in order; object 1 must
// be the catalogue. Lets a test make exactly the page it needs without the
// program's own composer.
inline std::string montar_pdf(const std::vector<std::string>& objetos) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> posicoes;
    for (std::size_t i = 0; i < objetos.size(); ++i) {
        posicoes.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t posicao : posicoes) {
        char linha[32];
        std::snprintf(linha, sizeof linha, "%010zu 00000 n \n", posicao);
        pdf += linha;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objetos.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace np::teste
