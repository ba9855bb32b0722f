/*
 * Answers printer queries from its public members and records each print. Each failure flag makes
 * its call throw ErroImpressao instead of answering.
 */
#include "support/impressoras_falsas.h"

namespace np::plataforma {

std::vector<std::string> ImpressorasFalsas::listar() {
    if (falhar_listagem)
        throw ErroImpressao("falha simulada ao listar impressoras");
    return nomes;
}

std::optional<std::string> ImpressorasFalsas::padrao() {
    if (falhar_padrao)
        throw ErroImpressao("falha simulada ao consultar a impressora padrão");
    return nome_padrao;
}

void ImpressorasFalsas::imprimir(const std::string& caminho_absoluto,
                                 const std::string& impressora) {
    // A failed print throws before recording, so impressos lists only the prints that succeeded.
    if (falha_impressao)
        throw ErroImpressao(*falha_impressao);
    impressos.push_back({caminho_absoluto, impressora});
}

} // namespace np::plataforma
