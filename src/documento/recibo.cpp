#include "documento/recibo.h"

#include "documento/documento_pdf.h"
#include "regras/extenso.h"

namespace np::documento {

std::string montar_frase_recibo(const Recibo& recibo) {
    std::string frase = "Recebi de " + recibo.devedor;
    if (!recibo.cpf_devedor.empty())
        frase += ", CPF/CNPJ " + recibo.cpf_devedor;
    frase += ", a importância de R$ " + formatar_valor(recibo.valor_pago);
    if (auto palavras = valor_por_extenso(digitos_de(recibo.valor_pago))) {
        // The words stand inside the sentence, so they start in lower case;
        // every amount's words begin with an ASCII letter.
        if (!palavras->empty() && (*palavras)[0] >= 'A' && (*palavras)[0] <= 'Z')
            (*palavras)[0] = static_cast<char>((*palavras)[0] - 'A' + 'a');
        frase += " (" + *palavras + ")";
    }
    frase += recibo.parcial ? ", referente ao pagamento parcial da Nota Promissória nº "
                            : ", referente à quitação da Nota Promissória nº ";
    frase += recibo.numero;
    if (!recibo.vencimento.empty())
        frase += ", com vencimento em " + recibo.vencimento;
    frase += ".";
    return frase;
}

std::string montar_local_e_data(const Recibo& recibo) {
    return recibo.cidade + ", " + formatar_data(recibo.data_pagamento) + ".";
}

void construir_recibo(const std::string& caminho, const Recibo& recibo) {
    DocumentoNotas documento;
    documento.nova_pagina();
    documento.desenhar_recibo(recibo);
    documento.gravar(caminho);
}

} // namespace np::documento
