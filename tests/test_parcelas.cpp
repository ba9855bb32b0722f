// The installment book's arithmetic: due dates, the exact division into
// centavos, the numbering, the rows of the table and the checks before a set
// is written.
#include "parcelas/parcelas.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using np::Centavos;
using np::Data;
using namespace np::parcelas;

namespace {

std::vector<std::string> textos(const std::vector<Data>& datas) {
    std::vector<std::string> resultado;
    for (const Data& d : datas)
        resultado.push_back(np::formatar_data(d));
    return resultado;
}

// ------------------------------------------------------------------ schedule

struct CasoVencimentos {
    // Used as the test's name suffix by the lambda at the instantiation, so each value must be
    // unique within the suite and, by Google Test's rule, hold only letters, digits and
    // underscores.
    const char* nome;
    Data primeiro;
    Intervalo intervalo;
    int quantidade;
    // One text per installment in order, so its length must equal quantidade, and its first entry
    // is primeiro itself.
    std::vector<std::string> esperados;
};

class Vencimentos : public ::testing::TestWithParam<CasoVencimentos> {};

// Comparing whole vectors checks the count and the order of the dates as well as each date.
TEST_P(Vencimentos, countedFromTheFirstDate) {
    const CasoVencimentos& caso = GetParam();
    EXPECT_EQ(textos(calcular_vencimentos(caso.primeiro, caso.intervalo, caso.quantidade)),
              caso.esperados);
}

// Worked cases: 31/01 monthly gives 28/02 and then 31/03 again. 30/11/2027 reaches 29/02/2028
// because 2028 is a leap year. Starting 29/01/2028, February 2028 keeps the 29th but February 2029
// falls to the 28th. Quinzenal is a fixed 15 days, not half a month: 18/02/2028 plus 15 is 04/03,
// since February 2028 has 29 days, while 20/02/2026 plus 15 is 07/03. Semanal adds 7 days:
// 26/02/2028 becomes 04/03.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Vencimentos,
    ::testing::Values(
        // A short month takes its last day; the next month is back on the 31st.
        CasoVencimentos{"dia31_mesesCurtos",
                        {2026, 1, 31},
                        Intervalo::Mensal,
                        4,
                        {"31/01/2026", "28/02/2026", "31/03/2026", "30/04/2026"}},
        CasoVencimentos{"viradaDoAno_eFevereiroBissexto",
                        {2027, 11, 30},
                        Intervalo::Mensal,
                        4,
                        {"30/11/2027", "30/12/2027", "30/01/2028", "29/02/2028"}},
        CasoVencimentos{"dia29_anoNaoBissextoDepois",
                        {2028, 1, 29},
                        Intervalo::Mensal,
                        14,
                        {"29/01/2028", "29/02/2028", "29/03/2028", "29/04/2028", "29/05/2028",
                         "29/06/2028", "29/07/2028", "29/08/2028", "29/09/2028", "29/10/2028",
                         "29/11/2028", "29/12/2028", "29/01/2029", "28/02/2029"}},
        CasoVencimentos{
            "quinzenal_atravessaFevereiroEOAno",
            {2027, 12, 20},
            Intervalo::Quinzenal,
            6,
            {"20/12/2027", "04/01/2028", "19/01/2028", "03/02/2028", "18/02/2028", "04/03/2028"}},
        CasoVencimentos{"quinzenal_anoComum",
                        {2026, 2, 20},
                        Intervalo::Quinzenal,
                        2,
                        {"20/02/2026", "07/03/2026"}},
        CasoVencimentos{"semanal_viradaDoAnoEDiaBissexto",
                        {2027, 12, 25},
                        Intervalo::Semanal,
                        11,
                        {"25/12/2027", "01/01/2028", "08/01/2028", "15/01/2028", "22/01/2028",
                         "29/01/2028", "05/02/2028", "12/02/2028", "19/02/2028", "26/02/2028",
                         "04/03/2028"}},
        CasoVencimentos{
            "umaParcela_soOPrimeiro", {2026, 5, 10}, Intervalo::Mensal, 1, {"10/05/2026"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Index k is k months after 31/01/2026. Index 12 is January 2027, 119 is December 2035, and 109 is
// February 2035, which is not a leap year and so gets the 28th.
TEST(Vencimentos, longMonthlyBook_eachDateFromTheFirstNotFromThePrevious) {
    const auto datas = calcular_vencimentos({2026, 1, 31}, Intervalo::Mensal, 120);
    // Asserting the size first stops the indexing below from running past the end of a short
    // result.
    ASSERT_EQ(datas.size(), 120u);
    // Ten years on: back on the 31st in January, not stuck on the 28th.
    EXPECT_EQ(datas[12], (Data{2027, 1, 31}));
    EXPECT_EQ(datas[119], (Data{2035, 12, 31}));
    EXPECT_EQ(datas[109], (Data{2035, 2, 28}));
}

// ------------------------------------------------------------------ division

struct CasoDivisao {
    const char* nome;
    Centavos total;
    int quantidade;
    // std::nullopt means dividir_total refuses the split; otherwise it is every installment's
    // amount in order.
    std::optional<std::vector<Centavos>> esperado;
};

class Divisao : public ::testing::TestWithParam<CasoDivisao> {};

// Besides the exact values, the sum must equal the total whenever a split comes back, so no
// centavo is lost or added.
TEST_P(Divisao, exactCentavosWithTheRestOnTheLast) {
    const CasoDivisao& caso = GetParam();
    const auto valores = dividir_total(caso.total, caso.quantidade);
    EXPECT_EQ(valores, caso.esperado);
    if (valores) {
        Centavos soma = 0;
        for (Centavos v : *valores)
            soma += v;
        EXPECT_EQ(soma, caso.total);
    }
}

// 10000 / 3 is 3333 with remainder 1, so the last gets 3334. 100000000 / 7 is 14285714 with
// remainder 2, so the last gets 14285716. Four centavos in 5 would leave some installment at zero
// and are refused, as is a zero total.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Divisao,
    ::testing::Values(CasoDivisao{"cem_em3", 10000, 3, std::vector<Centavos>{3333, 3333, 3334}},
                      CasoDivisao{"cincoCentavos_em5", 5, 5, std::vector<Centavos>{1, 1, 1, 1, 1}},
                      CasoDivisao{"quatroCentavos_em5_recusado", 4, 5, std::nullopt},
                      CasoDivisao{"zero_recusado", 0, 1, std::nullopt},
                      CasoDivisao{"ummilhao_em7", 100000000, 7,
                                  std::vector<Centavos>{14285714, 14285714, 14285714, 14285714,
                                                        14285714, 14285714, 14285716}},
                      CasoDivisao{"exato_semResto", 120000, 12, std::vector<Centavos>(12, 10000)},
                      CasoDivisao{"umaParcela_tudo", 12345, 1, std::vector<Centavos>{12345}},
                      // The largest amount the program takes, without overflow.
                      CasoDivisao{"maximo_em120", np::CENTAVOS_MAXIMO, 120,
                                  [] {
                                      // Built from CENTAVOS_MAXIMO rather than literals, so the
                                      // expectation follows the constant: each installment gets
                                      // the quotient and the last also gets the remainder.
                                      std::vector<Centavos> v(120, np::CENTAVOS_MAXIMO / 120);
                                      v.back() += np::CENTAVOS_MAXIMO % 120;
                                      return v;
                                  }()}),
    [](const auto& info) { return std::string(info.param.nome); });

// ----------------------------------------------------------------- numbering

struct CasoNumero {
    const char* numero;
    // One-based index of the installment within the set of quantidade.
    int k;
    int quantidade;
    const char* esperado;
};

// The width comes from the count's digits with a minimum of two: 1 of 12 gives "01/12", 1 of 120
// gives "001/120", and 5 of 9 gives "05/09". An empty numero drops the hyphen. Any other numero,
// spaces included, is kept as given before a hyphen.
TEST(Numeracao, atLeastTwoDigitsAndAsManyAsTheCountHas) {
    const CasoNumero casos[] = {
        {"017", 1, 12, "017-01/12"},
        {"017", 12, 12, "017-12/12"},
        {"A", 1, 120, "A-001/120"},
        {"A", 120, 120, "A-120/120"},
        {"", 1, 12, "01/12"},
        {"", 1, 1, "01/01"},
        {"9", 5, 9, "9-05/09"},
        {"9", 100, 100, "9-100/100"},
        {"NP 2026", 7, 10, "NP 2026-07/10"},
    };
    // The streamed text names the failing case, since the loop gives no other trace.
    for (const CasoNumero& caso : casos)
        EXPECT_EQ(numerar_parcela(caso.numero, caso.k, caso.quantidade), caso.esperado)
            << caso.numero << " " << caso.k << "/" << caso.quantidade;
}

// --------------------------------------------------------------------- table

Plano plano_basico() {
    // The base plan the other tests change one field at a time: R$ 100,00 split in three monthly
    // installments from 31/01/2026. Its dates 31/01, 28/02 and 31/03 are what the Conferir cases
    // assume. Amounts use the comma as the decimal sign.
    Plano plano;
    plano.numero = "017";
    plano.primeiro_vencimento = "31/01/2026";
    plano.intervalo = Intervalo::Mensal;
    plano.quantidade = 3;
    plano.valor = "100,00";
    plano.modo = ModoValor::TotalDividido;
    return plano;
}

// The split puts the leftover centavo on the last row (33,33, 33,33, 33,34). indice counts from 1.
// The words start with a capital and texto_total sums the rows.
TEST(MontarTabela, oneRowPerInstallmentWithNumberDateAmountAndWords) {
    const Tabela tabela = montar_tabela(plano_basico());
    EXPECT_EQ(tabela.erro_valor, std::nullopt);
    ASSERT_EQ(tabela.parcelas.size(), 3u);
    const Parcela& ultima = tabela.parcelas[2];
    EXPECT_EQ(ultima.indice, 3);
    EXPECT_EQ(ultima.numero, "017-03/03");
    EXPECT_EQ(ultima.vencimento, "31/03/2026");
    EXPECT_EQ(ultima.valor, "33,34");
    EXPECT_EQ(ultima.extenso, "Trinta e três reais e trinta e quatro centavos");
    EXPECT_EQ(tabela.parcelas[1].valor, "33,33");
    EXPECT_EQ(texto_total(tabela), "Total: R$ 100,00");
}

// In this mode every row repeats the typed amount and the total is 12 × 1.500,00 = 18.000,00, with
// dots between thousands.
TEST(MontarTabela, eachInstallmentsAmount_repeated) {
    Plano plano = plano_basico();
    plano.modo = ModoValor::ValorDeCadaParcela;
    plano.valor = "1.500,00";
    plano.quantidade = 12;
    const Tabela tabela = montar_tabela(plano);
    ASSERT_EQ(tabela.parcelas.size(), 12u);
    for (const Parcela& p : tabela.parcelas)
        EXPECT_EQ(p.valor, "1.500,00");
    EXPECT_EQ(texto_total(tabela), "Total: R$ 18.000,00");
}

struct CasoValorDoPlano {
    const char* nome;
    const char* valor;
    ModoValor modo;
    int quantidade;
    // std::nullopt means the amount is accepted; otherwise it is the message expected both in
    // erro_valor and from texto_total.
    std::optional<std::string> erro;
};

class ValorDoPlano : public ::testing::TestWithParam<CasoValorDoPlano> {};

// A rejected amount still yields quantidade rows with their dates; only the value cells are blank.
TEST_P(ValorDoPlano, amountsThatCantBeSharedOutLeaveTheCellsEmptyAndSayWhy) {
    const CasoValorDoPlano& caso = GetParam();
    Plano plano = plano_basico();
    plano.valor = caso.valor;
    plano.modo = caso.modo;
    plano.quantidade = caso.quantidade;
    const Tabela tabela = montar_tabela(plano);
    EXPECT_EQ(tabela.erro_valor, caso.erro);
    // Asserted so the loop below never reads a table of the wrong size.
    ASSERT_EQ(tabela.parcelas.size(), static_cast<std::size_t>(caso.quantidade));
    for (const Parcela& p : tabela.parcelas) {
        EXPECT_EQ(p.valor.empty(), caso.erro.has_value());
        EXPECT_FALSE(p.vencimento.empty()) << "the dates don't depend on the amount";
    }
    if (caso.erro) {
        EXPECT_EQ(texto_total(tabela), *caso.erro);
    }
}

// 0,04 in 5 is too small and 0,05 in 5 (one centavo each) passes. A count of 1 uses the singular
// "parcela". In ValorDeCadaParcela, 0,00 per row is too small for 3. An empty amount asks for one,
// and letters get the format hint. In the last case the limit is checked on the sum of all rows,
// not on the single row's amount.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ValorDoPlano,
    ::testing::Values(
        CasoValorDoPlano{"quatroCentavosEm5", "0,04", ModoValor::TotalDividido, 5,
                         "O valor é pequeno demais para 5 parcelas."},
        CasoValorDoPlano{"cincoCentavosEm5", "0,05", ModoValor::TotalDividido, 5, std::nullopt},
        CasoValorDoPlano{"vazio_pedeOValor", "", ModoValor::TotalDividido, 12, "Informe o valor"},
        CasoValorDoPlano{"vazioPorParcela_pedeOValor", "", ModoValor::ValorDeCadaParcela, 3,
                         "Informe o valor"},
        CasoValorDoPlano{"zeroNumaParcela_singular", "0,00", ModoValor::TotalDividido, 1,
                         "O valor é pequeno demais para 1 parcela."},
        CasoValorDoPlano{"cadaParcelaZero", "0,00", ModoValor::ValorDeCadaParcela, 3,
                         "O valor é pequeno demais para 3 parcelas."},
        CasoValorDoPlano{"letras", "abc", ModoValor::TotalDividido, 3,
                         "Valor inválido: use o formato 1.234,56"},
        CasoValorDoPlano{"dezenoveDigitos", "1.000.000.000.000.000.000,00",
                         ModoValor::TotalDividido, 3, "O valor é grande demais para 3 parcelas."},
        // Each installment may be the largest amount, but not 120 of them.
        CasoValorDoPlano{"cadaParcelaMaxima_somaPassaDoLimite", "9.999.999.999.999.999,99",
                         ModoValor::ValorDeCadaParcela, 120,
                         "O valor é grande demais para 120 parcelas."}),
    [](const auto& info) { return std::string(info.param.nome); });

// An empty date, a day February lacks and a two-digit year all give blank dates, while the amounts
// are still split (33,33), so the two columns are independent.
TEST(MontarTabela, firstDateThatIsNoDate_rowsWithoutDates) {
    for (const char* primeiro : {"", "31/02/2026", "12/03/20"}) {
        Plano plano = plano_basico();
        plano.primeiro_vencimento = primeiro;
        const Tabela tabela = montar_tabela(plano);
        ASSERT_EQ(tabela.parcelas.size(), 3u) << primeiro;
        for (const Parcela& p : tabela.parcelas)
            EXPECT_EQ(p.vencimento, "") << primeiro;
        EXPECT_EQ(tabela.parcelas[0].valor, "33,33");
    }
}

// Counts are clamped into 1..120: 0 gives one row and 500 gives 120.
TEST(MontarTabela, countOutsideOneTo120_clamped) {
    Plano plano = plano_basico();
    plano.quantidade = 0;
    EXPECT_EQ(montar_tabela(plano).parcelas.size(), 1u);
    plano.quantidade = 500;
    EXPECT_EQ(montar_tabela(plano).parcelas.size(), 120u);
}

// texto_total reads the row strings, not the plan: 33,33 + 50,00 + 33,34 = 116,67. A blank row is
// named by its 1-based index.
TEST(TextoTotal, sumsTheRowsAsEditedAndNamesARowThatIsNoAmount) {
    Tabela tabela = montar_tabela(plano_basico());
    tabela.parcelas[1].valor = "50,00";
    EXPECT_EQ(texto_total(tabela), "Total: R$ 116,67");
    tabela.parcelas[2].valor = "";
    EXPECT_EQ(texto_total(tabela), "Total: valor inválido na parcela 3");
}

// Empty or unparsable text gives empty words. A thousand reads "Mil", not "Um mil".
TEST(Extenso, followsTheAmountAndIsEmptyForNoAmount) {
    EXPECT_EQ(extenso_de("1.234,56"),
              "Mil duzentos e trinta e quatro reais e cinquenta e seis centavos");
    EXPECT_EQ(extenso_de(""), "");
    EXPECT_EQ(extenso_de("abc"), "");
}

// -------------------------------------------------------- checks before writing

struct CasoConferencia {
    const char* nome;
    const char* emissao;
    // Changes to the plain table of three (31/01, 28/02, 31/03/2026).
    int parcela_alterada;   // 0: none
    const char* vencimento; // null: unchanged
    const char* valor;      // null: unchanged
    std::optional<std::string> erro;
    // One-based index of an installment due before the issue date. This is a warning for a
    // question, not an error.
    std::optional<int> vence_antes;
};

class Conferir : public ::testing::TestWithParam<CasoConferencia> {};

// Each case edits at most one row of plano_basico's table, then checks it against the issue date.
TEST_P(Conferir, namesTheFirstProblem) {
    const CasoConferencia& caso = GetParam();
    Tabela tabela = montar_tabela(plano_basico());
    if (caso.parcela_alterada > 0) {
        // The index is shifted down because parcela_alterada counts from 1.
        Parcela& p = tabela.parcelas[static_cast<std::size_t>(caso.parcela_alterada - 1)];
        if (caso.vencimento)
            p.vencimento = caso.vencimento;
        if (caso.valor)
            p.valor = caso.valor;
    }
    const Conferencia resultado = conferir(tabela, caso.emissao);
    EXPECT_EQ(resultado.erro, caso.erro);
    EXPECT_EQ(resultado.vence_antes_da_emissao, caso.vence_antes);
}

// Shared message for a bad row-2 date. The newline separates the headline from the hint.
const std::string DATA_PARCELA_2 = "Data inválida: parcela 2\nUse o formato DD/MM/AAAA";

// An empty issue date passes, but 31/04 does not exist. 29/02/2026 fails because 2026 is not a
// leap year. A two-digit year and an empty date are rejected alike. The issue date is checked
// before the rows, a bad date comes before a bad amount on the same row, and the minimum amount is
// R$ 0,01. With issue 01/02 only the first row (31/01) is earlier. Moving row 3 to 10/01 makes it
// the only one before 15/01. A due date on the issue day itself is not earlier.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Conferir,
    ::testing::Values(
        CasoConferencia{"tudoCerto", "15/01/2026", 0, nullptr, nullptr, std::nullopt, std::nullopt},
        CasoConferencia{"semEmissao_passa", "", 0, nullptr, nullptr, std::nullopt, std::nullopt},
        CasoConferencia{"emissaoInvalida", "31/04/2026", 0, nullptr, nullptr,
                        "Data inválida: Data Emissão (DD/MM/AAAA):\nUse o formato DD/MM/AAAA",
                        std::nullopt},
        CasoConferencia{"vencimentoInexistente", "15/01/2026", 2, "29/02/2026", nullptr,
                        DATA_PARCELA_2, std::nullopt},
        CasoConferencia{"vencimentoIncompleto", "15/01/2026", 2, "28/02/20", nullptr,
                        DATA_PARCELA_2, std::nullopt},
        // A note of an installment without a due date would be payable on sight.
        CasoConferencia{"vencimentoVazio", "15/01/2026", 2, "", nullptr, DATA_PARCELA_2,
                        std::nullopt},
        CasoConferencia{
            "emissaoAntesDasParcelas_primeiraRuimEEmissao", "31/04/2026", 2, "", nullptr,
            "Data inválida: Data Emissão (DD/MM/AAAA):\nUse o formato DD/MM/AAAA", std::nullopt},
        CasoConferencia{"valorZero", "15/01/2026", 3, nullptr, "0,00",
                        "Valor inválido: parcela 3\nInforme um valor de pelo menos R$ 0,01",
                        std::nullopt},
        CasoConferencia{"valorVazio", "15/01/2026", 1, nullptr, "",
                        "Valor inválido: parcela 1\nInforme um valor de pelo menos R$ 0,01",
                        std::nullopt},
        CasoConferencia{"dataVemAntesDoValor", "15/01/2026", 2, "", "0,00", DATA_PARCELA_2,
                        std::nullopt},
        CasoConferencia{"primeiraAntesDaEmissao", "01/02/2026", 0, nullptr, nullptr, std::nullopt,
                        1},
        CasoConferencia{"soAUltimaAntes", "15/01/2026", 3, "10/01/2026", nullptr, std::nullopt, 3},
        CasoConferencia{"noDiaDaEmissao_naoPergunta", "31/01/2026", 0, nullptr, nullptr,
                        std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.nome); });

// The split error for 0,02 in 3 comes before both the nonexistent issue date and the empty first
// date.
TEST(Conferir, amountThatCantBeSharedOut_isTheFirstError) {
    Plano plano = plano_basico();
    plano.valor = "0,02";
    plano.primeiro_vencimento = "";
    const Conferencia resultado = conferir(montar_tabela(plano), "31/04/2026");
    EXPECT_EQ(resultado.erro, "O valor é pequeno demais para 3 parcelas.");
}

// Monthly from 15/12/9999, row 2 would be in year 10000, which the date check rejects, while row 1
// passes.
TEST(Conferir, aYearPastTheCalendarOfTheDateCheck_isABadDate) {
    Plano plano = plano_basico();
    plano.primeiro_vencimento = "15/12/9999";
    const Tabela tabela = montar_tabela(plano);
    EXPECT_EQ(conferir(tabela, "").erro, DATA_PARCELA_2);
}

// A first date that does not exist leaves every row without a date: the box
// names that date, not the first row, unless the rows were dated by hand.
TEST(Conferir, firstDateThatDoesNotExist_isNamedInsteadOfTheFirstRow) {
    struct Caso {
        const char* primeiro;
        std::optional<std::string> erro;
    };
    // Nonexistent dates (31/02, and 29/02 in 2027) are named with their field and the date itself.
    // A malformed or empty first date falls back to the row-1 format message. 29/02/2028 exists,
    // so nothing is reported.
    const Caso casos[] = {
        {"31/02/2027",
         "Data inválida: Primeiro vencimento (DD/MM/AAAA):\nA data 31/02/2027 não existe"},
        {"29/02/2027",
         "Data inválida: Primeiro vencimento (DD/MM/AAAA):\nA data 29/02/2027 não existe"},
        {"3/2/27", "Data inválida: parcela 1\nUse o formato DD/MM/AAAA"},
        {"", "Data inválida: parcela 1\nUse o formato DD/MM/AAAA"},
        {"29/02/2028", std::nullopt},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.primeiro);
        Plano plano = plano_basico();
        plano.primeiro_vencimento = caso.primeiro;
        EXPECT_EQ(conferir(montar_tabela(plano), "").erro, caso.erro);
    }

    // Rebuilt with a nonexistent first date so every row starts blank before being dated by hand.
    Plano plano = plano_basico();
    plano.primeiro_vencimento = "31/02/2027";
    Tabela tabela = montar_tabela(plano);
    // Once row 1 is filled in, the first-date message no longer applies, and the error comes from
    // row 2's own text.
    tabela.parcelas[0].vencimento = "01/03/2027";
    tabela.parcelas[1].vencimento = "31/03/2027x";
    EXPECT_EQ(conferir(tabela, "").erro, DATA_PARCELA_2) << "a row typed by hand is the row's";
    tabela.parcelas[1].vencimento = "01/04/2027";
    tabela.parcelas[2].vencimento = "01/05/2027";
    EXPECT_EQ(conferir(tabela, "").erro, std::nullopt) << "every row dated by hand";
}

// Rows edited to add up to other than the plan: the line beside the total,
// and the question before the set leaves, which names both sums.
TEST(Diferenca, betweenTheEditedRowsAndThePlan) {
    struct Caso {
        const char* nome;
        ModoValor modo;
        // One-based row to edit.
        int parcela;             // 0: none edited
        const char* valor;       // the edited row's amount
        const char* valor_plano; // null: as the table was made from
        std::string texto;
        std::optional<std::string> pergunta;
    };
    // Closing line produced for Emissao::Salvar; Imprimir gives "Imprimir mesmo assim?" instead.
    const std::string SALVAR = "\nSalvar mesmo assim?";
    // Row 2 at 43,33 gives 33,33 + 43,33 + 33,34 = 110,00, R$ 10,00 over. Row 3 at 33,33 gives
    // 99,99, one centavo under. Per installment, the plan is 3 × 100,00 = 300,00, so row 1 at
    // 90,00 gives 290,00 and the question names both factors. A blank row, a blank plan amount or
    // a plan that cannot be split (0,02 in 3) give no text and no question.
    const Caso casos[] = {
        {"semEdicao", ModoValor::TotalDividido, 0, nullptr, nullptr, "", std::nullopt},
        {"editadaSemMudarASoma", ModoValor::TotalDividido, 1, "33,33", nullptr, "", std::nullopt},
        {"aMais", ModoValor::TotalDividido, 2, "43,33", nullptr, "Diferença: R$ 10,00 a mais",
         "A soma das parcelas (R$ 110,00) é diferente do valor informado (R$ 100,00): "
         "R$ 10,00 a mais." +
             SALVAR},
        {"umCentavoAMenos", ModoValor::TotalDividido, 3, "33,33", nullptr,
         "Diferença: R$ 0,01 a menos",
         "A soma das parcelas (R$ 99,99) é diferente do valor informado (R$ 100,00): "
         "R$ 0,01 a menos." +
             SALVAR},
        {"valorDeCadaParcela", ModoValor::ValorDeCadaParcela, 1, "90,00", nullptr,
         "Diferença: R$ 10,00 a menos",
         "A soma das parcelas (R$ 290,00) é diferente de 3 parcelas de R$ 100,00 (R$ 300,00): "
         "R$ 10,00 a menos." +
             SALVAR},
        {"milhares", ModoValor::TotalDividido, 1, "1.033,33", nullptr,
         "Diferença: R$ 1.000,00 a mais",
         "A soma das parcelas (R$ 1.100,00) é diferente do valor informado (R$ 100,00): "
         "R$ 1.000,00 a mais." +
             SALVAR},
        // Nothing to compare: the total line already says what is wrong.
        {"linhaSemValor", ModoValor::TotalDividido, 2, "", nullptr, "", std::nullopt},
        {"planoSemValor", ModoValor::TotalDividido, 2, "43,33", "", "", std::nullopt},
        {"planoQueNaoSeDivide", ModoValor::TotalDividido, 2, "43,33", "0,02", "", std::nullopt},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Plano plano = plano_basico();
        plano.modo = caso.modo;
        Tabela tabela = montar_tabela(plano);
        if (caso.parcela > 0)
            tabela.parcelas[static_cast<std::size_t>(caso.parcela - 1)].valor = caso.valor;
        // Changed after the table was built, so the difference is worked out from the plan as it
        // is now, not as it was when the rows were made.
        if (caso.valor_plano)
            plano.valor = caso.valor_plano;
        EXPECT_EQ(texto_diferenca(tabela, plano), caso.texto);
        EXPECT_EQ(pergunta_diferenca(tabela, plano, np::Emissao::Salvar), caso.pergunta);
    }

    Plano plano = plano_basico();
    Tabela tabela = montar_tabela(plano);
    tabela.parcelas[0].valor = "43,33";
    // Same difference as the "aMais" case, from row 1 this time; only the closing question follows
    // the Emissao value.
    EXPECT_EQ(pergunta_diferenca(tabela, plano, np::Emissao::Imprimir),
              "A soma das parcelas (R$ 110,00) é diferente do valor informado (R$ 100,00): "
              "R$ 10,00 a mais.\nImprimir mesmo assim?");
}

TEST(PerguntaVenceAntes, namesTheInstallment) {
    // The installment is named by the 1-based index passed in.
    EXPECT_EQ(pergunta_vence_antes(1),
              "A parcela 1 vence antes da data de emissão.\nContinuar mesmo assim?");
}

// Each note is a copy of base with only numero, vencimento, valor and extenso taken from its row.
// Creditor, CPF, issue date and guarantor stay as in base, and base's own number, date, amount and
// words are replaced.
TEST(NotasDoCarne, theFormsNoteWithEachRowsNumberDateAmountAndWords) {
    np::Nota base;
    base.numero = "017";
    base.vencimento = "01/01/2026";
    base.valor = "100,00";
    base.extenso = "Cem reais";
    base.credor = "Loja";
    base.cpf_devedor = "529.982.247-25";
    base.emissao = "15/01/2026";
    base.avalista = "Avalista";
    const Tabela tabela = montar_tabela(plano_basico());
    const auto notas = notas_do_carne(base, tabela.parcelas);
    ASSERT_EQ(notas.size(), 3u);
    // Notes come back in row order, so note i matches row i.
    for (std::size_t i = 0; i < notas.size(); ++i) {
        np::Nota esperada = base;
        esperada.numero = tabela.parcelas[i].numero;
        esperada.vencimento = tabela.parcelas[i].vencimento;
        esperada.valor = tabela.parcelas[i].valor;
        esperada.extenso = tabela.parcelas[i].extenso;
        EXPECT_EQ(notas[i], esperada) << i;
    }
}

} // namespace
