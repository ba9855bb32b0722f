/*
 * Decides what to do when notes about to be printed or saved already have an original in the
 * register, then records the outcome. avaliar_saida looks up each note's original and builds an
 * Avaliacao whose vectors run parallel to the notes. From it, pergunta_original words the question
 * for the window and recusa_original the refusal for the command line. decidir turns the answer
 * into one SaidaDaNota per note, and registrar_saidas, or registrar_saida for a single note,
 * records new originals, substitutions, further outputs and copies. The same notes must reach
 * every step, because the Avaliacao is indexed by their position.
 */
#include "registro/divida.h"

#include "regras/conferencia.h"
#include "regras/dinheiro.h"

#include <QDateTime>

#include <algorithm>

namespace np::registro {

namespace {

// The most notes one question or refusal names; the rest are counted.
constexpr std::size_t NOTAS_NOMEADAS = 10;

// Cancellation is checked before payment, so a note both paid and cancelled reads "cancelada". A
// partial payment shows only while neither date is set.
std::string situacao_de(const Linha& linha) {
    if (linha.cancelada_em)
        return "cancelada";
    if (linha.quitada_em)
        return "paga em " + formatar_data(*linha.quitada_em);
    if (linha.pago > 0)
        return "em aberto, com R$ " + formatar_valor(linha.pago) + " já pagos";
    return "em aberto";
}

// "nº 017, João da Silva, R$ 1.500,00, emitida em 10/12/2026 às 14:03
// (salva em /home/ana/Nota 017.pdf), em aberto"
std::string descrever(const OriginalDaDivida& original) {
    const Linha& l = original.linha;
    std::string texto = "nº " + l.numero;
    // A blank debtor or amount is left out along with its comma. The amount is shown as typed, not
    // reformatted.
    if (preenchido(l.devedor))
        texto += ", " + l.devedor;
    if (preenchido(l.valor))
        texto += ", R$ " + l.valor;
    texto += ", emitida em " + data_hora_local(l.emitida_em);
    if (original.ultimo_envio) {
        const Envio& envio = original.ultimo_envio->envio;
        texto += envio.tipo == TipoEnvio::Salva ? " (salva em " : " (impressa em ";
        texto += envio.destino + ")";
    }
    return texto + ", " + situacao_de(l);
}

} // namespace

std::function<bool(std::size_t, const OriginalDaDivida&)>
mesmo_original_de_interrompido(RegistroNotas& registro) {
    // The interrupted sets are read once, when the predicate is built, so a set interrupted or
    // completed later does not change its answers. The note's index is ignored.
    std::vector<std::int64_t> interrompidos;
    for (const ConjuntoInterrompido& c : registro.conjuntos_interrompidos())
        interrompidos.push_back(c.id);
    return [interrompidos](std::size_t, const OriginalDaDivida& original) {
        return original.conjunto &&
               std::find(interrompidos.begin(), interrompidos.end(), *original.conjunto) !=
                   interrompidos.end();
    };
}

Avaliacao avaliar_saida(
    RegistroNotas& registro, const std::vector<Nota>& notas,
    const std::function<bool(std::size_t, const OriginalDaDivida&)>& mesmo_original) {
    Avaliacao a;
    a.originais.reserve(notas.size());
    a.mesmo_original.assign(notas.size(), false);
    for (std::size_t i = 0; i < notas.size(); ++i) {
        // originais gets one entry per note, empty when the register holds no original for it.
        std::optional<OriginalDaDivida> original = registro.original_da_divida(notas[i]);
        if (original) {
            const Linha& l = original->linha;
            const bool aberta = !l.cancelada_em && !l.quitada_em;
            // An open original that the predicate accepts is the same paper being written again:
            // it is marked and not counted. An empty predicate accepts none. Any other original is
            // counted, and one paid or cancelled original among them rules out substitution for
            // the whole batch. Take a note with no original, one with an open original from an
            // interrupted set and one paid: this gives mesmo_original {false, true, false},
            // repetidas 1 and substituivel false.
            if (aberta && mesmo_original && mesmo_original(i, *original)) {
                a.mesmo_original[i] = true;
            } else {
                ++a.repetidas;
                a.substituivel = a.substituivel && aberta;
            }
        }
        a.originais.push_back(std::move(original));
    }
    return a;
}

std::string pergunta_original(const std::vector<Nota>& notas, const Avaliacao& avaliacao) {
    std::string texto;
    std::size_t nomeadas = 0;
    for (std::size_t i = 0; i < notas.size(); ++i) {
        if (!avaliacao.originais[i] || avaliacao.mesmo_original[i])
            continue;
        // The post-increment lets ten notes through and stops at the eleventh. With 13 counted,
        // ten are named and "e mais 3" follows. The notes walked here are exactly the ones counted
        // in repetidas.
        if (nomeadas++ == NOTAS_NOMEADAS)
            break;
        texto += (texto.empty() ? "" : "\n") + descrever(*avaliacao.originais[i]);
    }
    if (avaliacao.repetidas > NOTAS_NOMEADAS)
        texto += "\ne mais " + std::to_string(avaliacao.repetidas - NOTAS_NOMEADAS);
    // Singular or plural follows repetidas, not notas.size(). Of five notes with one counted, the
    // text speaks of one note.
    const bool uma = avaliacao.repetidas == 1;
    std::string pergunta = uma ? "Esta nota já foi emitida:\n" : "Estas notas já foram emitidas:\n";
    pergunta += texto;
    pergunta += "\n\nUma nota promissória tem um só original: quem o tem assinado pode cobrá-lo.";
    pergunta += uma ? "\n\n\"Cópia\" grava uma cópia, sem valor como título; o registro não muda."
                    : "\n\n\"Cópia\" grava cópias, sem valor como título; o registro não muda.";
    // "Substituir" is offered only while every counted original is still open.
    if (avaliacao.substituivel) {
        pergunta +=
            uma ? "\n\"Substituir\" emite um novo original e cancela o anterior no registro: o "
                  "papel anterior precisa ser destruído ou devolvido pelo credor."
                : "\n\"Substituir\" emite novos originais e cancela os anteriores no registro: os "
                  "papéis anteriores precisam ser destruídos ou devolvidos pelo credor.";
    } else {
        pergunta += uma ? "\nUma nota paga ou cancelada não é emitida de novo como original."
                        : "\nNotas pagas ou canceladas não são emitidas de novo como originais.";
    }
    pergunta += "\n\"Voltar\" não grava nada.";
    return pergunta;
}

std::string recusa_original(const std::vector<Nota>& notas, const Avaliacao& avaliacao) {
    std::string numeros;
    std::size_t nomeadas = 0;
    // Selection and limit are the same as in pergunta_original. Here they are joined by "; " on
    // one line, and the choices are the --copia and --substituir options.
    for (std::size_t i = 0; i < notas.size() && nomeadas < NOTAS_NOMEADAS; ++i) {
        if (!avaliacao.originais[i] || avaliacao.mesmo_original[i])
            continue;
        ++nomeadas;
        numeros += (numeros.empty() ? "" : "; ") + descrever(*avaliacao.originais[i]);
    }
    if (avaliacao.repetidas > NOTAS_NOMEADAS)
        numeros += "; e mais " + std::to_string(avaliacao.repetidas - NOTAS_NOMEADAS);
    const bool uma = avaliacao.repetidas == 1;
    std::string texto = (uma ? "a nota já foi emitida: " : "notas já emitidas: ") + numeros +
                        "; uma nota promissória tem um só original: use --copia para ";
    texto += uma ? "uma cópia sem valor como título" : "cópias sem valor como título";
    if (avaliacao.substituivel)
        texto += uma ? " ou --substituir para um novo original que cancela o anterior"
                     : " ou --substituir para novos originais que cancelam os anteriores";
    else
        texto += " (uma nota paga ou cancelada não é emitida de novo como original)";
    return texto;
}

std::vector<SaidaDaNota> decidir(const Avaliacao& avaliacao, Resposta resposta) {
    // Voltar, or Substituir when it was not on offer, gives an empty list, meaning nothing is
    // written. registrar_saidas reads an empty list as every note being new, so this result must
    // not be passed on to it.
    if (resposta == Resposta::Voltar ||
        (resposta == Resposta::Substituir && !avaliacao.substituivel))
        return {};
    std::vector<SaidaDaNota> saidas(avaliacao.originais.size());
    for (std::size_t i = 0; i < saidas.size(); ++i) {
        saidas[i].original = avaliacao.originais[i];
        if (!avaliacao.originais[i])
            saidas[i].tipo = TipoSaida::NovoOriginal;
        else if (avaliacao.mesmo_original[i])
            saidas[i].tipo = TipoSaida::MesmoOriginal;
        else
            saidas[i].tipo =
                resposta == Resposta::Copia ? TipoSaida::Copia : TipoSaida::Substituicao;
    }
    return saidas;
}

std::int64_t registrar_saida(RegistroNotas& registro, const Nota& nota, const SaidaDaNota& saida,
                             const ImagensDaNota& imagens, Envio envio) {
    // A new original falls through to registrar below. The other kinds return the existing row's
    // id or, for a substitution, whatever substituir returns.
    switch (saida.tipo) {
    case TipoSaida::NovoOriginal:
        break;
    case TipoSaida::MesmoOriginal:
        registro.registrar_envio(saida.original->linha.id, envio);
        return saida.original->linha.id;
    case TipoSaida::Copia:
        // envio is this function's own copy, so the flag does not reach the caller's Envio.
        envio.copia = true;
        registro.registrar_envio(saida.original->linha.id, envio);
        return saida.original->linha.id;
    case TipoSaida::Substituicao:
        return registro.substituir(saida.original->linha.id, nota, imagens, envio);
    }
    return registro.registrar(nota, imagens, envio);
}

std::vector<std::int64_t> registrar_saidas(RegistroNotas& registro, TipoConjunto tipo,
                                           const std::vector<Nota>& notas,
                                           const std::vector<SaidaDaNota>& saidas,
                                           const ImagensDaNota& imagens, const Envio& envio,
                                           int por_folha,
                                           const std::function<bool(std::size_t)>& a_cada_transacao) {
    // With no decision every note is new: one set, nothing substituted and nothing to complete.
    if (saidas.empty())
        return registro.registrar_conjunto(tipo, notas, imagens, envio, por_folha, {},
                                           std::nullopt, a_cada_transacao);
    // The same originals of one interrupted set, with new notes only: the
    // set written again to be completed.
    std::optional<std::int64_t> completar;
    bool so_completa = true;
    // Completion needs every further output to come from one and the same set. New notes may be
    // among them; copies and substitutions may not.
    for (const SaidaDaNota& saida : saidas) {
        if (saida.tipo == TipoSaida::Copia || saida.tipo == TipoSaida::Substituicao)
            so_completa = false;
        if (saida.tipo != TipoSaida::MesmoOriginal)
            continue;
        if (!saida.original->conjunto || (completar && *completar != *saida.original->conjunto))
            so_completa = false;
        else
            completar = saida.original->conjunto;
    }
    // The set must also still be listed as interrupted and hold as many notes as are written now.
    // Example: set 7 of 5 notes, 3 of them written again and 2 new, goes whole to
    // registrar_conjunto with completar 7. Otherwise the notes are split by kind below.
    if (so_completa && completar) {
        for (const ConjuntoInterrompido& c : registro.conjuntos_interrompidos())
            if (c.id == *completar && static_cast<std::size_t>(c.quantidade) == notas.size())
                return registro.registrar_conjunto(tipo, notas, imagens, envio, por_folha, {},
                                                   completar, a_cada_transacao);
    }
    std::vector<Nota> novas;
    // substituidas runs parallel to novas and holds the row each new note replaces, or nothing for
    // a plain new note.
    std::vector<std::optional<std::int64_t>> substituidas;
    std::vector<std::int64_t> mesmas, copias;
    for (std::size_t i = 0; i < notas.size(); ++i) {
        const SaidaDaNota& saida = saidas.at(i);
        switch (saida.tipo) {
        case TipoSaida::NovoOriginal:
        case TipoSaida::Substituicao:
            novas.push_back(notas[i]);
            substituidas.push_back(saida.tipo == TipoSaida::Substituicao
                                       ? std::optional(saida.original->linha.id)
                                       : std::nullopt);
            break;
        case TipoSaida::MesmoOriginal:
            mesmas.push_back(saida.original->linha.id);
            break;
        case TipoSaida::Copia:
            copias.push_back(saida.original->linha.id);
            break;
        }
    }
    std::vector<std::int64_t> novos;
    if (!novas.empty())
        // Halves are counted among the new notes alone: in a set that also
        // holds copies they may differ from where the sheet put them.
        novos = registro.registrar_conjunto(tipo, novas, imagens, envio, por_folha, substituidas,
                                            std::nullopt, a_cada_transacao);
    // Further outputs and copies add an output to existing rows and create none. Copies carry the
    // flag on an Envio of their own.
    if (!mesmas.empty())
        registro.registrar_envio(mesmas, envio);
    if (!copias.empty()) {
        Envio copia = envio;
        copia.copia = true;
        registro.registrar_envio(copias, copia);
    }
    std::vector<std::int64_t> ids(notas.size(), 0);
    // ids follows the notes' order. New and substituted notes take novos in the order novas was
    // built, a further output keeps its original's id, and a copy stays 0. For {new, copy, same as
    // row 42, substitution} this gives {novos[0], 0, 42, novos[1]}.
    for (std::size_t i = 0, n = 0; i < notas.size(); ++i) {
        if (saidas[i].tipo == TipoSaida::NovoOriginal || saidas[i].tipo == TipoSaida::Substituicao)
            ids[i] = novos[n++];
        else if (saidas[i].tipo == TipoSaida::MesmoOriginal)
            ids[i] = saidas[i].original->linha.id;
    }
    return ids;
}

// This is the line a copy carries: when the copy was made, plus the original's date only when
// data_local yields text for it.
std::string linha_de_copia(const std::string& original_emitido_em, const std::string& agora) {
    std::string linha = "Cópia do registro, emitida em " + data_hora_local(agora);
    if (const std::string original = data_local(original_emitido_em); !original.empty())
        linha += "; original emitido em " + original;
    return linha;
}

} // namespace np::registro
