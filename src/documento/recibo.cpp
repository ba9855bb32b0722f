/*
 * Writes the text of a payment receipt and of a back-of-note annotation, and composes each one as
 * a one-page PDF. montar_frase_recibo builds the main sentence from the payer, the amounts in
 * figures and words, the note's details and the balance. ressalvas_recibo adds the caveats, and
 * titulo_recibo and montar_local_e_data give the heading and the place line. construir_recibo and
 * construir_anotacao each open a fresh DocumentoNotas with no pictures, date it when asked, add
 * one page, draw the layout and write the file.
 */
#include "documento/recibo.h"

#include "documento/disposicao_recibo.h"
#include "documento/documento_pdf.h"
#include "regras/extenso.h"

namespace np::documento {

namespace {

// "R$ 1.500,00 (mil e quinhentos reais)": the words stand inside a
// sentence, so they start in lower case; every amount's words begin with an
// ASCII letter.
std::string em_cifras_e_palavras(Centavos valor) {
    std::string texto = "R$ " + formatar_valor(valor);
    // When valor_por_extenso gives no words, the result is the figures alone.
    if (auto palavras = valor_por_extenso(digitos_de(valor))) {
        if (!palavras->empty() && (*palavras)[0] >= 'A' && (*palavras)[0] <= 'Z')
            (*palavras)[0] = static_cast<char>((*palavras)[0] - 'A' + 'a');
        texto += " (" + *palavras + ")";
    }
    return texto;
}

std::string com_cadastro(const std::string& nome, const std::string& cadastro) {
    // An empty taxpayer number leaves the name alone, with no "CPF/CNPJ" label after it.
    return cadastro.empty() ? nome : nome + ", CPF/CNPJ " + cadastro;
}

// "1", "1 e 2", "1, 2 e 4".
std::string lista(const std::vector<int>& numeros) {
    std::string texto;
    for (std::size_t i = 0; i < numeros.size(); ++i) {
        // Every separator is ", " except the one before the last number. For {1, 2, 4}, i = 1 adds
        // ", " and i = 2 adds " e ". For {1, 2} the only separator is " e ". An empty list gives
        // an empty string.
        if (i > 0)
            texto += i + 1 == numeros.size() ? " e " : ", ";
        texto += std::to_string(numeros[i]);
    }
    return texto;
}

} // namespace

std::string titulo_recibo(const Recibo& recibo) {
    return recibo.parcial() ? "RECIBO DE PAGAMENTO PARCIAL" : "RECIBO DE QUITAÇÃO";
}

std::string montar_frase_recibo(const Recibo& recibo) {
    std::string frase = "Recebi de " + com_cadastro(recibo.pagador, recibo.cpf_pagador);
    // Whoever paid for the debtor is named as such (art. 320), the guarantor
    // so that the receipt serves to recover from the debtor.
    if (recibo.quem == QuemPagou::Avalista)
        frase += ", avalista de " + com_cadastro(recibo.devedor, recibo.cpf_devedor);
    else if (recibo.quem == QuemPagou::Outro)
        frase += ", por conta de " + com_cadastro(recibo.devedor, recibo.cpf_devedor);
    frase += ", a importância de " + em_cifras_e_palavras(recibo.total_recebido());
    // The breakdown appears only when there is a late charge, and the joiners depend on which
    // charges are present. Multa and juros give "de principal, R$ M de multa e R$ J de juros".
    // Multa alone gives "de principal e R$ M de multa". Juros alone gives "de principal e R$ J de
    // juros".
    if (recibo.multa > 0 || recibo.juros > 0) {
        frase += ", sendo R$ " + formatar_valor(recibo.valor_pago) + " de principal";
        if (recibo.multa > 0)
            frase += std::string(recibo.juros > 0 ? ", " : " e ") + "R$ " +
                     formatar_valor(recibo.multa) + " de multa";
        if (recibo.juros > 0)
            frase += " e R$ " + formatar_valor(recibo.juros) + " de juros";
    }
    frase += recibo.parcial() ? ", referente ao pagamento parcial da Nota Promissória nº "
                              : ", referente à quitação da Nota Promissória nº ";
    frase += recibo.numero;
    if (recibo.parcela > 0)
        frase += ", parcela " + std::to_string(recibo.parcela) + " de " +
                 std::to_string(recibo.parcelas);
    if (!recibo.vencimento.empty())
        frase += ", com vencimento em " + recibo.vencimento;
    // A note value that parses as an amount is repeated in figures and words. One that does not
    // parse is quoted as typed after "R$ ", and an empty one is left out.
    if (const auto valor = ler_valor(recibo.valor_nota))
        frase += ", no valor de " + em_cifras_e_palavras(*valor);
    else if (!recibo.valor_nota.empty())
        frase += ", no valor de R$ " + recibo.valor_nota;
    frase += ".";
    // parcial() holds only when restante has a value above zero, so the dereference below is
    // guarded. A discharge states the running total only when more than one payment made it.
    if (recibo.parcial())
        frase += " Com este pagamento, a nota tem " + em_cifras_e_palavras(recibo.total_pago) +
                 " pagos e resta a pagar " + em_cifras_e_palavras(*recibo.restante) + ".";
    else if (recibo.pagamentos.size() > 1)
        frase += " Com este pagamento, a nota está paga: " +
                 em_cifras_e_palavras(recibo.total_pago) + " em " +
                 std::to_string(recibo.pagamentos.size()) + " pagamentos.";
    return frase;
}

std::vector<std::string> ressalvas_recibo(const Recibo& recibo) {
    std::vector<std::string> ressalvas;
    // A receipt for an installment presumes the earlier ones paid, unless it
    // says otherwise (art. 322).
    const auto& abertas = recibo.parcelas_em_aberto;
    // The wording is singular or plural by count, and an empty list adds nothing.
    if (abertas.size() == 1)
        ressalvas.push_back("A parcela " + lista(abertas) +
                            " deste carnê continua em aberto; este recibo não lhe dá quitação.");
    else if (abertas.size() > 1)
        ressalvas.push_back("As parcelas " + lista(abertas) +
                            " deste carnê continuam em aberto; este recibo não lhes dá quitação.");
    if (!recibo.parcial()) {
        // The note handed back presumes it paid (art. 324); one that is kept
        // or lost could still be presented by whoever holds it, so the
        // discharge voids it (art. 321).
        ressalvas.push_back(recibo.via_devolvida
                                ? "A via original desta nota é devolvida a " + recibo.pagador + "."
                                : "A via original não foi devolvida; o credor a declara sem "
                                  "efeito.");
        // Without this, discharging the principal presumes the interest paid
        // (art. 323).
        if (recibo.ressalva_juros)
            ressalvas.push_back("Esta quitação é dada com reserva dos juros e da correção "
                                "monetária, que continuam devidos.");
    }
    return ressalvas;
}

std::string montar_local_e_data(const Recibo& recibo) {
    return recibo.local + ", " + formatar_data(recibo.data_pagamento) + ".";
}

void construir_recibo(const std::string& caminho, const Recibo& recibo,
                      const std::string& criado_em) {
    DocumentoNotas documento;
    // An empty criado_em leaves the document undated.
    if (!criado_em.empty())
        documento.datar(criado_em);
    documento.nova_pagina();
    documento.desenhar_recibo(recibo);
    documento.gravar(caminho);
}

std::string frase_anotacao(const Anotacao& anotacao) {
    std::string frase = "Recebi de " + anotacao.pagador;
    // A guarantor is called only ", avalista" here, without the debtor's name. A third party's
    // number is shown only when it is present, and the debtor's own payment adds nothing before
    // "por conta desta nota".
    if (anotacao.quem == QuemPagou::Avalista)
        frase += ", avalista";
    else if (anotacao.quem == QuemPagou::Outro && !anotacao.cpf_pagador.empty())
        frase += ", CPF/CNPJ " + anotacao.cpf_pagador;
    return frase + ", por conta desta nota, " + em_cifras_e_palavras(anotacao.valor) + " em " +
           anotacao.local + ", " + formatar_data(anotacao.data) +
           ". Saldo: " + em_cifras_e_palavras(anotacao.saldo) + ".";
}

void construir_anotacao(const std::string& caminho, const Anotacao& anotacao,
                        const std::string& criado_em) {
    DocumentoNotas documento;
    if (!criado_em.empty())
        documento.datar(criado_em);
    documento.nova_pagina();
    // Drawn by the same routine as the receipt's layout, so a frame appears only when the layout's
    // frame has width.
    documento.desenhar_disposicao(dispor_anotacao(anotacao));
    documento.gravar(caminho);
}

} // namespace np::documento
