#pragma once

// The receipt a creditor gives when a note is paid, whole or in part, as the
// Código Civil reads one (art. 320): the debt's value and kind, who paid it,
// when and where, and the creditor's signature; one A4 page in the note's
// fonts. And the line a creditor writes on the back of the note after a
// partial payment, printed instead.

#include "regras/data.h"
#include "regras/dinheiro.h"

#include <optional>
#include <string>
#include <vector>

namespace np::documento {

enum class QuemPagou { Devedor, Avalista, Outro };

// One payment of the note, as the discharge lists them.
struct PagamentoDoRecibo {
    Data data;
    Centavos valor = 0; // the principal
    Centavos multa = 0;
    Centavos juros = 0;
    std::string pagador;
};

struct Recibo {
    // The note.
    std::string numero;
    std::string vencimento; // as on the note
    std::string valor_nota; // as on the note
    std::string devedor;
    std::string cpf_devedor;
    std::string credor;
    std::string cpf_credor;
    int parcela = 0; // k of `parcelas` in a book; 0 outside one
    int parcelas = 0;
    // The earlier installments of the book still open when this one was paid.
    std::vector<int> parcelas_em_aberto;

    // This payment.
    QuemPagou quem = QuemPagou::Devedor;
    std::string pagador;
    std::string cpf_pagador;
    Data data_pagamento;
    std::string local;
    Centavos valor_pago = 0; // the principal
    Centavos multa = 0;
    Centavos juros = 0;
    // What a discharge says of the original note: handed back to whoever
    // paid (Código Civil art. 324), or not handed back and declared void
    // (art. 321); and whether it reserves interest and monetary correction,
    // which a discharge of the principal otherwise presumes paid (art. 323).
    bool via_devolvida = true;
    bool ressalva_juros = false;

    // The principal paid up to and including this payment, and what it
    // leaves; nullopt for a note whose amount is not an amount.
    Centavos total_pago = 0;
    std::optional<Centavos> restante;
    // Every payment up to and including this one, in order.
    std::vector<PagamentoDoRecibo> pagamentos;

    // A payment that leaves part of the note open.
    bool parcial() const { return restante && *restante > 0; }
    // The principal and the late charges.
    Centavos total_recebido() const { return valor_pago + multa + juros; }
};

// "RECIBO DE PAGAMENTO PARCIAL" or "RECIBO DE QUITAÇÃO".
std::string titulo_recibo(const Recibo& recibo);

// "Recebi de {quem pagou}, CPF/CNPJ {…}, a importância de R$ {total recebido}
// ({por extenso}), referente ao pagamento parcial (à quitação) da Nota
// Promissória nº {número}, …". Whoever paid for the debtor is named with the
// debtor it paid for; the charges, the note's value, what was paid so far
// and what remains follow, in words and figures. A taxpayer number or due
// date the note doesn't have leaves its words out.
std::string montar_frase_recibo(const Recibo& recibo);

// The sentences after it: the earlier installments still open (art. 322),
// and on a discharge, what became of the original note and the reservation
// of interest and correction when it has one.
std::vector<std::string> ressalvas_recibo(const Recibo& recibo);

// "{Local}, {data do pagamento}."
std::string montar_local_e_data(const Recibo& recibo);

// The receipt written whole to `caminho` (UTF-8), its creation date
// `criado_em` (ISO 8601, UTC; none when empty) so that the same payment gives
// the same bytes. Throws ErroComposicao or plataforma::ErroArquivo, and then
// leaves `caminho` as it was.
void construir_recibo(const std::string& caminho, const Recibo& recibo,
                      const std::string& criado_em = {});

// What the back of a partly paid note says of one payment.
struct Anotacao {
    Centavos valor = 0;
    Data data;
    Centavos saldo = 0;
    QuemPagou quem = QuemPagou::Devedor;
    std::string pagador;
    std::string cpf_pagador; // said only of someone else: the note names the others
    std::string local;
    std::string credor; // under the signature line
    // Which partial payment of the note it is, from 1: each has its own slot
    // on the back, under those printed before.
    int ordem = 1;
    // The note's half of its sheet: the annotation goes behind it.
    bool metade_de_baixo = false;
};

// How many annotations the back of a note's half sheet holds.
inline constexpr int ANOTACOES_NO_VERSO = 4;

// "Recebi de {quem pagou}, por conta desta nota, R$ {valor} ({por extenso})
// em {local}, {data}. Saldo: R$ {saldo} ({por extenso})."
std::string frase_anotacao(const Anotacao& anotacao);

// The annotation on an A4 page, to be printed on the back of the note.
// Throws ErroComposicao, writing nothing, for one past the last slot
// (ANOTACOES_NO_VERSO) or too long for its slot.
void construir_anotacao(const std::string& caminho, const Anotacao& anotacao,
                        const std::string& criado_em = {});

} // namespace np::documento
