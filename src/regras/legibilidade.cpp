/*
 * Rewrites a note's two dates and its amount in place into their one shape, and collects each
 * value that can't be read as its field label plus a reason. Dates are checked first, then the
 * amount, whose checks stop at the first failure. campos_com_erro turns those findings into the
 * labels to flag.
 */
#include "regras/legibilidade.h"

#include "regras/campos.h"
#include "regras/data.h"
#include "regras/dinheiro.h"
#include "regras/extenso.h"
#include "regras/texto.h"

namespace np {

std::vector<ValorIlegivel> ler_datas_e_valor(Nota& nota) {
    std::vector<ValorIlegivel> ilegiveis;
    for (const IdCampo id : {IdCampo::Vencimento, IdCampo::Emissao}) {
        const CampoNota& campo = campo_nota(id);
        // The pointer to member picks the note's string for this field, so rewriting `texto`
        // changes the note itself.
        std::string& texto = nota.*campo.membro;
        if (texto.empty())
            continue;
        if (const auto data = ler_data(texto))
            texto = formatar_data(*data);
        else
            ilegiveis.push_back({campo.chave, "data inválida " + entre_aspas(texto) +
                                                  " (use DD/MM/AAAA com uma data que existe)"});
    }
    if (nota.valor.empty())
        return ilegiveis;
    const std::string_view chave = campo_nota(IdCampo::Valor).chave;
    const auto centavos = ler_valor(nota.valor);
    if (!centavos) {
        ilegiveis.push_back({chave, "valor inválido " + entre_aspas(nota.valor) +
                                        " (use 1.234,56, 1234,56 ou 1234)"});
        return ilegiveis;
    }
    // An amount too large for words is refused here and returns early, so `nota.valor` keeps the
    // person's text.
    if (!valor_por_extenso(digitos_de(*centavos))) {
        ilegiveis.push_back({chave, "valor grande demais para ser escrito por extenso"});
        return ilegiveis;
    }
    // No note promises to pay nothing.
    if (*centavos == 0) {
        ilegiveis.push_back({chave, "valor zero " + entre_aspas(nota.valor) +
                                        " (informe um valor de pelo menos R$ 0,01)"});
        return ilegiveis;
    }
    // Only an amount that reads, can be spelled and is not zero is rewritten.
    nota.valor = formatar_valor(*centavos);
    return ilegiveis;
}

std::vector<std::string_view> campos_com_erro(const std::vector<ValorIlegivel>& ilegiveis) {
    std::vector<std::string_view> campos;
    for (const ValorIlegivel& ilegivel : ilegiveis) {
        campos.push_back(ilegivel.campo);
        // Each unreadable amount also flags the Extenso label, right after Valor's.
        if (ilegivel.campo == campo_nota(IdCampo::Valor).chave)
            campos.push_back(campo_nota(IdCampo::Extenso).chave);
    }
    return campos;
}

} // namespace np
