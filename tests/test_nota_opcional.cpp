// The note's optional elements (place of payment, addresses, guarantor) read
// back from the written page: each only when its value is set, in its place
// and font, and the frame grown to hold an address line.
#include "documento/nota_pdf.h"
#include "support/leitor_pdf.h"
#include "support/notas_longas.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using np::Nota;
using np::teste::LeitorPdf;
using np::teste::PaginaLida;
using np::teste::Traco;
using np::teste::Trecho;

// Points per centimetre, about 28.35.
constexpr double CM = 72.0 / 2.54;
// A4 height in points: a position given from the page's bottom converts to MuPDF's top-based y as
// H minus it.
constexpr double H = 841.89;
// 0.01 cm, about 0.28 pt, the slack allowed on every position read back.
constexpr double TOLERANCIA = 0.01 * CM;

// The base note that every frame case below changes in one value.
Nota simples() {
    return np::teste::nota_curta_valida();
}

// Sets all five optional values on top of the base note; the element table below looks its texts
// up on this note's page.
Nota completa() {
    Nota nota = simples();
    nota.local_pagamento = "São José dos Pinhais";
    nota.endereco_devedor = "Rua das Flores, 10";
    nota.avalista = "Maria Garante";
    nota.cpf_avalista = "111.444.777-35";
    nota.endereco_avalista = "Av. Brasil, 200";
    return nota;
}

struct Moldura {
    double topo, base; // from the top of the page
};

// Takes the first four-point stroke as the frame and returns its top and bottom; with none, the
// failure is recorded and the test goes on with both edges at zero.
Moldura moldura(const PaginaLida& pagina) {
    for (const Traco& traco : pagina.tracos) {
        if (traco.pontos.size() != 4)
            continue;
        double topo = 1e9, base = -1e9;
        for (const auto& p : traco.pontos) {
            topo = std::min<double>(topo, p.y);
            base = std::max<double>(base, p.y);
        }
        return {topo, base};
    }
    ADD_FAILURE() << "a página não tem moldura";
    return {};
}

class NotaOpcional : public ::testing::Test {
  protected:
    np::teste::PastaTemporaria pasta;
    LeitorPdf leitor;
    std::ostringstream saida;

    // Composes without logo or watermark into the same nota.pdf on every call and reads the one
    // page back.
    PaginaLida compor(const Nota& nota) {
        const fs::path destino = pasta / "nota.pdf";
        np::documento::construir_pdf(destino.string(), nota, "", "", saida);
        return leitor.ler(destino);
    }
};

struct CasoElemento {
    const char* nome;
    std::string texto;
    float tamanho;
    double x_cm;  // left end, or centre when `centrado`
    // Baselines come from the bottom, as the table's H - k * CM shows; the test turns them back,
    // so a row with H - 11 * CM expects the text 11 cm from the top.
    double y_pdf; // baseline from the bottom
    bool centrado;
};

// Mixes the fixture with a row parameter, so each table row composes its own page.
class ElementoOpcional : public NotaOpcional, public ::testing::WithParamInterface<CasoElemento> {};

TEST_P(ElementoOpcional, standsInItsPlaceInHelvetica) {
    const CasoElemento& caso = GetParam();
    const PaginaLida pagina = compor(completa());
    const Trecho* t = pagina.achar(caso.texto);
    ASSERT_NE(t, nullptr) << "não achei \"" << caso.texto << "\"";
    EXPECT_EQ(t->fonte, "Helvetica");
    EXPECT_NEAR(t->tamanho, caso.tamanho, 0.01);
    // A centred text is placed by the midpoint of its start and end: the guarantor's signature
    // label at 5.75 cm is the midpoint of its line from 2 to 9.5 cm.
    EXPECT_NEAR(caso.centrado ? (t->x + t->fim) / 2 : t->x, caso.x_cm * CM, TOLERANCIA);
    EXPECT_NEAR(t->y, H - caso.y_pdf, TOLERANCIA);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, ElementoOpcional,
    ::testing::Values(
        CasoElemento{"enderecoDevedor", "Endereço: Rua das Flores, 10", 9, 11, H - 12.2 * CM,
                     false},
        CasoElemento{"assinaturaAvalista", "Assinatura do Avalista", 12, 5.75, H - 11 * CM, true},
        // The page says what the guarantor's signature is, first in the block.
        CasoElemento{"porAval", "Por aval ao emitente", 9, 2, H - 11.4 * CM, false},
        CasoElemento{"nomeAvalista", "Nome: Maria Garante", 9, 2, H - 11.8 * CM, false},
        CasoElemento{"cpfAvalista", "CPF/CNPJ: 111.444.777-35", 9, 2, H - 12.2 * CM, false},
        CasoElemento{"enderecoAvalista", "Endereço: Av. Brasil, 200", 9, 2, H - 12.6 * CM, false},
        // The debtor's block and the issue line stay where they always are.
        CasoElemento{"nomeDevedor", "Nome: Cliente Exemplo", 9, 11, H - 11.4 * CM, false},
        CasoElemento{"emissao", "Emissão: Curitiba, 15/04/2026", 12, 2, H - 9.5 * CM, false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(NotaOpcional, placeOfPayment_endsTheBodyInsteadOfTheCity) {
    const PaginaLida pagina = compor(completa());
    // The body is the Helvetica texts whose baseline lies from 1 pt above 6 cm to four 18 pt lines
    // below it, 242.1 pt or about 8.54 cm, which leaves out the issue line at 9.5 cm.
    std::string corpo;
    for (const Trecho& t : pagina.trechos)
        if (t.fonte == "Helvetica" && t.y > 6 * CM - 1 && t.y < 6 * CM + 4 * 18)
            corpo += t.texto;
    // With a place of payment the body ends with it and its final blank, and the city no longer
    // follows "pagável em".
    EXPECT_NE(corpo.find("pagável em São José dos Pinhais. "), std::string::npos) << corpo;
    EXPECT_EQ(corpo.find("pagável em Curitiba"), std::string::npos) << corpo;
}

TEST_F(NotaOpcional, guarantorBlock_signatureLineMirrorsTheDebtors) {
    const PaginaLida pagina = compor(completa());
    // Two-point strokes are the signature lines; with a guarantor there are two of them.
    std::vector<const Traco*> linhas;
    for (const Traco& t : pagina.tracos)
        if (t.pontos.size() == 2)
            linhas.push_back(&t);
    ASSERT_EQ(linhas.size(), 2u);
    // The line that starts further left is the guarantor's.
    const Traco* esquerda = linhas[0]->pontos[0].x < linhas[1]->pontos[0].x ? linhas[0] : linhas[1];
    // It mirrors the debtor's line: same width and height, 7.5 cm long from 2 cm, where the
    // debtor's runs from 11 to 18.5 cm.
    EXPECT_NEAR(esquerda->largura, 1.5, 1e-3);
    EXPECT_NEAR(esquerda->pontos[0].x, 2 * CM, TOLERANCIA);
    EXPECT_NEAR(esquerda->pontos[1].x, 9.5 * CM, TOLERANCIA);
    EXPECT_NEAR(esquerda->pontos[0].y, 10.5 * CM, TOLERANCIA);
    EXPECT_NEAR(esquerda->pontos[1].y, 10.5 * CM, TOLERANCIA);
}

struct CasoMoldura {
    const char* nome;
    Nota nota;
    double base_cm; // lower edge, from the top
    std::size_t textos;
};

class MolduraDaNota : public NotaOpcional, public ::testing::WithParamInterface<CasoMoldura> {};

// The frame's top stays at 2 cm; its bottom and the number of texts follow the row.
TEST_P(MolduraDaNota, tallerOnlyWhenASignatureBlockHasMoreLines) {
    const PaginaLida pagina = compor(GetParam().nota);
    const Moldura m = moldura(pagina);
    EXPECT_NEAR(m.topo, 2 * CM, TOLERANCIA);
    EXPECT_NEAR(m.base, GetParam().base_cm * CM, TOLERANCIA);
    // Every drawn text counts, so an optional element drawn while its value is unset changes this
    // number.
    EXPECT_EQ(pagina.trechos.size(), GetParam().textos);
}

// Copies the base note and applies one change, so each case differs from the base in one value.
Nota com(void (*ajuste)(Nota&)) {
    Nota nota = simples();
    ajuste(nota);
    return nota;
}

// From the counts: the base page has 11 texts and a 12 cm frame; a place of payment changes only
// words in the body; the debtor's address adds one text and 0.5 cm; a guarantor value adds the
// block's four texts (label, "Por aval", name, document) and moves the frame to 12.4 cm, 0.2 cm
// under the document line at 12.2 cm; the guarantor's address adds one more, to 12.8 cm; all
// together make 17.
INSTANTIATE_TEST_SUITE_P(
    Casos, MolduraDaNota,
    ::testing::Values(
        CasoMoldura{"nenhumOpcional", simples(), 12, 11},
        CasoMoldura{"soLocal", com([](Nota& n) { n.local_pagamento = "Lapa"; }), 12, 11},
        CasoMoldura{"enderecoDevedor", com([](Nota& n) { n.endereco_devedor = "Rua A"; }), 12.5,
                    12},
        // The guarantor's block has a line more than the debtor's: the frame
        // keeps 0.2 cm under its last line.
        CasoMoldura{"avalistaSemEndereco", com([](Nota& n) { n.avalista = "Maria"; }), 12.4, 15},
        CasoMoldura{"soCpfAvalista", com([](Nota& n) { n.cpf_avalista = "111.444.777-35"; }),
                    12.4, 15},
        CasoMoldura{"enderecoAvalista", com([](Nota& n) { n.endereco_avalista = "Av. B"; }), 12.8,
                    16},
        CasoMoldura{"todos", completa(), 12.8, 17}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace

namespace {

// The page's texts joined in the order they are drawn: each body line ends in
// the blank it wrapped at, so the body reads back as one sentence.
std::string texto_da_pagina(const PaginaLida& pagina) {
    // Texts are joined with nothing between them, so neighbours run together, as in "Nome: Cliente
    // ExemploCPF/CNPJ: " in the table below.
    std::string texto;
    for (const Trecho& t : pagina.trechos)
        texto += t.texto;
    return texto;
}

// mudar edits the full note; com lists strings that must appear in the joined text, sem strings
// that must not appear anywhere.
struct CasoIdentificacao {
    const char* nome;
    void (*mudar)(Nota&);
    std::vector<std::string> com;  // drawn, each as one string of the page
    std::vector<std::string> sem;  // nowhere on the page
};

// gtest finds this overload by argument lookup when it prints a parameter, so a failing case shows
// only its name.
void PrintTo(const CasoIdentificacao& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class Identificacao : public NotaOpcional,
                      public ::testing::WithParamInterface<CasoIdentificacao> {};

// Blank values print as runs of underscores: 30 where a name goes, 20 where a document goes.
const std::string LINHA_NOME(30, '_');
const std::string LINHA_DOCUMENTO(20, '_');

} // namespace

// Each identification printed after the label its kind of document takes; a
// value left blank after the person said "Sim" is a line to complete by hand,
// in the body and the signature blocks alike.
TEST_P(Identificacao, labelledAsWhatItIsBlanksAreLinesToWriteOn) {
    // Starts from the full note, so the guarantor's block is drawn, then applies the row's change.
    Nota nota = completa();
    GetParam().mudar(nota);
    const std::string pagina = texto_da_pagina(compor(nota));
    // Strings are searched in the joined text, so an expected string may span several drawn texts.
    for (const std::string& texto : GetParam().com)
        EXPECT_NE(pagina.find(texto), std::string::npos) << texto << "\nem: " << pagina;
    for (const std::string& texto : GetParam().sem)
        EXPECT_EQ(pagina.find(texto), std::string::npos) << texto << "\nem: " << pagina;
}

// Rows: unchanged values keep the CPF/CNPJ label and no underscore appears; a CPF with wrong check
// digits keeps the label; the third row's values are labelled Documento, with a colon in the
// blocks and without one in the body; blanks become lines; an empty amount and empty words become
// 12 and 45 underscores.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Identificacao,
    ::testing::Values(
        CasoIdentificacao{"cpfAndCnpjKeepTheirLabel",
                          [](Nota&) {},
                          {"Nome: Cliente ExemploCPF/CNPJ: 529.982.247-25",
                           "CPF/CNPJ: 111.444.777-35", "Modelo, CPF/CNPJ 12.345.678/0001-95, "},
                          {"Documento", "_"}},
        CasoIdentificacao{"cpfWithWrongDigitsIsStillACpf",
                          [](Nota& n) { n.cpf_devedor = "529.982.247-24"; },
                          {"CPF/CNPJ: 529.982.247-24"},
                          {"Documento"}},
        CasoIdentificacao{"rgsAndForeignDocumentsAreDocuments",
                          [](Nota& n) {
                              // None of these three reads as a CPF or CNPJ number, so the debtor,
                              // the guarantor and the creditor alike get the Documento label.
                              n.cpf_devedor = "MG-12.345.678";
                              n.cpf_avalista = "Passaporte FX123456";
                              n.cpf_credor = "RG 1.234.567 SSP/PR";
                          },
                          {"Documento: MG-12.345.678", "Documento: Passaporte FX123456",
                           "Documento RG 1.234.567 SSP/PR, ou à "},
                          {"CPF/CNPJ"}},
        CasoIdentificacao{"blankValuesAreLinesInTheBodyAndTheBlocks",
                          [](Nota& n) {
                              // An empty creditor leaves a 30-underscore line in the body's first
                              // line, after "NOTA PROMISSÓRIA a ".
                              n.credor = "";
                              // A city of one blank counts as blank: the issue line shows 20
                              // underscores where the city goes.
                              n.cidade = " ";
                              // With no place of payment and a blank city, the body's last line
                              // reads "pagável em " followed by 20 underscores and the full stop.
                              n.local_pagamento = "";
                              // The empty issue date becomes 12 underscores after the city's line
                              // in "Emissão: ".
                              n.emissao = "";
                              n.devedor = "";
                              n.cpf_devedor = "";
                              // The guarantor's address is still set, so the block stays drawn and
                              // its empty name and document print as lines after "Por aval ao
                              // emitente".
                              n.avalista = "";
                              n.cpf_avalista = "";
                          },
                          {"NOTA PROMISSÓRIA a " + LINHA_NOME + ", CPF/CNPJ 12.345.678/0001-95",
                           "pagável em " + std::string(20, '_') + ".",
                           "Emissão: " + std::string(20, '_') + ", " + std::string(12, '_') + "",
                           "Nome: " + LINHA_NOME + "CPF/CNPJ: " + LINHA_DOCUMENTO + "",
                           "Por aval ao emitenteNome: " + LINHA_NOME + "CPF/CNPJ: " +
                               LINHA_DOCUMENTO + ""},
                          {"a , ou", "em .", "Emissão: ,", "Nome: CPF"}},
        CasoIdentificacao{"blankAmountAndWords",
                          [](Nota& n) {
                              // The empty amount prints as 12 underscores after "VALOR: R$ " and
                              // the empty words as 45 in the body, so the double blank an empty
                              // value would leave ("de  em") never shows.
                              n.valor = "";
                              n.extenso = "";
                          },
                          {"VALOR: R$ " + std::string(12, '_') + "",
                           "a quantia de " + std::string(45, '_') + " em moeda nacional"},
                          {"de  em"}}),
    [](const auto& info) { return std::string(info.param.nome); });
