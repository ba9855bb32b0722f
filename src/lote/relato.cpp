/*
 * Writes the command line's failures and warnings through falhar, which puts the program's name
 * first and flushes the line before any later output.
 */
#include "lote/relato.h"

#include "lote/destino.h"
#include "regras/texto.h"

#include <ostream>

namespace np::lote {

void falhar(Ambiente& ambiente, const std::string& mensagem) {
    ambiente.erro << PROGRAMA << ": " << mensagem << '\n' << std::flush;
}

std::string falha_ao_gravar(const std::string& pdf, const std::string& falha) {
    // For example, a falha that already contains "\"a.pdf\"" is returned unchanged, so the path is
    // named only once.
    if (falha.find(entre_aspas(pdf)) != std::string::npos)
        return falha;
    return "não foi possível gravar " + entre_aspas(pdf) + ": " + falha;
}

bool destino_substituivel(const Opcoes& opcoes, Ambiente& ambiente) {
    const auto motivo = destino_nao_substituivel(opcoes.pdf);
    if (motivo)
        falhar(ambiente, "não foi possível gravar " + entre_aspas(opcoes.pdf) + ": " + *motivo +
                             "; nenhum PDF foi gravado");
    return !motivo;
}

bool avisar_registro(Ambiente& ambiente, const std::string& o_que_houve,
                     const std::optional<std::string>& falha) {
    if (falha)
        falhar(ambiente, "aviso: " + o_que_houve + *falha);
    return !falha;
}

bool relatar_conferencia(const std::vector<std::string>& impedem,
                         const std::vector<std::string>& aceitos, const std::string& resumo,
                         Ambiente& ambiente) {
    // Blocking lines are written bare, with only the summary prefixed. Accepted findings are shown
    // only when nothing blocks.
    if (!impedem.empty()) {
        for (const std::string& linha : impedem)
            ambiente.erro << linha << '\n';
        falhar(ambiente, resumo);
        return false;
    }
    for (const std::string& linha : aceitos)
        falhar(ambiente, "aviso: " + linha);
    return true;
}

} // namespace np::lote
