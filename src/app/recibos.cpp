/*
 * Builds a payment's receipt and its back annotation from a registered note alone. indice_de finds
 * the payment by its id in the note's list. recibo_do_pagamento copies the note's and that
 * payment's fields and sums every payment up to it. anotacao_do_pagamento derives the annotation
 * from that receipt, and registrado_em reads the recorded time through the same lookup, so an
 * unknown id throws registro::ErroRegistro from all three.
 */
#include "app/recibos.h"

#include "registro/banco.h"

#include <algorithm>

namespace np {

namespace {

// The payment's place in the note's list.
std::size_t indice_de(const registro::NotaRegistrada& nota, std::int64_t pagamento) {
    const auto& lista = nota.pagamentos;
    // A linear search that stops at the first payment with that id, so with a repeated id the
    // earliest one wins.
    const auto achado = std::find_if(lista.begin(), lista.end(), [&](const registro::Pagamento& p) {
        return p.id == pagamento;
    });
    // For example, payment 42 asked of note nº 7 gives "o pagamento 42 não é da nota nº 7".
    if (achado == lista.end())
        throw registro::ErroRegistro("o pagamento " + std::to_string(pagamento) +
                                     " não é da nota nº " + nota.nota.numero);
    return static_cast<std::size_t>(achado - lista.begin());
}

// Devedor breaks out to the final return, which also answers any value outside the three listed.
documento::QuemPagou quem(registro::Pagador pagador) {
    switch (pagador) {
    case registro::Pagador::Devedor:
        break;
    case registro::Pagador::Avalista:
        return documento::QuemPagou::Avalista;
    case registro::Pagador::Outro:
        return documento::QuemPagou::Outro;
    }
    return documento::QuemPagou::Devedor;
}

} // namespace

documento::Recibo recibo_do_pagamento(const registro::NotaRegistrada& nota,
                                      std::int64_t pagamento) {
    const std::size_t indice = indice_de(nota, pagamento);
    const registro::Pagamento& este = nota.pagamentos[indice];
    documento::Recibo r;
    r.numero = nota.nota.numero;
    r.vencimento = nota.nota.vencimento;
    r.valor_nota = nota.nota.valor;
    r.devedor = nota.nota.devedor;
    r.cpf_devedor = nota.nota.cpf_devedor;
    r.credor = nota.nota.credor;
    r.cpf_credor = nota.nota.cpf_credor;
    // Only a note of an installment book gets its place, such as parcela 3 of 12; any other note
    // keeps the receipt's defaults for these two.
    if (nota.conjunto == registro::TipoConjunto::Carne) {
        r.parcela = nota.parcela;
        r.parcelas = nota.parcelas;
    }
    r.parcelas_em_aberto = este.parcelas_em_aberto;
    r.quem = quem(este.pagador);
    r.pagador = este.nome_pagador;
    r.cpf_pagador = este.cadastro_pagador;
    r.data_pagamento = este.data;
    r.local = este.local;
    r.valor_pago = este.valor;
    r.multa = este.multa;
    r.juros = este.juros;
    r.via_devolvida = este.via_devolvida;
    r.ressalva_juros = este.ressalva_juros;
    // What this payment and those before it paid; those after it are not
    // this receipt's.
    for (std::size_t i = 0; i <= indice; ++i) {
        const registro::Pagamento& p = nota.pagamentos[i];
        r.total_pago += p.valor;
        r.pagamentos.push_back({p.data, p.valor, p.multa, p.juros, p.nome_pagador});
    }
    // The balance is set only when the register line has a value, and it never goes below zero: a
    // value of 1000 with 1200 paid gives 0.
    if (nota.linha.valor_centavos)
        r.restante = std::max<Centavos>(0, *nota.linha.valor_centavos - r.total_pago);
    return r;
}

std::optional<documento::Anotacao> anotacao_do_pagamento(const registro::NotaRegistrada& nota,
                                                         std::int64_t pagamento) {
    const documento::Recibo recibo = recibo_do_pagamento(nota, pagamento);
    // A payment that left nothing to pay has no annotation.
    if (!recibo.parcial())
        return std::nullopt;
    documento::Anotacao a;
    a.valor = recibo.valor_pago;
    a.data = recibo.data_pagamento;
    a.saldo = *recibo.restante;
    a.quem = recibo.quem;
    a.pagador = recibo.pagador;
    a.cpf_pagador = recibo.cpf_pagador;
    a.local = recibo.local;
    a.credor = recibo.credor;
    // Every payment before a partial one was partial too.
    a.ordem = static_cast<int>(recibo.pagamentos.size());
    a.metade_de_baixo = nota.metade == MetadeDaFolha::Inferior;
    return a;
}

// Throws like the receipt for an id the note lacks.
std::string registrado_em(const registro::NotaRegistrada& nota, std::int64_t pagamento) {
    return nota.pagamentos[indice_de(nota, pagamento)].registrado_em;
}

} // namespace np
