/*
 * Tests how a printer name is turned into the quoted parameter string for a printto command, and
 * the fake printer set. Names are wrapped in double quotes, only a trailing run of backslashes is
 * doubled, and any quote in the name is refused with std::invalid_argument. ImpressorasFalsas
 * answers from its public fields, logs each print, and throws ErroImpressao when told to fail.
 */
#include "support/impressoras_falsas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using np::plataforma::ErroImpressao;
using np::plataforma::ImpressorasFalsas;
using np::plataforma::parametros_printto;

struct CasoPrintto {
    const char* nome;
    std::string impressora;
    std::string parametros;
};

// Each case pairs a name with the exact parameter string expected; the test names come from nome.
class ParametrosPrintto : public ::testing::TestWithParam<CasoPrintto> {};

// Inside the quotes only a run of backslashes that ends the name changes:
// doubled, it stands for itself instead of escaping the closing quote.
TEST_P(ParametrosPrintto, nomeEntreAspas_soAsBarrasDoFimDobradas) {
    EXPECT_EQ(parametros_printto(GetParam().impressora), GetParam().parametros);
}

INSTANTIATE_TEST_SUITE_P(
    Nomes, ParametrosPrintto,
    ::testing::Values(
        CasoPrintto{"simples", "HP_LaserJet", "\"HP_LaserJet\""},
        CasoPrintto{"com_espacos", "Microsoft Print to PDF", "\"Microsoft Print to PDF\""},
        CasoPrintto{"acentos", "Impressora do Escritório Três",
                    "\"Impressora do Escritório Três\""},
        CasoPrintto{"compartilhada_com_barras", R"(\\servidor\Sala 2)", R"("\\servidor\Sala 2")"},
        CasoPrintto{"barra_no_fim", R"(Fila\)", R"("Fila\\")"},
        CasoPrintto{"duas_barras_no_fim", R"(Fila\\)", R"("Fila\\\\")"},
        CasoPrintto{"barras_no_meio_e_no_fim", R"(\\srv\Sala\)", R"("\\srv\Sala\\")"},
        CasoPrintto{"so_barras", R"(\\)", R"("\\\\")"},
        CasoPrintto{"apostrofo_e_simbolos", "Maria's <HP> & 100%", "\"Maria's <HP> & 100%\""},
        CasoPrintto{"vazio", "", "\"\""}),
    [](const auto& info) { return std::string(info.param.nome); });

class ParametrosPrinttoComAspas : public ::testing::TestWithParam<std::string> {};

// A quote would end the quoted name early and let the rest of the name become
// further arguments of the command the shell runs.
TEST_P(ParametrosPrinttoComAspas, nomeComAspas_eRecusado) {
    EXPECT_THROW(parametros_printto(GetParam()), std::invalid_argument);
}

// A quote is refused wherever it appears: alone, at the start, in the middle or at the end.
INSTANTIATE_TEST_SUITE_P(Nomes, ParametrosPrinttoComAspas,
                         ::testing::Values("\"", "HP\" /d:outra", "\"HP\"", "fim\""));

TEST(ParametrosPrintto, recusa_descreveONome) {
    try {
        parametros_printto("HP\" /x");
        FAIL() << "não lançou";
    } catch (const std::invalid_argument& erro) {
        // The message carries the whole refused name, quote included.
        EXPECT_THAT(erro.what(), ::testing::HasSubstr("HP\" /x"));
    }
}

TEST(ImpressorasFalsas, respondeComSeusMembrosERegistraCadaImpressao) {
    ImpressorasFalsas falsas;
    falsas.nomes = {"Fila B", "Fila A"};
    falsas.nome_padrao = "Fila A";

    EXPECT_THAT(falsas.listar(), ::testing::ElementsAre("Fila B", "Fila A"));
    EXPECT_EQ(falsas.padrao(), "Fila A");

    // The second print names a queue missing from nomes and is still logged, so the fake does not
    // check names.
    falsas.imprimir("/tmp/um.pdf", "Fila B");
    falsas.imprimir("/tmp/dois.pdf", "Não listada");
    ASSERT_EQ(falsas.impressos.size(), 2u);
    EXPECT_EQ(falsas.impressos[0].caminho, "/tmp/um.pdf");
    EXPECT_EQ(falsas.impressos[0].impressora, "Fila B");
    EXPECT_EQ(falsas.impressos[1].impressora, "Não listada");
}

TEST(ImpressorasFalsas, semPadrao_devolveNullopt) {
    ImpressorasFalsas falsas;
    EXPECT_THAT(falsas.listar(), ::testing::IsEmpty());
    EXPECT_EQ(falsas.padrao(), std::nullopt);
}

TEST(ImpressorasFalsas, falhasSimuladas_lancamErroImpressaoSemRegistrar) {
    ImpressorasFalsas falsas;
    falsas.falhar_listagem = true;
    falsas.falhar_padrao = true;
    // Each failure is switched on separately; falha_impressao also supplies the text that what()
    // must return.
    falsas.falha_impressao = "sem papel";

    EXPECT_THROW(falsas.listar(), ErroImpressao);
    EXPECT_THROW(falsas.padrao(), ErroImpressao);
    try {
        falsas.imprimir("/tmp/um.pdf", "Fila");
        FAIL() << "não lançou";
    } catch (const ErroImpressao& erro) {
        EXPECT_STREQ(erro.what(), "sem papel");
    }
    // A failed print leaves no entry in the log.
    EXPECT_TRUE(falsas.impressos.empty());
}

} // namespace
