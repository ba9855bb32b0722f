/*
 * Decides what each note of a batch becomes when its debt may already have an original in the
 * register, and reports on sets whose recording was interrupted. decidir_saidas asks the register
 * to evaluate the notes and turns that evaluation into one output per note. When notes repeat a
 * registered debt, the output is a copy or a replacement only if --copia, or --substituir on a
 * replaceable evaluation, allows it. Every function here uses ambiente.registro; preparar_copias
 * reads originals back from it by id.
 */
#include "lote/originais.h"

#include "lote/relato.h"
#include "saida/copia.h"

#include <algorithm>

namespace np::lote {

std::optional<std::vector<registro::SaidaDaNota>>
decidir_saidas(const std::vector<Nota>& notas, const Opcoes& opcoes, Ambiente& ambiente) {
    // Without a register there is nothing to compare against, so the empty list stands for all
    // notes going out as new originals.
    if (!ambiente.registro)
        return std::vector<registro::SaidaDaNota>{};
    const std::optional<registro::Avaliacao> avaliacao = ambiente.registro->avaliar(notas);
    // An evaluation that gives nothing is treated the same way: every note is a new original.
    if (!avaliacao)
        return std::vector<registro::SaidaDaNota>{};
    // Nothing to ask: new originals, and those of an interrupted set written
    // again to complete it.
    if (avaliacao->repetidas == 0)
        return registro::decidir(*avaliacao, registro::Resposta::Copia);
    // --aceitar-avisos is about the page's values, never about a second
    // title: only the options that say what the paper becomes let it out.
    const bool permitido = opcoes.copia || (opcoes.substituir && avaliacao->substituivel);
    // The refusal is told here, so the caller only needs nullopt to stop before any PDF is
    // written.
    if (!permitido) {
        falhar(ambiente, registro::recusa_original(notas, *avaliacao) + "; nenhum PDF foi gravado");
        return std::nullopt;
    }
    return registro::decidir(*avaliacao,
                             opcoes.copia ? registro::Resposta::Copia : registro::Resposta::Substituir);
}

void avisar_interrompidos(Ambiente& ambiente) {
    if (!ambiente.registro)
        return;
    for (const std::string& aviso : ambiente.registro->interrompidos())
        falhar(ambiente, "aviso: " + aviso);
}

void avisar_completado(const std::vector<registro::SaidaDaNota>& saidas, Ambiente& ambiente) {
    // MesmoOriginal marks notes already recorded by the interrupted set.
    const auto antes = std::count_if(saidas.begin(), saidas.end(), [](const auto& saida) {
        return saida.tipo == registro::TipoSaida::MesmoOriginal;
    });
    if (antes == 0)
        return;
    // For example, 5 outputs with 2 already recorded prints "2 notas já estavam registradas, 3
    // registradas agora".
    const auto agora = static_cast<std::ptrdiff_t>(saidas.size()) - antes;
    ambiente.saida << "O lote interrompido foi completado: " << antes
                   << (antes == 1 ? " nota já estava registrada, " : " notas já estavam registradas, ")
                   << agora << (agora == 1 ? " registrada agora" : " registradas agora") << '\n'
                   << std::flush;
}

std::vector<documento::Papel> preparar_copias(std::vector<Nota>& notas,
                                              const std::vector<registro::SaidaDaNota>& saidas,
                                              Ambiente& ambiente) {
    // The lambda lets the copy preparation fetch each stored original from the register by its id.
    return saida::preparar_copias(notas, saidas,
                                  [&](std::int64_t id) { return ambiente.registro->ler(id); });
}

} // namespace np::lote
