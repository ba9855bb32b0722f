// The receipt of a payment: its sentence for a whole and a partial payment,
// by the debtor, the guarantor or someone else, with and without late
// charges; the page read back, laid out in the note's fonts and frame; and the
// annotation for the back of the note.
#include "documento/recibo.h"
#include "documento/texto.h"
#include "support/leitor_pdf.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using np::documento::Recibo;
using np::teste::LeitorPdf;
using np::teste::PaginaLida;
using np::teste::Traco;
using np::teste::Trecho;

// Points per centimetre: 72 per inch over 2.54 cm per inch, about 28.35. The tolerance is a tenth
// of a millimetre, about 0.28 pt.
constexpr double CM = 72.0 / 2.54;
constexpr double TOLERANCIA = 0.01 * CM;

// gtest prints a failing parameter through a PrintTo found by argument-dependent lookup. Declared
// beside the case structs, this one prints any case that has a nome member by that name alone
// instead of its raw bytes.
template <class Caso>
requires requires(const Caso& c) {
    c.nome;
}
void PrintTo(const Caso& caso, std::ostream* saida) {
    *saida << caso.nome;
}

// The whole note paid at once by its debtor.
Recibo recibo() {
    // Amounts are in cents: 150000 is the R$ 1.500,00 the sentence prints, while the note's value
    // is kept as the text the form holds.
    Recibo r;
    r.devedor = "João da Silva";
    r.cpf_devedor = "529.982.247-25";
    // Payer and debtor are the same person, so the sentence names one person with one CPF/CNPJ.
    r.pagador = r.devedor;
    r.cpf_pagador = r.cpf_devedor;
    r.valor_nota = "1.500,00";
    // valor_pago is this payment, total_pago all paid so far and restante what is left, each in
    // cents.
    r.valor_pago = 150000;
    r.total_pago = 150000;
    r.restante = 0;
    r.numero = "017";
    r.vencimento = "10/06/2026";
    r.local = "Curitiba";
    r.data_pagamento = {2026, 5, 20};
    r.credor = "Loja Modelo";
    r.cpf_credor = "12.345.678/0001-95";
    // A single payment of the whole amount, so the page shows no list of payments.
    r.pagamentos = {{r.data_pagamento, 150000, 0, 0, r.pagador}};
    return r;
}

// 400,01 of the 1.500,00, the first payment.
void parcial(Recibo& r) {
    // 40001 + 109999 = 150000, so paid and remaining add up to the note's value; the payment list
    // is replaced to match.
    r.valor_pago = 40001;
    r.total_pago = 40001;
    r.restante = 109999;
    r.pagamentos = {{r.data_pagamento, 40001, 0, 0, r.pagador}};
}

struct CasoFrase {
    const char* nome;
    // A plain function pointer, so each case's adjustment must be a capture-free lambda or a
    // function such as parcial.
    void (*ajustar)(Recibo&);
    std::string frase;
};

class FraseDoRecibo : public testing::TestWithParam<CasoFrase> {};

TEST_P(FraseDoRecibo, saysWhoPaidHowMuchAndForWhichNote) {
    Recibo r = recibo();
    GetParam().ajustar(r);
    // Each case starts from the full payment by the debtor and applies only its own changes.
    EXPECT_EQ(np::documento::montar_frase_recibo(r), GetParam().frase);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FraseDoRecibo,
    testing::Values(
        CasoFrase{"quitacao", [](Recibo&) {},
                  "Recebi de João da Silva, CPF/CNPJ 529.982.247-25, a importância de R$ "
                  "1.500,00 (mil e quinhentos reais), referente à quitação da Nota Promissória "
                  "nº 017, com vencimento em 10/06/2026, no valor de R$ 1.500,00 (mil e "
                  "quinhentos reais)."},
        CasoFrase{"parcial", parcial,
                  "Recebi de João da Silva, CPF/CNPJ 529.982.247-25, a importância de R$ 400,01 "
                  "(quatrocentos reais e um centavo), referente ao pagamento parcial da Nota "
                  "Promissória nº 017, com vencimento em 10/06/2026, no valor de R$ 1.500,00 "
                  "(mil e quinhentos reais). Com este pagamento, a nota tem R$ 400,01 "
                  "(quatrocentos reais e um centavo) pagos e resta a pagar R$ 1.099,99 (mil e "
                  "noventa e nove reais e noventa e nove centavos)."},
        CasoFrase{"quitacaoEmDoisPagamentos",
                  [](Recibo& r) {
                      // This payment of 109999 follows an earlier one of 40001. total_pago stays
                      // 150000 and restante 0 from recibo(), so the sentence reports a discharge
                      // and the two listed payments.
                      r.valor_pago = 109999;
                      r.pagamentos = {{{2026, 5, 1}, 40001, 0, 0, r.pagador},
                                      {r.data_pagamento, 109999, 0, 0, r.pagador}};
                  },
                  "Recebi de João da Silva, CPF/CNPJ 529.982.247-25, a importância de R$ "
                  "1.099,99 (mil e noventa e nove reais e noventa e nove centavos), referente à "
                  "quitação da Nota Promissória nº 017, com vencimento em 10/06/2026, no valor "
                  "de R$ 1.500,00 (mil e quinhentos reais). Com este pagamento, a nota está "
                  "paga: R$ 1.500,00 (mil e quinhentos reais) em 2 pagamentos."},
        CasoFrase{"semCpfNemVencimento",
                  [](Recibo& r) {
                      // An empty CPF/CNPJ drops that clause after the payer's name, and an empty
                      // due date drops the "com vencimento" clause.
                      r.cpf_pagador.clear();
                      r.vencimento.clear();
                  },
                  "Recebi de João da Silva, a importância de R$ 1.500,00 (mil e quinhentos "
                  "reais), referente à quitação da Nota Promissória nº 017, no valor de R$ "
                  "1.500,00 (mil e quinhentos reais)."},
        CasoFrase{"valorQueNaoEValor",
                  [](Recibo& r) {
                      // A note value that is not an amount is printed after "R$" as written, with
                      // no words in parentheses, and the sentence ends there.
                      r.valor_nota = "mil e quinhentos";
                      r.restante.reset();
                  },
                  "Recebi de João da Silva, CPF/CNPJ 529.982.247-25, a importância de R$ "
                  "1.500,00 (mil e quinhentos reais), referente à quitação da Nota Promissória "
                  "nº 017, com vencimento em 10/06/2026, no valor de R$ mil e quinhentos."},
        CasoFrase{"peloAvalista",
                  [](Recibo& r) {
                      // A partial payment by the guarantor: the payer and the guarantor's CPF/CNPJ
                      // come first, then "avalista de" the debtor with the debtor's number.
                      parcial(r);
                      r.quem = np::documento::QuemPagou::Avalista;
                      r.pagador = "Maria Garante";
                      r.cpf_pagador = "111.444.777-35";
                  },
                  "Recebi de Maria Garante, CPF/CNPJ 111.444.777-35, avalista de João da Silva, "
                  "CPF/CNPJ 529.982.247-25, a importância de R$ 400,01 (quatrocentos reais e um "
                  "centavo), referente ao pagamento parcial da Nota Promissória nº 017, com "
                  "vencimento em 10/06/2026, no valor de R$ 1.500,00 (mil e quinhentos reais). "
                  "Com este pagamento, a nota tem R$ 400,01 (quatrocentos reais e um centavo) "
                  "pagos e resta a pagar R$ 1.099,99 (mil e noventa e nove reais e noventa e nove "
                  "centavos)."},
        CasoFrase{"porOutroComMultaEJuros",
                  [](Recibo& r) {
                      // Someone else pays with no CPF/CNPJ, so only the name appears before "por
                      // conta de" the debtor. The charges make the amount 150000 + 3000 + 1550 =
                      // 154550 cents, R$ 1.545,50, split into principal, fine and interest.
                      r.quem = np::documento::QuemPagou::Outro;
                      r.pagador = "Pedro Souza";
                      r.cpf_pagador = "";
                      r.multa = 3000;
                      r.juros = 1550;
                  },
                  "Recebi de Pedro Souza, por conta de João da Silva, CPF/CNPJ 529.982.247-25, a "
                  "importância de R$ 1.545,50 (mil quinhentos e quarenta e cinco reais e "
                  "cinquenta centavos), sendo R$ 1.500,00 de principal, R$ 30,00 de multa e R$ "
                  "15,50 de juros, referente à quitação da Nota Promissória nº 017, com "
                  "vencimento em 10/06/2026, no valor de R$ 1.500,00 (mil e quinhentos reais)."},
        CasoFrase{"soJuros",
                  [](Recibo& r) { r.juros = 990; },
                  "Recebi de João da Silva, CPF/CNPJ 529.982.247-25, a importância de R$ "
                  "1.509,90 (mil quinhentos e nove reais e noventa centavos), sendo R$ 1.500,00 "
                  "de principal e R$ 9,90 de juros, referente à quitação da Nota Promissória nº "
                  "017, com vencimento em 10/06/2026, no valor de R$ 1.500,00 (mil e quinhentos "
                  "reais)."}),
    [](const auto& info) { return std::string(info.param.nome); });

// gtest builds a new fixture for each test, so each test has its own folder and reader.
class PaginaDoRecibo : public testing::Test {
  protected:
    np::teste::PastaTemporaria pasta;
    LeitorPdf leitor;

    // Writes the receipt as recibo.pdf in the folder, overwriting any earlier one, and reads it
    // back. Every check below is on what landed on the page.
    PaginaLida compor(const Recibo& r) {
        const fs::path destino = pasta / "recibo.pdf";
        np::documento::construir_recibo(destino.string(), r);
        return leitor.ler(destino);
    }
};

struct Lugar {
    std::string texto;
    // The base font name as the reader reports it, such as Helvetica-Bold.
    const char* fonte;
    float tamanho;
    double x_cm; // left end; the centre for the signature's caption
    double y_cm; // baseline, from the top
};

// The row of figures whose label is `rotulo`: its amount, on its line at the
// right; empty when there is no such row.
std::string valor_da_linha(const PaginaLida& pagina, const std::string& rotulo) {
    // The amount is the first other piece, in the reader's order, whose baseline is within half a
    // point of the label's and which starts to the right of the label's end.
    const Trecho* r = pagina.achar(rotulo);
    if (!r)
        return {};
    for (const Trecho& t : pagina.trechos)
        if (&t != r && std::abs(t.y - r->y) < 0.5 && t.x > r->fim)
            return t.texto;
    return {};
}

// The Helvetica 12 lines 18 pt apart from the one at `y`, joined.
std::string bloco_em(const PaginaLida& pagina, float y) {
    // y advances 18 pt only when a piece at the current height is found, so the lines must come in
    // page order among the pieces. Each wrapped line ends in a blank, so the joined text is the
    // sentence plus one trailing blank.
    std::string texto;
    for (const Trecho& t : pagina.trechos)
        if (t.fonte == "Helvetica" && t.tamanho == 12 && std::abs(t.y - y) < TOLERANCIA) {
            texto += t.texto;
            y += 18;
        }
    return texto;
}

// Everything inside the frame, no text past its right margin.
void dentro_da_moldura(const PaginaLida& pagina) {
    // The first trace is taken as the frame; its smallest and largest y, measured from the top,
    // must enclose every piece of text.
    ASSERT_FALSE(pagina.tracos.empty());
    float topo = 1e9, base = 0;
    for (const auto& p : pagina.tracos.at(0).pontos) {
        topo = std::min(topo, p.y);
        base = std::max(base, p.y);
    }
    // 28.7 cm leaves 1 cm under the frame on the 29.7 cm page.
    EXPECT_LT(base, 28.7 * CM + TOLERANCIA) << "one page, its margin kept";
    for (const Trecho& t : pagina.trechos) {
        // Text stays between 2 cm and 19 cm, 2 cm in from each side of the 21 cm page.
        EXPECT_GE(t.x, 2 * CM - TOLERANCIA) << t.texto;
        EXPECT_LE(t.fim, 19 * CM + TOLERANCIA) << t.texto;
        EXPECT_GT(t.y, topo) << t.texto;
        EXPECT_LT(t.y, base) << t.texto;
    }
}

TEST_F(PaginaDoRecibo, laidOutAsTheNote_inItsFonts) {
    const PaginaLida pagina = compor(recibo());
    // A4 is 21 × 29.7 cm; the page must match within half a point.
    EXPECT_NEAR(pagina.limites.x1 - pagina.limites.x0, 21 * CM, 0.5);
    EXPECT_NEAR(pagina.limites.y1 - pagina.limites.y0, 29.7 * CM, 0.5);

    for (const Lugar& lugar : {
             Lugar{"RECIBO DE QUITAÇÃO", "Helvetica-Bold", 14, 4, 3.5},
             Lugar{"VALOR RECEBIDO: R$ 1.500,00", "Helvetica-Bold", 12, 4, 4.5},
             Lugar{"Recebi de João da Silva, CPF/CNPJ 529.982.247-25, a importância ", "Helvetica",
                   12, 2, 6},
         }) {
        // Each piece must be found whole, in its font and size, at its place within a tenth of a
        // millimetre.
        const Trecho* t = pagina.achar(lugar.texto);
        ASSERT_NE(t, nullptr) << lugar.texto;
        EXPECT_EQ(t->fonte, lugar.fonte) << lugar.texto;
        EXPECT_NEAR(t->tamanho, lugar.tamanho, 0.01) << lugar.texto;
        EXPECT_NEAR(t->x, lugar.x_cm * CM, TOLERANCIA) << lugar.texto;
        EXPECT_NEAR(t->y, lugar.y_cm * CM, TOLERANCIA) << lugar.texto;
    }
    // The whole sentence, line after line 18 pt apart, then the original note
    // handed back.
    EXPECT_EQ(bloco_em(pagina, 6 * CM), np::documento::montar_frase_recibo(recibo()) + " ");
    // With recibo()'s settings the discharge adds exactly one sentence, the return of the original
    // note.
    const auto ressalvas = np::documento::ressalvas_recibo(recibo());
    ASSERT_EQ(ressalvas.size(), 1u);
    EXPECT_EQ(ressalvas[0], "A via original desta nota é devolvida a João da Silva.");

    // The figures, the amounts ending at the right margin.
    EXPECT_EQ(valor_da_linha(pagina, "Valor da nota"), "R$ 1.500,00");
    EXPECT_EQ(valor_da_linha(pagina, "Principal pago nesta data"), "R$ 1.500,00");
    EXPECT_EQ(valor_da_linha(pagina, "Total recebido nesta data"), "R$ 1.500,00");
    EXPECT_EQ(valor_da_linha(pagina, "Saldo"), "R$ 0,00");
    // A fine or interest row appears only with charges, and this receipt has none.
    EXPECT_EQ(pagina.achar("Multa"), nullptr) << "no charges, no row";
    EXPECT_EQ(pagina.achar("Pagamentos desta nota"), nullptr) << "one payment: no list";
    // The amounts are right-aligned: the balance's figure ends at the 19 cm margin.
    EXPECT_NEAR(pagina.achar("R$ 0,00")->fim, 19 * CM, TOLERANCIA);

    // The place and date, then the creditor's signature line and block under
    // it, as on the note.
    const Trecho* local = pagina.achar("Curitiba, 20/05/2026.");
    ASSERT_NE(local, nullptr);
    EXPECT_NEAR(local->x, 2 * CM, TOLERANCIA);
    // There are exactly two traces: the four-point frame first, then the signature line, whose
    // first point gives the signature's height and left end.
    ASSERT_EQ(pagina.tracos.size(), 2u);
    EXPECT_EQ(pagina.tracos[0].pontos.size(), 4u);
    const float assinatura = pagina.tracos[1].pontos[0].y;
    EXPECT_NEAR(pagina.tracos[1].pontos[0].x, 11 * CM, TOLERANCIA);
    // The signature line sits 1.2 cm under the baseline of the place and date.
    EXPECT_NEAR(assinatura, local->y + 1.2 * CM, TOLERANCIA);
    const Trecho* legenda = pagina.achar("Assinatura do Credor");
    ASSERT_NE(legenda, nullptr);
    // The caption is centred at 14.75 cm, taken as the midpoint of its two ends.
    EXPECT_NEAR((legenda->x + legenda->fim) / 2, 14.75 * CM, TOLERANCIA);
    // Here y_cm is the distance under the signature line, not from the top of the page. The
    // creditor's name and number are in 9 pt at 11 cm, 0.9 and 1.3 cm below the line.
    for (const Lugar& lugar : {Lugar{"Nome: Loja Modelo", "Helvetica", 9, 11, 0.9},
                               Lugar{"CPF/CNPJ: 12.345.678/0001-95", "Helvetica", 9, 11, 1.3}}) {
        const Trecho* t = pagina.achar(lugar.texto);
        ASSERT_NE(t, nullptr) << lugar.texto;
        EXPECT_NEAR(t->tamanho, lugar.tamanho, 0.01) << lugar.texto;
        EXPECT_NEAR(t->x, lugar.x_cm * CM, TOLERANCIA) << lugar.texto;
        EXPECT_NEAR(t->y, assinatura + lugar.y_cm * CM, TOLERANCIA) << lugar.texto;
    }
    dentro_da_moldura(pagina);
    EXPECT_TRUE(pagina.imagens.empty());
}

TEST_F(PaginaDoRecibo, longNames_wrapInsideTheirColumns_andPushWhatIsUnderThemDown) {
    Recibo r = recibo();
    // Three 40-letter words and long creditor and place names force wrapping both in the sentence
    // and in the text under it.
    r.pagador = std::string(40, 'A') + " " + std::string(40, 'B') + " " + std::string(40, 'C');
    r.credor = "Comércio de Utilidades Domésticas e Materiais de Construção " + std::string(60, 'D');
    r.local = "Município de " + std::string(150, 'L');
    r.valor_pago = 40000;
    // Two payments are listed, so the "Pagamentos desta nota" list must appear.
    r.pagamentos = {{{2026, 5, 1}, 110000, 700, 350, r.pagador},
                    {r.data_pagamento, 40000, 0, 0, r.pagador}};
    const PaginaLida pagina = compor(r);

    const std::size_t linhas =
        np::documento::quebrar_linhas(np::documento::montar_frase_recibo(r)).size();
    // More than four lines makes sure the long names really lengthen the sentence, so the check on
    // the place below tests a push downwards.
    ASSERT_GT(linhas, 4u);
    EXPECT_EQ(bloco_em(pagina, 6 * CM), np::documento::montar_frase_recibo(r) + " ");
    // The place is found by how it starts, since its wrapped text is not one piece.
    const Trecho* local = nullptr;
    for (const Trecho& t : pagina.trechos)
        if (t.texto.starts_with("Município"))
            local = &t;
    ASSERT_NE(local, nullptr);
    // The place's baseline must lie below the sentence's last line: 6 cm plus 18 pt for each
    // further line.
    EXPECT_GT(local->y, 6 * CM + (linhas - 1) * 18.0) << "below the sentence's last line";
    EXPECT_NE(pagina.achar("Pagamentos desta nota"), nullptr);
    dentro_da_moldura(pagina);
}

TEST_F(PaginaDoRecibo, tooManyPaymentsForOnePage_isRefusedAndWritesNothing) {
    Recibo r = recibo();
    // 80 payments of 1875 cents make the full 150000, but a list of 80 has no room on one page.
    // Composition throws and leaves no file behind.
    r.pagamentos.assign(80, {r.data_pagamento, 1875, 0, 0, r.pagador});
    const fs::path destino = pasta / "recibo.pdf";
    EXPECT_THROW(np::documento::construir_recibo(destino.string(), r),
                 np::documento::ErroComposicao);
    EXPECT_FALSE(fs::exists(destino));
}

// ---- What a discharge says of the original note ------------------------------------

struct CasoQuitacao {
    const char* nome;
    bool via_devolvida;
    bool ressalva_juros;
    std::vector<std::string> ressalvas; // after the sentence, in order
};

// A value-parameterised fixture on top of PaginaDoRecibo, so each case has the folder, the reader
// and compor.
class QuitacaoDoRecibo : public PaginaDoRecibo, public testing::WithParamInterface<CasoQuitacao> {};

// Read back from the page: every sentence after the receipt's own, and none
// on a partial payment's receipt, which discharges nothing.
TEST_P(QuitacaoDoRecibo, saysWhatBecameOfTheOriginalAndOfTheInterest) {
    Recibo r = recibo();
    r.via_devolvida = GetParam().via_devolvida;
    r.ressalva_juros = GetParam().ressalva_juros;
    // Only the two switches change; the rest is the full payment by the debtor.
    const PaginaLida pagina = compor(r);
    // The Helvetica 12 lines 18 pt apart from `y`, each sentence's; the next
    // one 27 pt under its last line.
    const auto bloco = [&](float& y) {
        // Finds a 12 pt Helvetica piece at a height anywhere among the pieces, so unlike bloco_em
        // the lines need not come in order.
        const auto linha_em = [&](float altura) -> const Trecho* {
            for (const Trecho& t : pagina.trechos)
                if (t.fonte == "Helvetica" && t.tamanho == 12 &&
                    std::abs(t.y - altura) < TOLERANCIA)
                    return &t;
            return nullptr;
        };
        std::string texto;
        for (const Trecho* t = linha_em(y); t; t = linha_em(y)) {
            texto += t->texto;
            y += 18;
        }
        // The loop leaves y 18 pt past the last line; 9 more puts it 27 pt under that line, where
        // the next sentence's first line must be.
        y += 27 - 18;
        return texto;
    };
    float y = 6 * CM;
    EXPECT_EQ(bloco(y), np::documento::montar_frase_recibo(r) + " ");
    std::vector<std::string> lidas;
    // Further sentences are read until a block comes back empty; each loses the blank its last
    // line ends with.
    for (std::string lida = bloco(y); !lida.empty(); lida = bloco(y))
        lidas.push_back(lida.substr(0, lida.size() - 1));
    EXPECT_EQ(lidas, GetParam().ressalvas);

    // A partial payment discharges nothing, so its receipt carries none of these sentences.
    parcial(r);
    EXPECT_TRUE(np::documento::ressalvas_recibo(r).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, QuitacaoDoRecibo,
    testing::Values(
        CasoQuitacao{"viaDevolvida",
                     true,
                     false,
                     {"A via original desta nota é devolvida a João da Silva."}},
        CasoQuitacao{"viaNaoDevolvida",
                     false,
                     false,
                     {"A via original não foi devolvida; o credor a declara sem efeito."}},
        CasoQuitacao{"comReservaDeJuros",
                     true,
                     true,
                     {"A via original desta nota é devolvida a João da Silva.",
                      "Esta quitação é dada com reserva dos juros e da correção monetária, que "
                      "continuam devidos."}}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- The back of the note ----------------------------------------------------------

np::documento::Anotacao anotacao() {
    // 40000 cents paid, R$ 400,00, leaving 110000, R$ 1.100,00. ordem is left for each test to
    // set.
    np::documento::Anotacao a;
    a.valor = 40000;
    a.data = {2026, 5, 5};
    a.saldo = 110000;
    a.pagador = "João da Silva";
    a.local = "Curitiba";
    a.credor = "Loja Modelo";
    return a;
}

struct CasoFraseAnotacao {
    const char* nome;
    void (*ajustar)(np::documento::Anotacao&);
    std::string frase;
};

class FraseDaAnotacao : public testing::TestWithParam<CasoFraseAnotacao> {};

TEST_P(FraseDaAnotacao, saysWhoPaidHowMuchWhereAndWhatRemains_inWordsAndFigures) {
    np::documento::Anotacao a = anotacao();
    GetParam().ajustar(a);
    EXPECT_EQ(np::documento::frase_anotacao(a), GetParam().frase);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FraseDaAnotacao,
    testing::Values(
        CasoFraseAnotacao{"peloDevedor", [](np::documento::Anotacao&) {},
                          "Recebi de João da Silva, por conta desta nota, R$ 400,00 "
                          "(quatrocentos reais) em Curitiba, 05/05/2026. Saldo: R$ 1.100,00 (mil "
                          "e cem reais)."},
        CasoFraseAnotacao{"peloAvalista",
                          [](np::documento::Anotacao& a) {
                              // The guarantor's CPF/CNPJ is set yet not printed: the sentence says
                              // only "avalista".
                              a.quem = np::documento::QuemPagou::Avalista;
                              a.pagador = "Maria Garante";
                              a.cpf_pagador = "111.444.777-35";
                          },
                          "Recebi de Maria Garante, avalista, por conta desta nota, R$ 400,00 "
                          "(quatrocentos reais) em Curitiba, 05/05/2026. Saldo: R$ 1.100,00 (mil "
                          "e cem reais)."},
        CasoFraseAnotacao{"porOutro",
                          [](np::documento::Anotacao& a) {
                              a.quem = np::documento::QuemPagou::Outro;
                              a.pagador = "Pedro Souza";
                              // The number is printed as given, not checked as a CPF or CNPJ.
                              a.cpf_pagador = "X-123";
                              a.local = "São José dos Pinhais";
                          },
                          "Recebi de Pedro Souza, CPF/CNPJ X-123, por conta desta nota, R$ 400,00 "
                          "(quatrocentos reais) em São José dos Pinhais, 05/05/2026. Saldo: R$ "
                          "1.100,00 (mil e cem reais)."}),
    [](const auto& info) { return std::string(info.param.nome); });

// What one annotation puts on its page, read back: the sentence's lines, the
// signature line and the creditor's name under it, each with its extent down
// the page.
struct AnotacaoLida {
    std::string frase;
    // Starts high so the first piece lowers it; each piece counts as reaching its baseline minus
    // its font size.
    float topo = 1e9; // the highest point of its text (a glyph rises up to its size)
    float base = 0;   // the lowest baseline
    // Stays -1 when the page does not have exactly one trace. Then no baseline lies above it, so
    // all text goes to sob_a_linha and frase stays empty.
    float assinatura = -1;
    std::string sob_a_linha;
};

AnotacaoLida ler_anotacao(const PaginaLida& pagina) {
    AnotacaoLida a;
    // Only a page with a single trace, the signature line, gives the line's height.
    if (pagina.tracos.size() == 1)
        a.assinatura = pagina.tracos[0].pontos[0].y;
    for (const Trecho& t : pagina.trechos) {
        a.topo = std::min(a.topo, t.y - t.tamanho);
        a.base = std::max(a.base, t.y);
        // y grows down the page, so pieces above the line form the sentence and those below it the
        // name.
        if (t.y < a.assinatura)
            a.frase += t.texto;
        else
            a.sob_a_linha += t.texto;
    }
    return a;
}

struct CasoVerso {
    const char* nome;
    bool metade_de_baixo;
};

class VersoDaNota : public PaginaDoRecibo, public testing::WithParamInterface<CasoVerso> {};

// Behind the note's own half sheet, each partial payment in its slot under
// the one before, none overlapping another, the last slot still inside the
// half; one more has no room and writes nothing.
TEST_P(VersoDaNota, eachAnnotationInItsOwnSlotBehindTheNotesHalf) {
    // Half of the 29.7 cm page, in points.
    const double metade = 29.7 / 2 * CM;
    const double topo_da_metade = GetParam().metade_de_baixo ? metade : 0;
    np::documento::Anotacao a = anotacao();
    a.metade_de_baixo = GetParam().metade_de_baixo;
    const fs::path destino = pasta / "verso.pdf";
    // The first annotation must start below the top of its half.
    float fim_da_anterior = static_cast<float>(topo_da_metade);
    // Each order writes to the same file, overwriting the last, so each page read holds one
    // annotation.
    for (int ordem = 1; ordem <= np::documento::ANOTACOES_NO_VERSO; ++ordem) {
        a.ordem = ordem;
        np::documento::construir_anotacao(destino.string(), a);
        const PaginaLida pagina = leitor.ler(destino);
        const AnotacaoLida lida = ler_anotacao(pagina);
        ASSERT_EQ(pagina.tracos.size(), 1u) << "the signature line, no frame";
        // The sentence is read whole above the signature line, ending in the blank each wrapped
        // line carries.
        EXPECT_EQ(lida.frase, np::documento::frase_anotacao(a) + " ") << ordem;
        EXPECT_EQ(lida.sob_a_linha, "Loja Modelo") << "the creditor's name under the line";
        // The annotation's highest glyph must clear the previous annotation's lowest baseline.
        EXPECT_GT(lida.topo, fim_da_anterior) << ordem << ": clear of the one before";
        // Its lowest baseline must also stay 0.3 cm inside the end of the half.
        EXPECT_LT(lida.base, topo_da_metade + metade - 0.3 * CM) << ordem << ": inside the half";
        fim_da_anterior = lida.base;
    }

    // One order past the last slot throws and leaves no file.
    a.ordem = np::documento::ANOTACOES_NO_VERSO + 1;
    EXPECT_THROW(np::documento::construir_anotacao((pasta / "sexta.pdf").string(), a),
                 np::documento::ErroComposicao);
    EXPECT_FALSE(fs::exists(pasta / "sexta.pdf"));
}

INSTANTIATE_TEST_SUITE_P(Casos, VersoDaNota,
                         testing::Values(CasoVerso{"metadeDeCima", false},
                                         CasoVerso{"metadeDeBaixo", true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Long names shrink the sentence to stay in its slot; past that, nothing is
// written rather than printed over the next slot.
TEST_F(PaginaDoRecibo, annotation_longNamesStayInTheirSlotOrAreRefused) {
    // A long payer and place, and amounts with more digits (R$ 1.234.567,89 and R$ 9.876.543,21),
    // lengthen the sentence.
    np::documento::Anotacao a = anotacao();
    a.quem = np::documento::QuemPagou::Outro;
    a.pagador = "Comércio de Utilidades Domésticas e Materiais de Construção Irmãos Albuquerque";
    a.local = "São José dos Pinhais, na loja da Avenida Rui Barbosa, 1234";
    a.valor = 123456789;
    a.saldo = 987654321;
    a.ordem = 2;
    const fs::path destino = pasta / "verso.pdf";
    np::documento::construir_anotacao(destino.string(), a);
    const PaginaLida pagina = leitor.ler(destino);
    const AnotacaoLida lida = ler_anotacao(pagina);
    EXPECT_EQ(lida.frase, np::documento::frase_anotacao(a) + " ");
    // The second slot must lie between 1 cm plus one 3.3 cm slot and 1 cm plus two slots.
    EXPECT_GT(lida.topo, 1 * CM + 3.3 * CM) << "below the first slot";
    EXPECT_LT(lida.base, 1 * CM + 2 * 3.3 * CM) << "above the third";

    a.pagador.clear();
    // 60 repeats of the 12-character "Albuquerque " make a 720-character name, too long to shrink
    // into the slot, so nothing is written.
    for (int i = 0; i < 60; ++i)
        a.pagador += "Albuquerque ";
    EXPECT_THROW(np::documento::construir_anotacao((pasta / "longa.pdf").string(), a),
                 np::documento::ErroComposicao);
    EXPECT_FALSE(fs::exists(pasta / "longa.pdf"));
}

} // namespace
