// The static Pix code of a note: the payload a bank app reads, byte for byte,
// for each kind of key, amounts, names and cities that must be reduced, and
// note numbers that must become a transaction id; the keys as people type
// them, told apart and checked by their kind.
#include "regras/pix.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using np::Nota;
using np::pix::ChaveLida;
using np::pix::Recebedor;
using np::pix::TipoChave;

// The Central Bank's manual gives this code for a random key, no amount and
// no transaction id.
const std::string VETOR_DO_MANUAL =
    "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR5913"
    "Fulano de Tal6008BRASILIA62070503***63041D3D";

struct CasoPayload {
    const char* nome;
    Recebedor recebedor;
    const char* valor;  // as the note holds it
    const char* numero; // as the note holds it
    std::string esperado;
};

class Payload : public ::testing::TestWithParam<CasoPayload> {};

TEST_P(Payload, isExactlyTheBrCodeOfTheNote) {
    Nota nota;
    nota.valor = GetParam().valor;
    nota.numero = GetParam().numero;
    EXPECT_EQ(np::pix::payload_da_nota(GetParam().recebedor, nota), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Payload,
    ::testing::Values(
        CasoPayload{"manualVectorRandomKeyNoAmountNoNumber",
                    {"123e4567-e12b-12d1-a456-426655440000", "Fulano de Tal", "BRASILIA"},
                    "0,00",
                    "",
                    VETOR_DO_MANUAL},
        CasoPayload{"cpfKeyWholeReais",
                    {"52998224725", "Loja Modelo", "Curitiba"},
                    "1.500,00",
                    "017",
                    "00020126330014br.gov.bcb.pix01115299822472552040000530398654071500.005802BR"
                    "5911Loja Modelo6008Curitiba6207050301763048160"},
        CasoPayload{"phoneKeyCentsNumberWithSeparators",
                    {"+5541999998888", "Loja Modelo", "Curitiba"},
                    "1.234,56",
                    "2026/017-A",
                    "00020126360014br.gov.bcb.pix0114+554199999888852040000530398654071234.565802"
                    "BR5911Loja Modelo6008Curitiba621205082026017A6304DF82"},
        CasoPayload{
            "alphanumericCnpjLongAccentedNameAndCity",
            {"12ABC34501DE35", "Comércio de Materiais de Construção Irmãos", "São José dos Campos"},
            "0,05",
            "Nº 12",
            "00020126360014br.gov.bcb.pix011412ABC34501DE3552040000530398654040.055802BR59"
            "24Comercio de Materiais de6015Sao Jose dos Ca62070503N126304B290"},
        CasoPayload{"emailKeyLargestAmountNumberCutTo25",
                    {"fulano@exemplo.com.br", "Ana", "Recife"},
                    "999.999.999,99",
                    "NP-0001-ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                    "00020126430014br.gov.bcb.pix0121fulano@exemplo.com.br5204000053039865412999999"
                    "999.995802BR5903Ana6006Recife62290525NP0001ABCDEFGHIJKLMNOPQRS63041D83"},
        // No code rather than one that pays another amount.
        CasoPayload{"amountStillBeingTyped", {"52998224725", "Ana", "Recife"}, "12,3x", "1", ""},
        CasoPayload{"amountPastTheFieldsThirteenCharacters",
                    {"52998224725", "Ana", "Recife"},
                    "10.000.000.000,00",
                    "1",
                    ""},
        CasoPayload{
            "nameWithNothingPlainLeft", {"52998224725", "李小龍", "Recife"}, "1,00", "1", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Crc16, ccittFalseCheckValueAndTheManualsCode) {
    EXPECT_EQ(np::pix::crc16("123456789"), 0x29B1);
    EXPECT_EQ(np::pix::crc16(""), 0xFFFF);
    const std::string sem_crc = VETOR_DO_MANUAL.substr(0, VETOR_DO_MANUAL.size() - 4);
    EXPECT_EQ(np::pix::crc16(sem_crc), 0x1D3D);
}

TEST(TextoDoPix, accentsOffNonAsciiDroppedTrimmedAndCut) {
    EXPECT_EQ(np::pix::em_ascii("  Ação Ç ñ ü  ", 25), "Acao C n u");
    EXPECT_EQ(np::pix::em_ascii("Café\t☕ Bar", 25), "Cafe Bar");
    // A cut that ends on a blank leaves none behind.
    EXPECT_EQ(np::pix::em_ascii("São José dos Campos", 12), "Sao Jose dos");
    EXPECT_EQ(np::pix::em_ascii("\xff\xfe", 25), "");
    EXPECT_EQ(np::pix::id_da_transacao("---"), "***");
    EXPECT_EQ(np::pix::id_da_transacao("Parcela 3/12 — Ótica"), "Parcela312Otica");
}

struct CasoChave {
    const char* digitada;
    const char* chave; // empty when refused
    TipoChave tipo;
    const char* no_erro; // a part of the refusal's text
};

class Chave : public ::testing::TestWithParam<CasoChave> {};

TEST_P(Chave, readByItsKind) {
    const CasoChave& caso = GetParam();
    const ChaveLida lida = np::pix::ler_chave(caso.digitada);
    EXPECT_EQ(lida.chave, caso.chave);
    EXPECT_EQ(lida.tipo, caso.tipo);
    if (*caso.chave) {
        EXPECT_TRUE(lida.valida()) << lida.erro;
    } else {
        EXPECT_FALSE(lida.valida());
        EXPECT_NE(lida.erro.find(caso.no_erro), std::string::npos) << lida.erro;
    }
}

const std::string EMAIL_LONGO = std::string(66, 'a') + "@exemplo.com"; // 78 characters

INSTANTIATE_TEST_SUITE_P(
    Casos, Chave,
    ::testing::Values(
        CasoChave{"529.982.247-25", "52998224725", TipoChave::Cpf, ""},
        CasoChave{" 52998224725 ", "52998224725", TipoChave::Cpf, ""},
        CasoChave{"529.982.247-24", "", TipoChave::Cpf, "CPF"},
        // Bare digits of a phone are read as a CPF, and the refusal says how
        // a phone is written.
        CasoChave{"41999998888", "", TipoChave::Cpf, "+55"},
        CasoChave{"11.222.333/0001-81", "11222333000181", TipoChave::Cnpj, ""},
        CasoChave{"12.abc.345/01de-35", "12ABC34501DE35", TipoChave::Cnpj, ""},
        CasoChave{"12.ABC.345/01DE-36", "", TipoChave::Cnpj, "CNPJ"},
        CasoChave{"Fulano.Tal@Exemplo.com.BR", "fulano.tal@exemplo.com.br", TipoChave::Email, ""},
        CasoChave{"fulano@exemplo", "", TipoChave::Email, "e-mail"},
        CasoChave{"ful ano@exemplo.com", "", TipoChave::Email, "e-mail"},
        CasoChave{"a@b@exemplo.com", "", TipoChave::Email, "e-mail"},
        CasoChave{"fulano@-exemplo.com", "", TipoChave::Email, "e-mail"},
        CasoChave{EMAIL_LONGO.c_str(), "", TipoChave::Email, "77"},
        CasoChave{"(41) 99999-8888", "+5541999998888", TipoChave::Telefone, ""},
        CasoChave{"+55 (41) 99999-8888", "+5541999998888", TipoChave::Telefone, ""},
        CasoChave{"+5541999998888", "+5541999998888", TipoChave::Telefone, ""},
        CasoChave{"41 3333-4444", "+554133334444", TipoChave::Telefone, ""},
        CasoChave{"+1 202 555 0100", "", TipoChave::Telefone, "+55"},
        CasoChave{"(41) 9999-88", "", TipoChave::Telefone, "DDD"},
        CasoChave{"(41) 89999-8888", "", TipoChave::Telefone, "DDD"},
        CasoChave{"(01) 99999-8888", "", TipoChave::Telefone, "DDD"},
        CasoChave{"+55 41 9999x-8888", "", TipoChave::Telefone, "caracteres"},
        CasoChave{"123E4567-E12B-12D1-A456-426655440000", "123e4567-e12b-12d1-a456-426655440000",
                  TipoChave::Aleatoria, ""},
        CasoChave{"123e4567e12b12d1a456426655440000", "", TipoChave::Aleatoria, "aleatória"},
        CasoChave{"123g4567-e12b-12d1-a456-426655440000", "", TipoChave::Aleatoria, "aleatória"},
        CasoChave{"   ", "", TipoChave::Cpf, "Informe a chave Pix"}));

TEST(Recebedor, anEmptyKeyIsNoPixTheRestMustMakeACode) {
    struct Caso {
        Recebedor digitado;
        const char* chave; // as kept
        const char* no_erro;
    };
    const Caso casos[] = {
        {{"", "李", ""}, "", ""},
        {{" (41) 99999-8888 ", " Loja ", " Curitiba "}, "+5541999998888", ""},
        {{"52998224725", "  ", "Curitiba"}, "52998224725", "Informe o nome"},
        {{"52998224725", "李小龍", "Curitiba"}, "52998224725", "nome do recebedor"},
        {{"52998224725", "Loja", ""}, "52998224725", "Informe a cidade"},
        {{"52998224725", "Loja", "東京"}, "52998224725", "cidade do recebedor"},
        {{"52998224724", "Loja", "Curitiba"}, "52998224724", "CPF"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.digitado.chave + " / " + caso.digitado.nome);
        const auto conferido = np::pix::conferir_recebedor(caso.digitado);
        EXPECT_EQ(conferido.recebedor.chave, caso.chave);
        if (*caso.no_erro) {
            EXPECT_NE(conferido.erro.find(caso.no_erro), std::string::npos) << conferido.erro;
        }
        else
            EXPECT_TRUE(conferido.valido()) << conferido.erro;
    }
    EXPECT_EQ(np::pix::conferir_recebedor({" x ", " Loja ", " Curitiba "}).recebedor.nome, "Loja");
}

} // namespace
