// The receipt of a payment: its sentence for a whole and a partial payment,
// and the page read back, laid out in the note's fonts and frame.
#include "documento/recibo.h"
#include "documento/texto.h"
#include "support/leitor_pdf.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using np::documento::Recibo;
using np::teste::LeitorPdf;
using np::teste::PaginaLida;
using np::teste::Traco;
using np::teste::Trecho;

constexpr double CM = 72.0 / 2.54;
constexpr double TOLERANCIA = 0.01 * CM;

template <class Caso>
requires requires(const Caso& c) {
    c.nome;
}
void PrintTo(const Caso& caso, std::ostream* saida) {
    *saida << caso.nome;
}

Recibo recibo() {
    Recibo r;
    r.devedor = "João da Silva";
    r.cpf_devedor = "529.982.247-25";
    r.valor_pago = 150000;
    r.numero = "017";
    r.vencimento = "10/06/2026";
    r.cidade = "Curitiba";
    r.data_pagamento = {2026, 5, 20};
    r.credor = "Loja Modelo";
    r.cpf_credor = "12.345.678/0001-95";
    return r;
}

struct CasoFrase {
    const char* nome;
    void (*ajustar)(Recibo&);
    std::string frase;
};

class FraseDoRecibo : public testing::TestWithParam<CasoFrase> {};

TEST_P(FraseDoRecibo, saysWhoPaidHowMuchAndForWhichNote) {
    Recibo r = recibo();
    GetParam().ajustar(r);
    EXPECT_EQ(np::documento::montar_frase_recibo(r), GetParam().frase);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FraseDoRecibo,
    testing::Values(
        CasoFrase{"quitacao", [](Recibo&) {},
                  "Recebi de João da Silva, CPF/CNPJ 529.982.247-25, a importância de R$ "
                  "1.500,00 (mil e quinhentos reais), referente à quitação da Nota Promissória "
                  "nº 017, com vencimento em 10/06/2026."},
        CasoFrase{"parcial",
                  [](Recibo& r) {
                      r.valor_pago = 40001;
                      r.parcial = true;
                  },
                  "Recebi de João da Silva, CPF/CNPJ 529.982.247-25, a importância de R$ 400,01 "
                  "(quatrocentos reais e um centavo), referente ao pagamento parcial da Nota "
                  "Promissória nº 017, com vencimento em 10/06/2026."},
        CasoFrase{"semCpfNemVencimento",
                  [](Recibo& r) {
                      r.cpf_devedor.clear();
                      r.vencimento.clear();
                  },
                  "Recebi de João da Silva, a importância de R$ 1.500,00 (mil e quinhentos "
                  "reais), referente à quitação da Nota Promissória nº 017."}),
    [](const auto& info) { return std::string(info.param.nome); });

class PaginaDoRecibo : public testing::Test {
  protected:
    np::teste::PastaTemporaria pasta;
    LeitorPdf leitor;

    PaginaLida compor(const Recibo& r) {
        const fs::path destino = pasta / "recibo.pdf";
        np::documento::construir_recibo(destino.string(), r);
        return leitor.ler(destino);
    }
};

struct Lugar {
    std::string texto;
    const char* fonte;
    float tamanho;
    double x_cm; // left end; the centre for the signature's caption
    double y_cm; // baseline, from the top
};

TEST_F(PaginaDoRecibo, laidOutAsTheNote_inItsFonts) {
    const PaginaLida pagina = compor(recibo());
    EXPECT_NEAR(pagina.limites.x1 - pagina.limites.x0, 21 * CM, 0.5);
    EXPECT_NEAR(pagina.limites.y1 - pagina.limites.y0, 29.7 * CM, 0.5);

    for (const Lugar& lugar : {
             Lugar{"RECIBO DE QUITAÇÃO", "Helvetica-Bold", 14, 4, 3.5},
             Lugar{"Recebi de João da Silva, CPF/CNPJ 529.982.247-25, a importância ", "Helvetica",
                   12, 2, 6},
             Lugar{"Curitiba, 20/05/2026.", "Helvetica", 12, 2, 9.5},
             Lugar{"Nome: Loja Modelo", "Helvetica", 9, 11, 11.4},
             Lugar{"CPF/CNPJ: 12.345.678/0001-95", "Helvetica", 9, 11, 11.8},
         }) {
        const Trecho* t = pagina.achar(lugar.texto);
        ASSERT_NE(t, nullptr) << lugar.texto;
        EXPECT_EQ(t->fonte, lugar.fonte) << lugar.texto;
        EXPECT_NEAR(t->tamanho, lugar.tamanho, 0.01) << lugar.texto;
        EXPECT_NEAR(t->x, lugar.x_cm * CM, TOLERANCIA) << lugar.texto;
        EXPECT_NEAR(t->y, lugar.y_cm * CM, TOLERANCIA) << lugar.texto;
    }
    const Trecho* valor = pagina.achar("VALOR: R$ 1.500,00");
    ASSERT_NE(valor, nullptr);
    EXPECT_NEAR(valor->fim, 19 * CM, TOLERANCIA);
    const Trecho* assinatura = pagina.achar("Assinatura do Credor");
    ASSERT_NE(assinatura, nullptr);
    EXPECT_NEAR((assinatura->x + assinatura->fim) / 2, 14.75 * CM, TOLERANCIA);

    // The whole sentence, line after line 18 pt apart.
    std::string frase;
    float y = 6 * CM;
    for (const Trecho& t : pagina.trechos) {
        if (t.fonte == "Helvetica" && t.tamanho == 12 && t.y < 9 * CM) {
            EXPECT_NEAR(t.y, y, TOLERANCIA) << t.texto;
            frase += t.texto;
            y += 18;
        }
    }
    EXPECT_EQ(frase, np::documento::montar_frase_recibo(recibo()) + " ");

    // The frame and the signature line, as on the note.
    ASSERT_EQ(pagina.tracos.size(), 2u);
    EXPECT_EQ(pagina.tracos[0].pontos.size(), 4u);
    EXPECT_NEAR(pagina.tracos[1].pontos[0].x, 11 * CM, TOLERANCIA);
    EXPECT_NEAR(pagina.tracos[1].pontos[0].y, 10.5 * CM, TOLERANCIA);
    EXPECT_TRUE(pagina.imagens.empty());
}

TEST_F(PaginaDoRecibo, longSentence_pushesPlaceSignatureAndFrameDown) {
    Recibo r = recibo();
    r.devedor = std::string(40, 'A') + " " + std::string(40, 'B') + " " + std::string(40, 'C');
    const PaginaLida pagina = compor(r);

    const std::size_t linhas =
        np::documento::quebrar_linhas(np::documento::montar_frase_recibo(r)).size();
    ASSERT_GT(linhas, 4u);
    const Trecho* local = pagina.achar("Curitiba, 20/05/2026.");
    ASSERT_NE(local, nullptr);
    EXPECT_NEAR(local->y, 9.5 * CM + (linhas - 4) * 18.0, TOLERANCIA);
    EXPECT_GT(local->y, 6 * CM + (linhas - 1) * 18.0) << "below the sentence's last line";

    float base_moldura = 0;
    for (const auto& p : pagina.tracos.at(0).pontos)
        base_moldura = std::max(base_moldura, p.y);
    const Trecho* cpf = pagina.achar("CPF/CNPJ: 12.345.678/0001-95");
    ASSERT_NE(cpf, nullptr);
    EXPECT_LT(cpf->y, base_moldura) << "the signature block stays inside the frame";
}

} // namespace
