// Taxpayer numbers recognised, checked and shaped, and the questions asked
// before a note with a doubtful number or words leaves the program.
#include "regras/conferencia.h"
#include "regras/cpf_cnpj.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using np::TipoCadastro;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One row of the table: the text as typed, the kind it should be recognised as, whether its check
// digits pass, and the shape formatar_cadastro returns, which is present in every valid row and
// absent in every invalid one.
struct CasoCadastro {
    std::string texto;
    TipoCadastro tipo;
    bool valido;
    std::optional<std::string> forma; // the standard shape when valid
};

// Parameterised over CasoCadastro, so each row of the Tabela instantiation runs
// recognisesChecksAndShapes once, and a failure names the text that caused it.
class AnalisarCadastro : public ::testing::TestWithParam<CasoCadastro> {};

TEST_P(AnalisarCadastro, recognisesChecksAndShapes) {
    const CasoCadastro& caso = GetParam();
    // Kind and validity come from analisar_cadastro, but the shape is asked of formatar_cadastro
    // from the raw text, so both must agree: a recognised CPF with a wrong last digit, such as
    // 529.982.247-24, still gives no shape.
    const np::Cadastro cadastro = np::analisar_cadastro(caso.texto);
    EXPECT_EQ(cadastro.tipo, caso.tipo) << caso.texto;
    EXPECT_EQ(cadastro.valido, caso.valido) << caso.texto;
    EXPECT_EQ(np::formatar_cadastro(caso.texto), caso.forma) << caso.texto;
}

// Spaces and a slash are accepted as separators while a comma makes the text neither kind;
// repeated digits fail even with the right count; lowercase letters are shaped in upper case; a
// letter in a check-digit place makes a CNPJ neither kind.
INSTANTIATE_TEST_SUITE_P(
    Tabela, AnalisarCadastro,
    ::testing::Values(
        CasoCadastro{"529.982.247-25", TipoCadastro::Cpf, true, "529.982.247-25"},
        CasoCadastro{"111.444.777-35", TipoCadastro::Cpf, true, "111.444.777-35"},
        CasoCadastro{"52998224725", TipoCadastro::Cpf, true, "529.982.247-25"},
        CasoCadastro{" 529 982 247/25 ", TipoCadastro::Cpf, true, "529.982.247-25"},
        CasoCadastro{"529.982.247-24", TipoCadastro::Cpf, false, std::nullopt},
        CasoCadastro{"111.111.111-11", TipoCadastro::Cpf, false, std::nullopt},
        CasoCadastro{"00.000.000/0001-91", TipoCadastro::Cnpj, true, "00.000.000/0001-91"},
        CasoCadastro{"44.038.188/0001-32", TipoCadastro::Cnpj, true, "44.038.188/0001-32"},
        CasoCadastro{"12.345.678/0001-95", TipoCadastro::Cnpj, true, "12.345.678/0001-95"},
        CasoCadastro{"12.345.678/0001-90", TipoCadastro::Cnpj, false, std::nullopt},
        // The alphanumeric CNPJ: letters count as their ASCII code minus 48.
        CasoCadastro{"12.ABC.345/01DE-35", TipoCadastro::Cnpj, true, "12.ABC.345/01DE-35"},
        CasoCadastro{"12.ABC.345/01DE-36", TipoCadastro::Cnpj, false, std::nullopt},
        CasoCadastro{"12abc34501de35", TipoCadastro::Cnpj, true, "12.ABC.345/01DE-35"},
        CasoCadastro{"00000000000000", TipoCadastro::Cnpj, false, std::nullopt},
        // Neither: another count, letters where only digits go, other characters.
        CasoCadastro{"529982247251", TipoCadastro::Nenhum, false, std::nullopt},
        CasoCadastro{"5299822472", TipoCadastro::Nenhum, false, std::nullopt},
        CasoCadastro{"52998224A25", TipoCadastro::Nenhum, false, std::nullopt},
        CasoCadastro{"12.ABC.345/01DE-3E", TipoCadastro::Nenhum, false, std::nullopt},
        CasoCadastro{"529,982,247-25", TipoCadastro::Nenhum, false, std::nullopt},
        CasoCadastro{"RG 12.345.678-9", TipoCadastro::Nenhum, false, std::nullopt},
        CasoCadastro{"", TipoCadastro::Nenhum, false, std::nullopt}));

// A note that asks nothing: every value the law requires, numbers that pass.
np::Nota nota_correta() {
    // Every value is filled, the words spell out 1.234,56, and both numbers are valid rows of the
    // table above, so any question in the tests below comes from the one value each test changes.
    np::Nota nota;
    nota.valor = "1.234,56";
    nota.extenso = "Mil duzentos e trinta e quatro reais e cinquenta e seis centavos";
    nota.credor = "Loja";
    nota.cpf_credor = "12.345.678/0001-95";
    nota.cidade = "Curitiba";
    nota.emissao = "01/07/2025";
    nota.devedor = "Rui";
    nota.cpf_devedor = "529.982.247-25";
    return nota;
}

// Keeps only each question's text, in the order given, so ElementsAre can check both wording and
// order.
std::vector<std::string> textos(const std::vector<np::Pergunta>& perguntas) {
    std::vector<std::string> lista;
    for (const np::Pergunta& pergunta : perguntas)
        lista.push_back(pergunta.texto);
    return lista;
}

TEST(AvisosAntesDeEmitir, correctNoteOrForeignNumbers_noQuestion) {
    np::Nota nota = nota_correta();
    EXPECT_THAT(np::perguntas_antes_de_emitir(nota, np::Emissao::Salvar), IsEmpty());
    // Text that is neither a CPF nor a CNPJ, and an empty number, raise no question; only a
    // recognised number with failing check digits does.
    nota.cpf_devedor = "Passaporte FX123456";
    nota.cpf_credor = "";
    // Upper case and surrounding spaces in the words still match the amount.
    nota.extenso = "  MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS ";
    EXPECT_THAT(np::perguntas_antes_de_emitir(nota, np::Emissao::Imprimir), IsEmpty());
    // An amount without a digit is not compared with the words.
    nota.valor = "sem valor";
    nota.extenso = "qualquer coisa";
    EXPECT_THAT(np::perguntas_antes_de_emitir(nota, np::Emissao::Imprimir), IsEmpty());
}

// The questions come in the form's order: creditor, debtor, guarantor, then the words, which quote
// the expected spelling of the amount.
TEST(AvisosAntesDeEmitir, eachBadNumberThenTheWords_inFormOrder) {
    np::Nota nota = nota_correta();
    nota.cpf_credor = "12.345.678/0001-90";
    nota.cpf_devedor = "529.982.247-24";
    // A valid shape is not forced on a bad number: the question quotes 11144477730 as typed.
    nota.cpf_avalista = "11144477730";
    nota.extenso = "Mil reais";
    EXPECT_THAT(
        textos(np::perguntas_antes_de_emitir(nota, np::Emissao::Salvar)),
        ElementsAre("O CPF/CNPJ do credor (12.345.678/0001-90) não é válido.\nSalvar mesmo assim?",
                    "O CPF/CNPJ do devedor (529.982.247-24) não é válido.\nSalvar mesmo assim?",
                    "O CPF/CNPJ do avalista (11144477730) não é válido.\nSalvar mesmo assim?",
                    "O valor por extenso não corresponde a R$ 1.234,56:\nMil duzentos e trinta e "
                    "quatro reais e cinquenta e seis centavos\nSalvar mesmo assim?"));
    // Only the closing verb follows the Emissao value, Salvar or Imprimir.
    EXPECT_THAT(textos(np::perguntas_antes_de_emitir(nota, np::Emissao::Imprimir)).front(),
                ::testing::EndsWith("não é válido.\nImprimir mesmo assim?"));
}

// TRÊS against the expected lowercase spelling shows the case-blind comparison also covers
// accented letters.
TEST(AvisosAntesDeEmitir, accentedWordsComparedWithoutCase) {
    np::Nota nota = nota_correta();
    nota.valor = "3,00";
    nota.extenso = "TRÊS REAIS";
    EXPECT_THAT(np::perguntas_antes_de_emitir(nota, np::Emissao::Salvar), IsEmpty());
}

} // namespace
