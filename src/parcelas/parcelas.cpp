/*
 * Turns a typed plan into rows of an installment book, then checks and totals those rows as the
 * user may have edited them. montar_tabela reads the amount once through valores_do_plano, which
 * either splits it or repeats it per installment, and derives each due date from the first one.
 * Because rows are texts, texto_total, conferir and somar read every cell again instead of
 * trusting the plan. total_do_plano recomputes from the plan alone, so comparing it with
 * soma_das_parcelas shows what edits changed. notas_do_carne copies the finished rows onto the
 * form's note, one note per row.
 */
#include "parcelas/parcelas.h"

#include "regras/campos.h"
#include "regras/extenso.h"
#include "regras/mascaras.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace np::parcelas {

namespace {

// Begins with a newline so it goes on a line below the message it is appended to.
const std::string USE_O_FORMATO = "\nUse o formato DD/MM/AAAA";
// The dialog's label of the first due date, as the form's dates are named.
const std::string ROTULO_PRIMEIRO_VENCIMENTO = "Primeiro vencimento (DD/MM/AAAA):";

std::string parcelas_em_texto(int quantidade) {
    return std::to_string(quantidade) + (quantidade == 1 ? " parcela" : " parcelas");
}

std::string pequeno_demais(int quantidade) {
    return "O valor é pequeno demais para " + parcelas_em_texto(quantidade) + ".";
}

std::string grande_demais(int quantidade) {
    return "O valor é grande demais para " + parcelas_em_texto(quantidade) + ".";
}

// The amount field's text as centavos; empty is zero. Otherwise the text of
// what is wrong with it.
struct ValorLido {
    Centavos centavos = 0;
    std::optional<std::string> erro;
};

// When ler_valor refuses the text, the count of significant digits decides which message is given.
// More than 18 digits after the leading zeros is told as too large; anything else is told as a bad
// format.
ValorLido ler_valor_do_plano(std::string_view texto, int quantidade) {
    // Nothing typed yet is no amount too small: the person is told what is missing.
    if (texto.empty())
        return {0, "Informe o valor"};
    if (const auto centavos = ler_valor(texto))
        return {*centavos, std::nullopt};
    const std::string digitos = so_digitos(texto);
    const std::size_t primeiro = digitos.find_first_not_of('0');
    // A text whose digits are all zeros, or that has no digits, leaves primeiro at npos and gets
    // the format message.
    if (primeiro != std::string::npos && digitos.size() - primeiro > 18)
        return {0, grande_demais(quantidade)};
    return {0, "Valor inválido: use o formato 1.234,56"};
}

// Every installment's amount, or why there is none.
std::variant<std::vector<Centavos>, std::string> valores_do_plano(const Plano& plano,
                                                                  int quantidade) {
    const ValorLido lido = ler_valor_do_plano(plano.valor, quantidade);
    if (lido.erro)
        return *lido.erro;
    // dividir_total refuses a total below the count, so R$ 0,05 in 12 installments (5 < 12) is
    // told as too small.
    if (plano.modo == ModoValor::TotalDividido) {
        if (auto valores = dividir_total(lido.centavos, quantidade))
            return std::move(*valores);
        return pequeno_demais(quantidade);
    }
    // Reached with a readable amount only, so "0,00" is what lands here as too small.
    if (lido.centavos < 1)
        return pequeno_demais(quantidade);
    // Dividing instead of multiplying keeps the check itself from overflowing. With whole numbers,
    // value > MAX / q holds exactly when value × q > MAX.
    if (lido.centavos > CENTAVOS_MAXIMO / quantidade)
        return grande_demais(quantidade);
    return std::vector<Centavos>(static_cast<std::size_t>(quantidade), lido.centavos);
}

} // namespace

// Installment k is k−1 steps after the first. For example, k = 3 fortnightly is 30 days later, and
// weekly is 14 days later. Monthly leaves the switch and counts months from the first date.
Data vencimento_da_parcela(const Data& primeiro, Intervalo intervalo, int k) {
    const int passos = k - 1;
    switch (intervalo) {
    case Intervalo::Quinzenal:
        return somar_dias(primeiro, 15 * passos);
    case Intervalo::Semanal:
        return somar_dias(primeiro, 7 * passos);
    case Intervalo::Mensal:
        break;
    }
    return somar_meses(primeiro, passos);
}

// A count below 1 gives an empty list.
std::vector<Data> calcular_vencimentos(const Data& primeiro, Intervalo intervalo, int quantidade) {
    std::vector<Data> datas;
    for (int k = 1; k <= quantidade; ++k)
        datas.push_back(vencimento_da_parcela(primeiro, intervalo, k));
    return datas;
}

// For example, 1000 centavos in 3 gives 333, 333 and 334. Refusing total < quantidade also
// guarantees every share is at least 1. The count check rules out a division by zero and back() on
// an empty vector.
std::optional<std::vector<Centavos>> dividir_total(Centavos total, int quantidade) {
    if (quantidade < 1 || total < quantidade)
        return std::nullopt;
    const Centavos cada = total / quantidade;
    std::vector<Centavos> valores(static_cast<std::size_t>(quantidade), cada);
    valores.back() += total % quantidade;
    return valores;
}

std::string numerar_parcela(std::string_view numero, int k, int quantidade) {
    // The count 12 gives "01/12". The count 120 gives width 3, so numero "A" and k = 1 become
    // "A-001/120".
    const std::size_t largura = std::max<std::size_t>(2, std::to_string(quantidade).size());
    auto com_zeros = [largura](int n) {
        std::string texto = std::to_string(n);
        if (texto.size() < largura)
            texto.insert(0, largura - texto.size(), '0');
        return texto;
    };
    std::string texto = com_zeros(k) + "/" + com_zeros(quantidade);
    if (!numero.empty())
        texto = std::string(numero) + "-" + texto;
    return texto;
}

// Reads the formatted cell back, so the words always follow the text shown in the cell. Either
// refusal, from the reader or the speller, gives an empty string.
std::string extenso_de(std::string_view valor) {
    const auto centavos = ler_valor(valor);
    if (!centavos)
        return {};
    return valor_por_extenso(digitos_de(*centavos)).value_or(std::string{});
}

Tabela montar_tabela(const Plano& plano) {
    // Clamped the same way as in total_do_plano and pergunta_diferenca, so every count of the plan
    // agrees. For example, 0 becomes 1 and 500 becomes 120.
    const int quantidade = std::clamp(plano.quantidade, QUANTIDADE_MINIMA, QUANTIDADE_MAXIMA);
    Tabela tabela;
    const std::optional<Data> primeiro = ler_data(plano.primeiro_vencimento);
    // Only a well-formed date that does not exist gets an error here. An empty or half-typed first
    // date just leaves every row's due date empty.
    if (data_inexistente(plano.primeiro_vencimento))
        tabela.erro_vencimento = "Data inválida: " + ROTULO_PRIMEIRO_VENCIMENTO + "\n" +
                                 motivo_data_invalida(plano.primeiro_vencimento);
    auto valores = valores_do_plano(plano, quantidade);
    // valores_do_plano gives exactly one alternative, so exactly one of erro_valor and centavos is
    // set.
    if (auto* erro = std::get_if<std::string>(&valores))
        tabela.erro_valor = *erro;
    const auto* centavos = std::get_if<std::vector<Centavos>>(&valores);

    for (int k = 1; k <= quantidade; ++k) {
        Parcela parcela;
        parcela.indice = k;
        parcela.numero = numerar_parcela(plano.numero, k, quantidade);
        if (primeiro)
            parcela.vencimento =
                formatar_data(vencimento_da_parcela(*primeiro, plano.intervalo, k));
        // Both branches of valores_do_plano yield exactly quantidade amounts, so index k−1 is
        // always in range.
        if (centavos) {
            parcela.valor = formatar_valor((*centavos)[static_cast<std::size_t>(k - 1)]);
            parcela.extenso = extenso_de(parcela.valor);
        }
        tabela.parcelas.push_back(std::move(parcela));
    }
    return tabela;
}

namespace {

// The sum of the rows, or the total line's words for why there is none.
std::variant<Centavos, std::string> somar(const Tabela& tabela) {
    // An empty table sums to 0. The first row that holds no readable amount ends the sum, and its
    // index is named in the message.
    Centavos soma = 0;
    for (const Parcela& parcela : tabela.parcelas) {
        const auto valor = ler_valor(parcela.valor);
        if (!valor)
            return "Total: valor inválido na parcela " + std::to_string(parcela.indice);
        // Tested as valor > MAX − soma so the addition is refused before it could pass
        // CENTAVOS_MAXIMO.
        if (*valor > CENTAVOS_MAXIMO - soma)
            return "Total: acima de R$ " + formatar_valor(CENTAVOS_MAXIMO);
        soma += *valor;
    }
    return soma;
}

std::string em_reais(Centavos valor) {
    return "R$ " + formatar_valor(valor);
}

// Gives the absolute difference and its direction. Rows summing to 1010 against a plan of 1000 are
// told as 10 centavos "a mais".
std::string diferenca_em_texto(Centavos soma, Centavos total) {
    return em_reais(soma > total ? soma - total : total - soma) +
           (soma > total ? " a mais" : " a menos");
}

} // namespace

std::string texto_total(const Tabela& tabela) {
    // With a plan error every amount cell is empty, so the plan's reason is given instead of
    // "invalid amount in parcela 1".
    if (tabela.erro_valor)
        return *tabela.erro_valor;
    const auto soma = somar(tabela);
    if (const auto* erro = std::get_if<std::string>(&soma))
        return *erro;
    return "Total: " + em_reais(std::get<Centavos>(soma));
}

std::optional<Centavos> soma_das_parcelas(const Tabela& tabela) {
    const auto soma = somar(tabela);
    if (const auto* centavos = std::get_if<Centavos>(&soma))
        return *centavos;
    return std::nullopt;
}

std::optional<Centavos> total_do_plano(const Plano& plano) {
    // Reads the plan, not the table, so edits to the rows never change this total.
    const int quantidade = std::clamp(plano.quantidade, QUANTIDADE_MINIMA, QUANTIDADE_MAXIMA);
    const auto valores = valores_do_plano(plano, quantidade);
    const auto* centavos = std::get_if<std::vector<Centavos>>(&valores);
    if (centavos == nullptr)
        return std::nullopt;
    // Within the largest amount: the plan refuses a larger one.
    Centavos total = 0;
    for (const Centavos valor : *centavos)
        total += valor;
    return total;
}

namespace {

// The rows' sum and the plan's total when both can be made and they differ.
std::optional<std::pair<Centavos, Centavos>> somas_diferentes(const Tabela& tabela,
                                                              const Plano& plano) {
    const auto soma = soma_das_parcelas(tabela);
    const auto total = total_do_plano(plano);
    // Equal sums, or either sum failing, mean nothing is reported.
    if (!soma || !total || *soma == *total)
        return std::nullopt;
    return std::pair{*soma, *total};
}

} // namespace

std::string texto_diferenca(const Tabela& tabela, const Plano& plano) {
    const auto somas = somas_diferentes(tabela, plano);
    if (!somas)
        return {};
    return "Diferença: " + diferenca_em_texto(somas->first, somas->second);
}

std::optional<std::string> pergunta_diferenca(const Tabela& tabela, const Plano& plano,
                                              Emissao emissao) {
    const auto somas = somas_diferentes(tabela, plano);
    if (!somas)
        return std::nullopt;
    // In the per-installment mode, ler_valor cannot fail here: a total exists, so
    // ler_valor_do_plano already read plano.valor.
    const auto [soma, total] = *somas;
    // The amount typed is the whole debt, or each installment's.
    const std::string esperado =
        plano.modo == ModoValor::TotalDividido
            ? "do valor informado (" + em_reais(total) + ")"
            : "de " +
                  parcelas_em_texto(
                      std::clamp(plano.quantidade, QUANTIDADE_MINIMA, QUANTIDADE_MAXIMA)) +
                  " de " + em_reais(*ler_valor(plano.valor)) + " (" + em_reais(total) + ")";
    return "A soma das parcelas (" + em_reais(soma) + ") é diferente " + esperado + ": " +
           diferenca_em_texto(soma, total) + ".\n" + pergunta_final(emissao);
}

// The checks run in the header's order, and the first failure ends the check with no date
// question.
Conferencia conferir(const Tabela& tabela, std::string_view emissao) {
    if (tabela.erro_valor)
        return {tabela.erro_valor, std::nullopt};

    std::optional<Data> data_emissao;
    if (!emissao.empty()) {
        data_emissao = ler_data(emissao);
        if (!data_emissao)
            return {"Data inválida: " + std::string(CHAVE_EMISSAO) + USE_O_FORMATO, std::nullopt};
    }
    std::vector<Data> vencimentos;
    for (const Parcela& parcela : tabela.parcelas) {
        const auto vencimento = ler_data(parcela.vencimento);
        // A row with an empty due date in a table that carries erro_vencimento gets the first
        // date's reason rather than a per-row message.
        if (!vencimento && parcela.vencimento.empty() && tabela.erro_vencimento)
            return {tabela.erro_vencimento, std::nullopt};
        if (!vencimento)
            return {"Data inválida: parcela " + std::to_string(parcela.indice) + USE_O_FORMATO,
                    std::nullopt};
        vencimentos.push_back(*vencimento);
    }
    for (const Parcela& parcela : tabela.parcelas) {
        const auto valor = ler_valor(parcela.valor);
        // A zero amount fails the same way as an unreadable one.
        if (!valor || *valor < 1)
            return {"Valor inválido: parcela " + std::to_string(parcela.indice) +
                        "\nInforme um valor de pelo menos R$ 0,01",
                    std::nullopt};
    }

    Conferencia resultado;
    if (data_emissao) {
        // vencimentos holds one entry per row, in row order, so i indexes parcelas too. The first
        // row in table order is reported, not necessarily the earliest date.
        for (std::size_t i = 0; i < vencimentos.size(); ++i) {
            if (vencimentos[i] < *data_emissao) {
                resultado.vence_antes_da_emissao = tabela.parcelas[i].indice;
                break;
            }
        }
    }
    return resultado;
}

std::string pergunta_vence_antes(int k) {
    return "A parcela " + std::to_string(k) +
           " vence antes da data de emissão.\nContinuar mesmo assim?";
}

// Each note starts as a full copy of base, and only the four row fields are replaced.
std::vector<Nota> notas_do_carne(const Nota& base, const std::vector<Parcela>& parcelas) {
    std::vector<Nota> notas;
    notas.reserve(parcelas.size());
    for (const Parcela& parcela : parcelas) {
        Nota nota = base;
        nota.numero = parcela.numero;
        nota.vencimento = parcela.vencimento;
        nota.valor = parcela.valor;
        nota.extenso = parcela.extenso;
        notas.push_back(std::move(nota));
    }
    return notas;
}

} // namespace np::parcelas
