// The checks every face of the program makes before a note leaves: the values
// the law requires, the questions, and a note payable at sight.
#include "regras/conferencia.h"
#include "regras/cpf_cnpj.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using np::Achado;
using np::Emissao;
using np::Nota;
using np::Pergunta;
using np::TipoAchado;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A note that draws no finding and is not payable at sight; the guarantor's values are left empty,
// so no guarantor question arises unless a case fills them.
Nota completa() {
    Nota nota;
    nota.numero = "017";
    nota.vencimento = "30/06/2026";
    nota.valor = "1.500,00";
    nota.extenso = "Mil e quinhentos reais";
    nota.credor = "Loja Exemplo Ltda";
    nota.cpf_credor = "12.345.678/0001-95";
    nota.cidade = "São Paulo";
    nota.emissao = "15/04/2026";
    nota.devedor = "Cliente Exemplo";
    nota.cpf_devedor = "529.982.247-25";
    return nota;
}

// A case changes the complete note through `mudar` and expects exactly `achados`, in that order,
// plus whether the result is payable at sight, false unless given.
struct CasoNota {
    std::string nome;
    std::function<void(Nota&)> mudar;
    std::vector<Achado> achados;
    bool a_vista = false;
};

// Lets gtest print a failing parameter by its case name instead of the struct's raw bytes.
void PrintTo(const CasoNota& caso, std::ostream* saida) {
    *saida << caso.nome;
}

// A Faltando finding for `chave`, with detail "obrigatório" and an empty last value, as each
// missing required value is expected to be reported.
Achado faltando(std::string_view chave) {
    return {TipoAchado::Faltando, chave, "obrigatório", ""};
}

class Conferir : public testing::TestWithParam<CasoNota> {};

// The whole vector is compared, so an extra finding, a missing one or another order all fail.
TEST_P(Conferir, findsWhatTheCaseHoldsAndNothingElse) {
    Nota nota = completa();
    GetParam().mudar(nota);
    EXPECT_EQ(np::conferir_nota(nota), GetParam().achados);
    EXPECT_EQ(np::pagavel_a_vista(nota), GetParam().a_vista);
}

// Each required value missing in turn, as empty and as blanks only.
std::vector<CasoNota> cada_obrigatorio_faltando() {
    std::vector<CasoNota> casos;
    // Paired by index with np::CHAVES_OBRIGATORIAS, so this table must list the members in the
    // same order as that list.
    static const std::vector<std::pair<const char*, std::string Nota::*>> membros = {
        {"valor", &Nota::valor},
        {"extenso", &Nota::extenso},
        {"credor", &Nota::credor},
        {"cidade", &Nota::cidade},
        {"emissao", &Nota::emissao},
        {"devedor", &Nota::devedor},
        {"cpfDevedor", &Nota::cpf_devedor},
    };
    for (std::size_t i = 0; i < membros.size(); ++i) {
        const auto [nome, membro] = membros[i];
        // Seven members, each emptied and then set to spaces and a tab, give fourteen cases such
        // as "valorEmpty" and "valorBlanks"; blanks only must count as missing.
        for (const char* texto : {"", " \t "}) {
            casos.push_back({std::string(nome) + (*texto ? "Blanks" : "Empty"),
                             [membro, texto](Nota& n) { n.*membro = texto; },
                             {faltando(np::CHAVES_OBRIGATORIAS[i])}});
        }
    }
    return casos;
}

// gtest requires each case name to be unique and made only of letters, digits and underscores,
// which the generated names keep.
INSTANTIATE_TEST_SUITE_P(CadaObrigatorio, Conferir, testing::ValuesIn(cada_obrigatorio_faltando()),
                         [](const auto& info) { return info.param.nome; });

INSTANTIATE_TEST_SUITE_P(
    Notas, Conferir,
    testing::Values(
        CasoNota{"complete", [](Nota&) {}, {}},
        CasoNota{"numberCreditorIdAndOptionalValuesAreNotRequired",
                 [](Nota& n) {
                     // The note's number and the creditor's CPF/CNPJ may be empty without a
                     // finding.
                     n.numero.clear();
                     n.cpf_credor.clear();
                 },
                 {}},
        CasoNota{"emptyNote_everyRequiredValueInFormOrder",
                 [](Nota& n) { n = Nota{}; },
                 {faltando("Valor (R$):"), faltando("Valor por Extenso:"), faltando("Credor:"),
                  faltando("Cidade:"), faltando("Data Emissão (DD/MM/AAAA):"), faltando("Devedor:"),
                  faltando("CPF/CNPJ Devedor:")},
                 true},
        CasoNota{"dueDateEmpty_payableAtSightWithoutAQuestion",
                 [](Nota& n) { n.vencimento.clear(); },
                 {},
                 true},
        CasoNota{"dueDateBlanks_payableAtSight", [](Nota& n) { n.vencimento = "  "; }, {}, true},
        CasoNota{"dueBeforeIssue",
                 [](Nota& n) { n.vencimento = "14/04/2026"; },
                 {{TipoAchado::VenceAntes, "Vencimento (DD/MM/AAAA):",
                   "\"14/04/2026\" é anterior à data de emissão \"15/04/2026\"",
                   "O vencimento (14/04/2026) é anterior à data de emissão (15/04/2026)."}}},
        CasoNota{"dueOnTheIssueDay_noQuestion", [](Nota& n) { n.vencimento = n.emissao; }, {}},
        CasoNota{"unreadableDate_notCompared", [](Nota& n) { n.vencimento = "31/04/2026"; }, {}},
        CasoNota{"rgAsTheDebtorsId_takenAsTyped",
                 [](Nota& n) { n.cpf_devedor = "RG 12.345.678-9"; },
                 {}},
        CasoNota{"debtorCpfWithBadDigits",
                 [](Nota& n) { n.cpf_devedor = "529.982.247-24"; },
                 {{TipoAchado::Cadastro,
                   "CPF/CNPJ Devedor:", "\"529.982.247-24\" não é um CPF/CNPJ válido",
                   "O CPF/CNPJ do devedor (529.982.247-24) não é válido."}}},
        // Asked as the debtor's is: the holder must be able to tell who
        // signed "por aval".
        CasoNota{"guarantorNamedWithoutNumber_missingAfterTheDebtors",
                 [](Nota& n) {
                     // Clearing the creditor shows the order: the creditor's missing value comes
                     // first and the guarantor's number after it.
                     n.avalista = "Bia";
                     n.credor.clear();
                 },
                 {faltando("Credor:"), faltando("CPF/CNPJ Avalista:")}},
        CasoNota{"guarantorWithAnRg_takenAsTyped",
                 [](Nota& n) {
                     n.avalista = "Bia";
                     n.cpf_avalista = "MG-12.345.678";
                 },
                 {}},
        CasoNota{"guarantorGivenByAddressOnly_numberAsked",
                 [](Nota& n) { n.endereco_avalista = "Rua das Flores, 10"; },
                 {faltando("CPF/CNPJ Avalista:")}},
        CasoNota{"guarantorNamedWithBadCnpj",
                 [](Nota& n) {
                     n.avalista = "Bia";
                     n.cpf_avalista = "12.345.678/0001-90";
                 },
                 {{TipoAchado::Cadastro,
                   "CPF/CNPJ Avalista:", "\"12.345.678/0001-90\" não é um CPF/CNPJ válido",
                   "O CPF/CNPJ do avalista (12.345.678/0001-90) não é válido."}}},
        CasoNota{"wordsThatDisagree",
                 [](Nota& n) { n.extenso = "Mil reais"; },
                 {{TipoAchado::Extenso, "Valor por Extenso:",
                   "\"Mil reais\" não corresponde a R$ 1.500,00, que se escreve \"Mil e "
                   "quinhentos reais\"",
                   "O valor por extenso não corresponde a R$ 1.500,00:\nMil e quinhentos reais"}}},
        // The words are compared as the amount they state, not as spelled.
        CasoNota{"wordsSpelledOtherwiseForTheSameAmount_noQuestion",
                 [](Nota& n) { n.extenso = "Um mil, e quinhentos REAIS"; },
                 {}},
        CasoNota{"millionWithoutItsComma_noQuestion",
                 [](Nota& n) {
                     // A million written without a comma after "milhão" still reads as
                     // 1.200.000,00.
                     n.valor = "1.200.000,00";
                     n.extenso = "Um milhão duzentos mil reais";
                 },
                 {}},
        CasoNota{"wordsOfAnotherAmountSpelledTheSameWay",
                 [](Nota& n) { n.extenso = "Um mil e quinhentos reais e um centavo"; },
                 {{TipoAchado::Extenso, "Valor por Extenso:",
                   "\"Um mil e quinhentos reais e um centavo\" não corresponde a R$ 1.500,00, que "
                   "se escreve \"Mil e quinhentos reais\"",
                   "O valor por extenso não corresponde a R$ 1.500,00:\nMil e quinhentos reais"}}},
        // An amount written by hand, as a saved-data file may hold it.
        CasoNota{"amountInWholeReais_readAsPeopleWriteIt", [](Nota& n) { n.valor = "1500"; }, {}},
        CasoNota{"missingWords_onlyMissingNotDisagreeing",
                 [](Nota& n) { n.extenso.clear(); },
                 {faltando("Valor por Extenso:")}},
        CasoNota{
            "everyKindAtOnce_missingFirstThenTheQuestionsInOrder",
            [](Nota& n) {
                // One change of each kind: the creditor's and debtor's numbers have wrong check
                // digits, the words state another amount and the due date falls before issue, so
                // the findings come back missing first, then creditor, debtor, words and date.
                n.credor.clear();
                n.cpf_credor = "12345678000190";
                n.cpf_devedor = "52998224724";
                n.extenso = "Cem reais";
                n.vencimento = "01/01/2026";
            },
            {faltando("Credor:"),
             {TipoAchado::Cadastro,
              "CPF/CNPJ Credor:", "\"12345678000190\" não é um CPF/CNPJ válido",
              "O CPF/CNPJ do credor (12345678000190) não é válido."},
             {TipoAchado::Cadastro, "CPF/CNPJ Devedor:", "\"52998224724\" não é um CPF/CNPJ válido",
              "O CPF/CNPJ do devedor (52998224724) não é válido."},
             {TipoAchado::Extenso, "Valor por Extenso:",
              "\"Cem reais\" não corresponde a R$ 1.500,00, que se escreve \"Mil e "
              "quinhentos reais\"",
              "O valor por extenso não corresponde a R$ 1.500,00:\nMil e quinhentos reais"},
             {TipoAchado::VenceAntes, "Vencimento (DD/MM/AAAA):",
              "\"01/01/2026\" é anterior à data de emissão \"15/04/2026\"",
              "O vencimento (01/01/2026) é anterior à data de emissão (15/04/2026)."}}}),
    [](const auto& info) { return info.param.nome; });

// ---- The window's boxes ----------------------------------------------------

TEST(PerguntasAntesDeEmitir, missingValuesInOneBoxByLabel_thenEachQuestion) {
    // City and issue date cleared: both go into one box whose key is the first missing label; with
    // no issue date the due date is not compared, so only the debtor's number is asked about
    // besides.
    Nota nota = completa();
    nota.cidade.clear();
    nota.emissao.clear();
    nota.cpf_devedor = "529.982.247-24";
    EXPECT_THAT(np::perguntas_antes_de_emitir(nota, Emissao::Salvar),
                ElementsAre(Pergunta{"Faltam dados obrigatórios da nota:\n"
                                     "• Cidade\n"
                                     "• Data Emissão (DD/MM/AAAA)\n"
                                     "\n"
                                     "Sem eles, a nota pode não ter validade como nota "
                                     "promissória.\n"
                                     "Salvar mesmo assim?",
                                     "Cidade:"},
                            Pergunta{"O CPF/CNPJ do devedor (529.982.247-24) não é válido.\n"
                                     "Salvar mesmo assim?",
                                     "CPF/CNPJ Devedor:"}));
}

TEST(PerguntasAntesDeEmitir, printAndASetOfNotes_sayTheirOwnWords) {
    const std::vector<Achado> achados = {faltando("Devedor:")};
    // A set of notes switches the box to plural wording, and Imprimir ends each question with
    // "Imprimir" instead of "Salvar".
    EXPECT_THAT(np::perguntas_antes_de_emitir(achados, Emissao::Imprimir, /*conjunto=*/true),
                ElementsAre(Pergunta{"Faltam dados obrigatórios das notas:\n"
                                     "• Devedor\n"
                                     "\n"
                                     "Sem eles, as notas podem não ter validade como notas "
                                     "promissórias.\n"
                                     "Imprimir mesmo assim?",
                                     "Devedor:"}));
    Nota nota = completa();
    nota.vencimento = "01/04/2026";
    EXPECT_THAT(np::perguntas_antes_de_emitir(nota, Emissao::Imprimir),
                ElementsAre(Pergunta{"O vencimento (01/04/2026) é anterior à data de emissão "
                                     "(15/04/2026).\nImprimir mesmo assim?",
                                     "Vencimento (DD/MM/AAAA):"}));
}

TEST(PerguntasAntesDeEmitir, completeNote_asksNothing) {
    // A due date left empty makes the note payable at sight and raises no question.
    EXPECT_THAT(np::perguntas_antes_de_emitir(completa(), Emissao::Salvar), IsEmpty());
    Nota a_vista = completa();
    a_vista.vencimento.clear();
    EXPECT_THAT(np::perguntas_antes_de_emitir(a_vista, Emissao::Imprimir), IsEmpty());
}

// ---- Numbers kept as the window keeps them ---------------------------------

TEST(CadastroNaForma, bareValidNumbersTakeTheirShape_anythingElseStaysAsTyped) {
    // Eleven bare digits with valid check digits take the CPF shape and fourteen the CNPJ shape,
    // letters uppercased; bad check digits, partial punctuation, a leading space, other text and
    // empty all stay as typed.
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"52998224725", "529.982.247-25"},        {"12345678000195", "12.345.678/0001-95"},
        {"12abc34501de35", "12.ABC.345/01DE-35"}, {"52998224724", "52998224724"},
        {"529.982.24725", "529.982.24725"},       {" 52998224725", " 52998224725"},
        {"RG 123456789", "RG 123456789"},         {"", ""},
    };
    for (const auto& [digitado, guardado] : casos)
        EXPECT_EQ(np::cadastro_na_forma(digitado), guardado) << digitado;

    Nota nota;
    nota.cpf_credor = "12345678000195";
    nota.cpf_devedor = "52998224725";
    nota.cpf_avalista = "11144477735";
    // Shapes the creditor's, debtor's and guarantor's numbers of the note in place.
    np::cadastros_na_forma(nota);
    EXPECT_EQ(nota.cpf_credor, "12.345.678/0001-95");
    EXPECT_EQ(nota.cpf_devedor, "529.982.247-25");
    EXPECT_EQ(nota.cpf_avalista, "111.444.777-35");
}

} // namespace

// The date check the window makes before a note leaves and the command line
// reports: each date that holds text but no real date, due date first; an
// empty one is a note payable at sight, not a fault.
TEST(DatasIlegiveis, namesEachUnreadableDateInFormOrder) {
    // A date with text but no real date is named, due date first: 31/02 is no day, 15/04 lacks the
    // year, and even a leading space makes a due date unreadable, while an empty date is never
    // named.
    struct Caso {
        const char* vencimento;
        const char* emissao;
        std::vector<std::string_view> ilegiveis;
    };
    const Caso casos[] = {
        {"30/06/2026", "15/04/2026", {}},
        {"", "", {}},
        {"31/02/2026", "15/04/2026", {np::CHAVE_VENCIMENTO}},
        {"30/06/2026", "15/04", {np::CHAVE_EMISSAO}},
        {"amanhã", "2026-04-15", {np::CHAVE_VENCIMENTO, np::CHAVE_EMISSAO}},
        {" 30/06/2026", "", {np::CHAVE_VENCIMENTO}},
    };
    for (const Caso& caso : casos) {
        Nota nota = completa();
        nota.vencimento = caso.vencimento;
        nota.emissao = caso.emissao;
        EXPECT_EQ(np::datas_ilegiveis(nota), caso.ilegiveis)
            << '"' << caso.vencimento << "\" \"" << caso.emissao << '"';
    }
}

// An amount no note may carry is refused outright, never asked about: text
// that is no amount, and zero. Empty is a missing value, asked about.
TEST(RecusarValor, unreadableAndZeroRefused_emptyAndAnyRealAmountPass) {
    struct Caso {
        const char* valor;
        // An empty motivo marks an amount that must pass; for the others motivo and aviso are the
        // exact texts expected.
        const char* motivo; // empty: passes
        const char* aviso;
    };
    for (const Caso& caso : std::initializer_list<Caso>{
             {"12,3x", "valor inválido \"12,3x\" (use 1.234,56, 1234,56 ou 1234)",
              "Valor inválido: Valor (R$):\nUse o formato 1.234,56"},
             {"0,00", "valor zero \"0,00\" (informe um valor de pelo menos R$ 0,01)",
              "Valor inválido: Valor (R$):\nInforme um valor de pelo menos R$ 0,01"},
             {"R$ 0", "valor zero \"R$ 0\" (informe um valor de pelo menos R$ 0,01)",
              "Valor inválido: Valor (R$):\nInforme um valor de pelo menos R$ 0,01"},
             {"", "", ""},
             {"   ", "", ""},
             {"0,01", "", ""},
             {"1.500,00", "", ""},
         }) {
        // The result tests false when the amount passes, and otherwise holds the reason and the
        // warning text.
        const auto recusado = np::recusar_valor(caso.valor);
        if (*caso.motivo == '\0') {
            EXPECT_FALSE(recusado) << caso.valor;
            continue;
        }
        ASSERT_TRUE(recusado) << caso.valor;
        EXPECT_EQ(recusado->motivo, caso.motivo);
        EXPECT_EQ(recusado->aviso, caso.aviso);
    }
}
