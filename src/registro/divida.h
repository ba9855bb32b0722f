#pragma once

// One original per debt. Whoever holds a signed original of a promissory note
// can protest and execute it, so a note whose debt already has one in the
// register never goes out as a second original unasked: the window asks once
// (a copy, a replacement, or nothing), the command line refuses unless told
// which. Both ask here, so the rule and its words are one.

#include "registro/registro.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace np::registro {

// What a paper about to go out is.
enum class TipoSaida {
    NovoOriginal,  // a debt the register does not know: today's note
    MesmoOriginal, // the original just sent out, sent again (saved then printed)
    Copia,         // a copy of the debt's original, which is no title
    Substituicao,  // a new original; the earlier one is cancelled as replaced
};

struct SaidaDaNota {
    TipoSaida tipo = TipoSaida::NovoOriginal;
    // The debt's original in the register; none for a new debt.
    std::optional<OriginalDaDivida> original;
};

// The notes' debts as the register knows them.
struct Avaliacao {
    // For each note, its debt's original, when the register has one.
    std::vector<std::optional<OriginalDaDivida>> originais;
    // Which of them are the original just sent out again, which needs no
    // question.
    std::vector<bool> mesmo_original;
    // How many would be a second original.
    std::size_t repetidas = 0;
    // False when one of those is paid or cancelled: only a copy can be made.
    bool substituivel = true;
};

// Looks up each note's debt. `mesmo_original(i, original)` tells whether
// note i, whose debt's open original is `original`, is that original sent
// again unchanged: the window knows what it sent last; the command line
// sends an original again only to complete a set whose recording was
// interrupted (mesmo_original_de_interrompido).
Avaliacao avaliar_saida(
    RegistroNotas& registro, const std::vector<Nota>& notas,
    const std::function<bool(std::size_t, const OriginalDaDivida&)>& mesmo_original = {});

// For avaliar_saida: the originals of the sets whose recording was
// interrupted, which the same spreadsheet written again completes.
std::function<bool(std::size_t, const OriginalDaDivida&)>
mesmo_original_de_interrompido(RegistroNotas& registro);

enum class Resposta { Copia, Substituir, Voltar };

// The window's question (above its buttons "Cópia", "Substituir" when the
// debts allow it, "Voltar"), naming the earlier issue: when, its state,
// where it went.
std::string pergunta_original(const std::vector<Nota>& notas, const Avaliacao& avaliacao);

// The command line's refusal, naming the numbers, and the option to use.
std::string recusa_original(const std::vector<Nota>& notas, const Avaliacao& avaliacao);

// What each note is after the answer; empty for "Voltar", and for
// "Substituir" where the debts allow only a copy.
std::vector<SaidaDaNota> decidir(const Avaliacao& avaliacao, Resposta resposta);

// Records a paper that went out as `saida` says: a new original, the same
// original sent again, a copy of it, or its replacement. Returns the id of
// the original sent (the copied one's for a copy).
std::int64_t registrar_saida(RegistroNotas& registro, const Nota& nota, const SaidaDaNota& saida,
                             const ImagensDaNota& imagens, Envio envio);

// Papers that went out together (`saidas` empty: all new originals): new
// originals and replacements as one set of `tipo`, the same originals sent
// again and copies as sendings of their originals. Notes that are the same
// originals as some of an interrupted set, and new ones, all together,
// complete that set in their order. Returns, in the notes'
// order, the id of each original sent, 0 for a copy. Throws as
// registrar_conjunto does (ConjuntoIncompleto for a set kept in part).
std::vector<std::int64_t> registrar_saidas(RegistroNotas& registro, TipoConjunto tipo,
                                           const std::vector<Nota>& notas,
                                           const std::vector<SaidaDaNota>& saidas,
                                           const ImagensDaNota& imagens, const Envio& envio,
                                           int por_folha = 1,
                                           const std::function<bool(std::size_t)>& a_cada_transacao = {});

// A copy's last line: "Cópia do registro, emitida em DD/MM/AAAA às HH:MM;
// original emitido em DD/MM/AAAA", from the register's instants (ISO 8601,
// UTC) shown where the program runs.
std::string linha_de_copia(const std::string& original_emitido_em, const std::string& agora);

} // namespace np::registro
