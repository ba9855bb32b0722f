#include "lote/originais.h"

#include "lote/relato.h"
#include "saida/copia.h"

namespace np::lote {

std::optional<std::vector<registro::SaidaDaNota>>
decidir_saidas(const std::vector<Nota>& notas, const Opcoes& opcoes, Ambiente& ambiente) {
    if (!ambiente.registro)
        return std::vector<registro::SaidaDaNota>{};
    const std::optional<registro::Avaliacao> avaliacao = ambiente.registro->avaliar(notas);
    if (!avaliacao || avaliacao->repetidas == 0)
        return std::vector<registro::SaidaDaNota>{};
    // --aceitar-avisos is about the page's values, never about a second
    // title: only the options that say what the paper becomes let it out.
    const bool permitido = opcoes.copia || (opcoes.substituir && avaliacao->substituivel);
    if (!permitido) {
        falhar(ambiente, registro::recusa_original(notas, *avaliacao) + "; nenhum PDF foi gravado");
        return std::nullopt;
    }
    return registro::decidir(*avaliacao,
                             opcoes.copia ? registro::Resposta::Copia : registro::Resposta::Substituir);
}

std::vector<documento::Papel> preparar_copias(std::vector<Nota>& notas,
                                              const std::vector<registro::SaidaDaNota>& saidas,
                                              Ambiente& ambiente) {
    return saida::preparar_copias(notas, saidas,
                                  [&](std::int64_t id) { return ambiente.registro->ler(id); });
}

} // namespace np::lote
