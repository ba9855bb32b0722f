// The static Pix code of a note: the payload a bank app reads, byte for byte,
// for each kind of key, amounts, names and cities that must be reduced, and
// note numbers that must become a transaction id; the keys as people type
// them, told apart and checked by their kind.
#include "regras/pix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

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
        // A note's code pays the note's amount: a zero note gets none.
        CasoPayload{"zeroAmount_noCode",
                    {"123e4567-e12b-12d1-a456-426655440000", "Fulano de Tal", "BRASILIA"},
                    "0,00",
                    "",
                    ""},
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
                    // Separators dropped: a hash of the whole number keeps it apart.
                    "00020126360014br.gov.bcb.pix0114+554199999888852040000530398654071234.565802"
                    "BR5911Loja Modelo6008Curitiba622005162026017AEVY41WR66304913C"},
        CasoPayload{
            "alphanumericCnpjLongAccentedNameAndCity",
            {"12ABC34501DE35", "Comércio de Materiais de Construção Irmãos", "São José dos Campos"},
            "0,05",
            "Nº 12",
            "00020126360014br.gov.bcb.pix011412ABC34501DE3552040000530398654040.055802BR59"
            "24Comercio de Materiais de6015Sao Jose dos Ca62150511N12TUW2QYUS63048008"},
        CasoPayload{"emailKeyLargestAmountLongNumberPrefixAndHash",
                    {"fulano@exemplo.com.br", "Ana", "Recife"},
                    "999.999.999,99",
                    "NP-0001-ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                    "00020126430014br.gov.bcb.pix0121fulano@exemplo.com.br5204000053039865412999999"
                    "999.995802BR5903Ana6006Recife62290525NP0001ABCDEFGHIJKJV1PUW2Z6304C591"},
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

// The payload's own layout, without a note: the manual's code exactly.
TEST(MontarPayload, manualVectorRandomKeyNoAmountNoId) {
    EXPECT_EQ(np::pix::montar_payload(
                  {"123e4567-e12b-12d1-a456-426655440000", "Fulano de Tal", "BRASILIA"},
                  std::nullopt, "***"),
              VETOR_DO_MANUAL);
}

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
}

// A transaction id tells every note and installment apart in a bank
// statement: the number itself when it is already an id, otherwise its
// letters and digits (at most 17) and a hash of the whole number, so that
// numbers that differ only in what was dropped or cut differ in their ids.
TEST(IdDaTransacao, uniqueToEachNumberWithin25LettersAndDigits) {
    struct Caso {
        const char* numero;
        const char* id;
    };
    for (const Caso& caso : std::initializer_list<Caso>{
             {"017", "017"},
             {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
             {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQF2RA0I02"},
             {"CONTRATO-2026-000123-ABCDEFGH-01/12", "CONTRATO2026000125Z6KIKBE"},
             {"CONTRATO-2026-000123-ABCDEFGH-02/12", "CONTRATO2026000121F4255UH"},
             {"017-01/12", "01701126TSYXANT"},
             {"0170-1/12", "0170112NEX339HR"},
             {"Parcela 3/12 — Ótica", "Parcela312OticaHUOUILN3"},
             {"---", "STY2WSHY"},
             {"", "***"},
             {"   ", "***"},
         })
        EXPECT_EQ(np::pix::id_da_transacao(caso.numero), caso.id) << caso.numero;

    // Every installment of a long book, under numbers that collide once
    // their separators go: all distinct, all ids the code takes.
    std::set<std::string> numeros;
    std::set<std::string> ids;
    for (const char* base : {"017", "0170", "01", "CONTRATO-2026-000123-ABCDEFGH"})
        for (int k = 1; k <= 120; ++k)
            for (const std::string& numero :
                 {std::string(base) + "-" + std::to_string(k) + "/120",
                  std::string(base) + "-" + (k < 10 ? "00" : k < 100 ? "0" : "") +
                      std::to_string(k) + "/120"}) {
                numeros.insert(numero);
                const std::string id = np::pix::id_da_transacao(numero);
                EXPECT_LE(id.size(), np::pix::ID_MAXIMO) << numero;
                EXPECT_TRUE(std::all_of(id.begin(), id.end(),
                                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
                    << id;
                ids.insert(id);
            }
    EXPECT_EQ(ids.size(), numeros.size());
}

// What a phone reads from the code: the receiver's key, name and city, the
// amount and the id; a text that is no Pix payload is none.
TEST(LerPayload, givesBackWhatTheCodeCarries) {
    const auto lido = np::pix::ler_payload(VETOR_DO_MANUAL);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->chave, "123e4567-e12b-12d1-a456-426655440000");
    EXPECT_EQ(lido->nome, "Fulano de Tal");
    EXPECT_EQ(lido->cidade, "BRASILIA");
    EXPECT_EQ(lido->valor, "");
    EXPECT_EQ(lido->id, "***");

    Nota nota;
    nota.valor = "1.234,56";
    nota.numero = "017-01/12";
    const auto com_valor = np::pix::ler_payload(
        np::pix::payload_da_nota({"+5541999998888", "Loja São João", "Curitiba"}, nota));
    ASSERT_TRUE(com_valor);
    EXPECT_EQ(com_valor->chave, "+5541999998888");
    EXPECT_EQ(com_valor->nome, "Loja Sao Joao");
    EXPECT_EQ(com_valor->valor, "1234.56");
    EXPECT_EQ(com_valor->id, "01701126TSYXANT");

    for (const char* nada : {"", "texto qualquer", "000201", "00020126100004nada6304ABCD"})
        EXPECT_FALSE(np::pix::ler_payload(nada)) << nada;
}

struct CasoConferirPix {
    const char* nome;
    Recebedor recebedor;
    std::function<void(Nota&)> mudar;
    bool com_codigo;                 // whether payload_da_nota made one
    std::vector<np::TipoAchado> achados;
    const char* no_motivo;           // a part of the first finding's reason
};

void PrintTo(const CasoConferirPix& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class ConferirPix : public ::testing::TestWithParam<CasoConferirPix> {};

// A code that pays someone other than the creditor on the note is asked
// about; a note left without its code is told why; the words prevail over
// the figures, so a code never charges figures the words contradict.
TEST_P(ConferirPix, asksOrTellsWhatTheCaseHolds) {
    Nota nota;
    nota.numero = "017";
    nota.valor = "1.500,00";
    nota.extenso = "Mil e quinhentos reais";
    nota.credor = "Loja Modelo";
    nota.cpf_credor = "529.982.247-25";
    GetParam().mudar(nota);
    nota.pix = np::pix::payload_da_nota(GetParam().recebedor, nota);
    EXPECT_EQ(!nota.pix.empty(), GetParam().com_codigo);
    const auto achados = np::pix::conferir_pix(GetParam().recebedor, nota);
    std::vector<np::TipoAchado> tipos;
    for (const np::Achado& a : achados)
        tipos.push_back(a.tipo);
    EXPECT_EQ(tipos, GetParam().achados);
    if (!achados.empty()) {
        EXPECT_NE(achados[0].motivo.find(GetParam().no_motivo), std::string::npos)
            << achados[0].motivo;
        EXPECT_FALSE(achados[0].aviso.empty());
    }
}

const Recebedor CPF_DO_CREDOR{"52998224725", "Loja Modelo", "Curitiba"};
const Recebedor CNPJ_DE_OUTRO{"11222333000181", "Outra Empresa", "Curitiba"};

INSTANTIATE_TEST_SUITE_P(
    Casos, ConferirPix,
    ::testing::Values(
        CasoConferirPix{"keyIsTheCreditorsCpfShapedOrNot", CPF_DO_CREDOR, [](Nota&) {}, true, {}, ""},
        CasoConferirPix{"keyIsTheCreditorsCpfTypedBare", CPF_DO_CREDOR,
                        [](Nota& n) { n.cpf_credor = "52998224725"; }, true, {}, ""},
        CasoConferirPix{"cnpjKeyOfSomeoneElse", CNPJ_DE_OUTRO, [](Nota&) {}, true,
                        {np::TipoAchado::ChavePix}, "CNPJ 11.222.333/0001-81"},
        CasoConferirPix{"cpfKeyAndNoCreditorNumberOnTheNote", CPF_DO_CREDOR,
                        [](Nota& n) { n.cpf_credor.clear(); }, true, {np::TipoAchado::ChavePix},
                        "CPF 529.982.247-25"},
        CasoConferirPix{"phoneAndRandomKeysAreNoTaxpayerNumber",
                        {"+5541999998888", "Loja", "Curitiba"},
                        [](Nota& n) { n.cpf_credor = "11.222.333/0001-81"; }, true, {}, ""},
        CasoConferirPix{"wordsOfAnotherAmount_noCodeAndTold", CPF_DO_CREDOR,
                        [](Nota& n) { n.extenso = "Mil reais"; }, false,
                        {np::TipoAchado::SemPix}, "extenso"},
        CasoConferirPix{"wordsSpelledOtherwise_sameAmountKeepTheCode", CPF_DO_CREDOR,
                        [](Nota& n) { n.extenso = "Um mil e quinhentos reais"; }, true, {}, ""},
        CasoConferirPix{"noWords_codeOfTheFigures", CPF_DO_CREDOR,
                        [](Nota& n) { n.extenso.clear(); }, true, {}, ""},
        CasoConferirPix{"amountTheCodeCantCarry_told", CPF_DO_CREDOR,
                        [](Nota& n) {
                            n.valor = "10.000.000.000,00";
                            n.extenso = "Dez bilhões de reais";
                        },
                        false, {np::TipoAchado::SemPix}, "R$ 9.999.999.999,99"},
        CasoConferirPix{"largestAmountTheCodeCarries", CPF_DO_CREDOR,
                        [](Nota& n) {
                            n.valor = "9.999.999.999,99";
                            n.extenso.clear();
                        },
                        true, {}, ""},
        CasoConferirPix{"amountBeingTyped_noCodeNothingToTell", CPF_DO_CREDOR,
                        [](Nota& n) { n.valor = "12,3x"; }, false, {}, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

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
