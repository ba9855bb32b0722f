/*
 * Gives notes reissued from the register the paper of a copy and puts their stored originals back
 * in place. preparar_copias walks saidas alongside notas, fetches each copy's original through
 * ler, and pairs it with the mark papel_de_copia builds.
 */
#include "saida/copia.h"

#include "registro/divida.h"

#include <QDateTime>

namespace np::saida {

documento::Papel papel_de_copia(const registro::Linha& linha, const std::string& agora) {
    documento::Papel papel;
    papel.copia = true;
    // Cancelled wins over paid: a line with both dates gets the Cancelada stamp.
    if (linha.cancelada_em)
        papel.carimbo = documento::Carimbo::Cancelada;
    else if (linha.quitada_em)
        papel.carimbo = documento::Carimbo::Paga;
    papel.sobre_a_copia = registro::linha_de_copia(
        linha.emitida_em,
        agora.empty() ? QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()
                      : agora);
    return papel;
}

std::vector<documento::Papel>
preparar_copias(std::vector<Nota>& notas, const std::vector<registro::SaidaDaNota>& saidas,
                const std::function<registro::NotaRegistrada(std::int64_t)>& ler) {
    std::vector<documento::Papel> papeis;
    // Stops at the shorter of the two lists; extra entries on either side are ignored.
    for (std::size_t i = 0; i < saidas.size() && i < notas.size(); ++i) {
        if (saidas[i].tipo != registro::TipoSaida::Copia)
            continue;
        // Sized only at the first copy, so the result stays empty when every note is an original;
        // originals keep default papers.
        papeis.resize(notas.size());
        const registro::NotaRegistrada guardada = ler(saidas[i].original->linha.id);
        notas[i] = guardada.nota;
        papeis[i] = papel_de_copia(guardada.linha);
    }
    return papeis;
}

} // namespace np::saida
