// The Pix code as a phone sees it: the page rendered by MuPDF at 300 dpi and
// read by a real QR decoder (zbar's zbarimg) gives back exactly the payload of
// that note, for a single note and for the installments of a carnê, each with
// its own amount and number. The modules are vector fills, not a picture.
#include "documento/nota_pdf.h"
#include "documento/qr.h"
#include "saida/carne.h"
#include "regras/pix.h"
#include "support/leitor_pdf.h"
#include "support/notas_longas.h"
#include "support/qr_lido.h"
#include "support/support.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using np::Nota;
using np::teste::LeitorPdf;

namespace {

const np::pix::Recebedor RECEBEDOR{"+5541999998888", "Loja Modelo São João", "Curitiba"};

Nota nota_curta() {
    return np::teste::nota_curta_valida();
}

class PixNaPagina : public ::testing::Test {
  protected:
    np::teste::PastaTemporaria pasta;
    LeitorPdf leitor;
    std::ostringstream saida;

    // Every code zbarimg finds on page `pagina` rendered at 300 dpi, sorted.
    std::vector<std::string> codigos_lidos(const fs::path& pdf, int pagina = 0) {
        return np::teste::codigos_qr(leitor, pdf, pasta.caminho(), pagina);
    }
};

TEST_F(PixNaPagina, singleNote_decodesToExactlyItsPayload) {
    Nota nota = nota_curta();
    nota.pix = np::pix::payload_da_nota(RECEBEDOR, nota);
    ASSERT_FALSE(nota.pix.empty());
    const fs::path pdf = pasta / "nota.pdf";
    np::documento::construir_pdf(pdf.string(), nota, "", "", saida);

    EXPECT_EQ(codigos_lidos(pdf), std::vector<std::string>{nota.pix});
    // Drawn as filled paths: the page holds no picture.
    EXPECT_EQ(np::teste::imagens_no_arquivo(pdf), 0);
}

TEST_F(PixNaPagina, carneOfTwo_eachInstallmentPaysItsOwnAmountWithItsNumber) {
    np::parcelas::Plano plano;
    plano.numero = "017";
    plano.primeiro_vencimento = "10/05/2026";
    plano.quantidade = 2;
    plano.valor = "1.500,01";
    np::saida::Carne carne;
    carne.base = nota_curta();
    carne.tabela = np::parcelas::montar_tabela(plano);
    carne.por_folha = 2;
    carne.pix = RECEBEDOR;

    const fs::path pdf = pasta / "carne.pdf";
    const auto composto = np::saida::construir_carne(pdf.string(), carne, saida);
    ASSERT_EQ(composto.notas.size(), 2u);
    std::vector<std::string> esperados;
    for (const Nota& nota : composto.notas)
        esperados.push_back(nota.pix);
    std::sort(esperados.begin(), esperados.end());

    const auto lidos = codigos_lidos(pdf);
    EXPECT_EQ(lidos, esperados);
    ASSERT_EQ(lidos.size(), 2u);
    // 750,00 and 750,01, each with its installment's number as the id.
    const auto tem = [&](const std::string& parte) {
        return std::count_if(lidos.begin(), lidos.end(), [&](const std::string& c) {
            return c.find(parte) != std::string::npos;
        });
    };
    EXPECT_EQ(tem("5406750.00"), 1);
    EXPECT_EQ(tem("5406750.01"), 1);
    EXPECT_EQ(tem("05150170102JWTTCFUS"), 1);
    EXPECT_EQ(tem("051501702026B75P08N"), 1);
}

// Numbers that would once have given one id (cut at 25 characters, or equal
// once their separators go) are told apart in the decoded codes: each id is
// its own number's, and each code's CRC checks the rest. Under each code the
// page says whom it pays, as the code carries it.
TEST_F(PixNaPagina, collidingNumbers_eachCodeCarriesAnIdOfItsOwnAndSaysWhomItPays) {
    std::vector<Nota> notas;
    for (const char* numero : {"CONTRATO-2026-000123-ABCDEFGH-01/12",
                               "CONTRATO-2026-000123-ABCDEFGH-02/12", "017-01/12", "0170-1/12"}) {
        Nota nota = nota_curta();
        nota.numero = numero;
        nota.pix = np::pix::payload_da_nota(RECEBEDOR, nota);
        ASSERT_FALSE(nota.pix.empty()) << numero;
        notas.push_back(nota);
    }
    const fs::path pdf = pasta / "notas.pdf";
    np::documento::construir_pdf_notas(pdf.string(), notas, 2, "", "", saida);

    std::vector<std::string> ids;
    for (int pagina = 0; pagina < 2; ++pagina) {
        const auto lidos = codigos_lidos(pdf, pagina);
        ASSERT_EQ(lidos.size(), 2u) << "folha " << pagina;
        for (const std::string& codigo : lidos) {
            const auto payload = np::pix::ler_payload(codigo);
            ASSERT_TRUE(payload) << codigo;
            char crc[5];
            std::snprintf(crc, sizeof crc, "%04X",
                          static_cast<unsigned>(np::pix::crc16(codigo.substr(0, codigo.size() - 4))));
            EXPECT_EQ(codigo.substr(codigo.size() - 4), crc) << codigo;
            ids.push_back(payload->id);
        }
    }
    std::vector<std::string> esperados;
    for (const Nota& nota : notas)
        esperados.push_back(np::pix::id_da_transacao(nota.numero));
    std::sort(ids.begin(), ids.end());
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(ids, esperados);
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "dois ids iguais";

    // The name as the code carries it (no accents), wrapped under the code.
    const auto pagina = leitor.ler_paginas(pdf).at(0);
    for (const char* texto : {"Pague com Pix", "R$ 1.500,00", "Para: Loja Modelo Sao", "Joao",
                              "+5541999998888"}) {
        const auto vezes = std::count_if(pagina.trechos.begin(), pagina.trechos.end(),
                                         [&](const auto& t) { return t.texto == texto; });
        EXPECT_EQ(vezes, 2) << texto;
    }
}

// The rectangles the code is drawn with cover its dark modules, each once,
// and nothing else; a run repeated in the rows under it is one rectangle.
TEST(BlocosDoQr, coverEveryDarkModuleOnceAndNoLightOne) {
    const np::documento::MatrizQr matriz =
        np::documento::matriz_qr(np::pix::payload_da_nota(RECEBEDOR, nota_curta()));
    ASSERT_GT(matriz.lado, 21);
    std::vector<int> vezes(matriz.escuros.size(), 0);
    const auto blocos = np::documento::blocos_do_qr(matriz);
    for (const auto& b : blocos)
        for (int y = b.y; y < b.y + b.altura; ++y)
            for (int x = b.x; x < b.x + b.largura; ++x)
                ++vezes[static_cast<std::size_t>(y * matriz.lado + x)];
    for (std::size_t i = 0; i < vezes.size(); ++i)
        ASSERT_EQ(vezes[i], matriz.escuros[i] ? 1 : 0) << "módulo " << i;
    // The finder patterns' 7-module edges are one rectangle each.
    EXPECT_NE(std::find(blocos.begin(), blocos.end(), np::documento::BlocoQr{0, 0, 7, 1}),
              blocos.end());
    EXPECT_NE(std::find(blocos.begin(), blocos.end(), np::documento::BlocoQr{0, 1, 1, 5}),
              blocos.end());

    np::documento::MatrizQr pequena{3, {true, true, false, true, true, false, false, true, true}};
    EXPECT_EQ(np::documento::blocos_do_qr(pequena),
              (std::vector<np::documento::BlocoQr>{{0, 0, 2, 2}, {1, 2, 2, 1}}));
}

// A set without a receiver has no code, even when the form's note carried
// one: its pages are those of the notes without it, byte for byte.
TEST_F(PixNaPagina, setWithoutAReceiver_dropsTheFormsCode) {
    np::saida::Carne carne;
    carne.base = nota_curta();
    np::parcelas::Plano plano;
    plano.numero = "017";
    plano.primeiro_vencimento = "10/05/2026";
    plano.quantidade = 2;
    plano.valor = "100,00";
    carne.tabela = np::parcelas::montar_tabela(plano);
    // The form's note carries the form's code; the set without a receiver
    // drops it rather than print it on every installment.
    carne.base.pix = np::pix::payload_da_nota(RECEBEDOR, carne.base);

    const fs::path com_pix_da_base = pasta / "a.pdf";
    np::saida::construir_carne(com_pix_da_base.string(), carne, saida);
    carne.base.pix.clear();
    const fs::path sem_pix = pasta / "b.pdf";
    np::saida::construir_carne(sem_pix.string(), carne, saida);
    EXPECT_EQ(np::teste::ler_arquivo(com_pix_da_base), np::teste::ler_arquivo(sem_pix));
    EXPECT_EQ(leitor.ler_paginas(sem_pix).at(0).preenchimentos, 0);
}

} // namespace
