// The note's layout, decided before any PDF exists: for real Brazilian values
// nothing stands over anything, everything stays inside the frame and the frame
// inside its half of the sheet; values that always fitted keep their places;
// a note that can't fit is refused naming the value to shorten.
#include "documento/disposicao.h"
#include "documento/documento_pdf.h"
#include "documento/texto.h"
#include "regras/campos.h"
#include "support/notas_longas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace {

using np::Nota;
using np::documento::DisposicaoNota;
using np::documento::dispor_nota;
using np::documento::ErroNaoCabe;
using np::documento::ParametrosDisposicao;
using np::documento::Retangulo;
using np::documento::TextoPosto;

// Tests dispor_nota, which turns a Nota and ParametrosDisposicao (sheet offset, logo size, copy
// paper) into a DisposicaoNota holding the frame, placed texts, optional logo and QR rectangles,
// signature strokes and stamp, or which throws ErroNaoCabe. esperar_invariantes checks the
// geometric promises on every combination for each long case. The remaining tests pin exact places
// of the short note, in centimetres turned into points by CM (72 points per inch over 2.54 cm) and
// measured down from the top as H minus a distance. y grows upward, so a smaller y is lower on the
// page.
constexpr double CM = 72.0 / 2.54;
// The A4 sheet height in points, so H - k * CM is k centimetres below the top edge.
constexpr double H = 841.89;

using np::teste::casos_longos;
using np::teste::CasoLongo;
using np::teste::EMPRESA;
using np::teste::EMPRESA_MAIUSCULAS;
using np::teste::EXTENSO_GRANDE;
using np::teste::LOCAL_LONGO;

// The short note's values (number 017, due date 10/05/2026, amount 1.500,00, city Curitiba) are
// what the fixed positions below are written for.
Nota curta() {
    return np::teste::nota_curta();
}

// A Pix code as long as a real one: the layout only asks whether there is one.
const std::string PIX =
    "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR5913"
    "Fulano de Tal6008BRASILIA62070503***63041D3D";

// The note is taken by value, so the caller's note keeps an empty pix and the same case can be
// laid out with and without the code.
Nota com_pix(Nota nota) {
    nota.pix = PIX;
    return nota;
}

// The promises of the page, on its placed elements.
void esperar_invariantes(const DisposicaoNota& d, double deslocamento) {
    // The tests pass offset 0 and MEIA_FOLHA, one for each half of the sheet. The frame must stay
    // wholly inside that half.
    const Retangulo metade = np::documento::meia_folha(deslocamento);
    EXPECT_TRUE(metade.contem(d.moldura))
        << "moldura de " << d.moldura.y0 << " a " << d.moldura.y1 << " fora da meia folha";
    const std::vector<TextoPosto> textos = d.textos();
    // Each pair of texts is compared once (j starts past i), so two texts overlapping each other
    // fail a single time. A long note makes this quadratic in its text count.
    for (std::size_t i = 0; i < textos.size(); ++i) {
        const Retangulo a = textos[i].caixa();
        EXPECT_TRUE(d.moldura.contem(a)) << "fora da moldura: \"" << textos[i].texto << "\"";
        if (d.logo) {
            EXPECT_FALSE(a.cruza(*d.logo)) << "sobre o logo: \"" << textos[i].texto << "\"";
        }
        if (d.qr) {
            EXPECT_FALSE(a.cruza(*d.qr)) << "sobre o QR Code: \"" << textos[i].texto << "\"";
        }
        for (std::size_t j = i + 1; j < textos.size(); ++j)
            EXPECT_FALSE(a.cruza(textos[j].caixa()))
                << "\"" << textos[i].texto << "\" sobre \"" << textos[j].texto << "\"";
    }
    if (d.logo) {
        EXPECT_TRUE(d.moldura.contem(*d.logo));
    }
    if (d.qr) {
        EXPECT_TRUE(d.moldura.contem(*d.qr));
        // The code must be at least 3 cm wide and square within 1e-6 points.
        EXPECT_GE(d.qr->largura(), 3 * CM);
        EXPECT_NEAR(d.qr->largura(), d.qr->altura(), 1e-6);
        if (d.logo) {
            EXPECT_FALSE(d.qr->cruza(*d.logo));
        }
        // The signature lines stay clear of it too.
        for (const auto& elemento : d.elementos)
            if (const auto* traco = std::get_if<np::documento::TracoPosto>(&elemento)) {
                // Each stroke is widened by one point above and below, so a horizontal line with
                // no height still has a band to test against the code's box.
                EXPECT_FALSE((Retangulo{traco->x0, traco->y0 - 1, traco->x1, traco->y1 + 1})
                                 .cruza(*d.qr))
                    << "traço sobre o QR Code";
            }
    }
}

class NotaLonga : public ::testing::TestWithParam<CasoLongo> {};

// The logo shapes are none (an empty QSize), 4:1, 2:1 and square. Each is tried in both halves of
// the sheet, and SCOPED_TRACE names the combination in any failure.
TEST_P(NotaLonga, nothingOverAnythingAllInsideTheFrameInsideItsHalf_withAndWithoutLogo) {
    for (double deslocamento : {0.0, np::documento::MEIA_FOLHA}) {
        for (QSize logo : {QSize(), QSize(400, 100), QSize(200, 100), QSize(100, 100)}) {
            SCOPED_TRACE(testing::Message() << "deslocamento " << deslocamento << ", logo "
                                            << logo.width() << "x" << logo.height());
            // Fresh parameters each time, so no setting carries over from the previous
            // combination.
            ParametrosDisposicao parametros;
            parametros.deslocamento = deslocamento;
            parametros.logo = logo;
            esperar_invariantes(dispor_nota(GetParam().nota, parametros), deslocamento);
        }
    }
}

// The same promises with the Pix code beside the body: the body, the issue
// line and the signatures make room for it, in either half of the sheet.
TEST_P(NotaLonga, withPix_theCodeAndItsCaptionClearOfEverythingInsideTheFrame) {
    for (double deslocamento : {0.0, np::documento::MEIA_FOLHA}) {
        for (QSize logo : {QSize(), QSize(400, 100), QSize(100, 100)}) {
            SCOPED_TRACE(testing::Message() << "deslocamento " << deslocamento << ", logo "
                                            << logo.width() << "x" << logo.height());
            ParametrosDisposicao parametros;
            parametros.deslocamento = deslocamento;
            parametros.logo = logo;
            const DisposicaoNota d = dispor_nota(com_pix(GetParam().nota), parametros);
            // ASSERT leaves the whole test body on failure, so a note that drops its code skips
            // the remaining combinations instead of dereferencing an empty qr.
            ASSERT_TRUE(d.qr);
            esperar_invariantes(d, deslocamento);
        }
    }
}

// Every value is on the page whole: joined without the blanks the lines break
// at, the page's text holds each.
TEST_P(NotaLonga, everyValuePrintedWhole) {
    // Blanks and tabs are removed from both the page and the value, because a value broken across
    // lines loses the blank it broke at. With them gone, a value split over two placed texts is
    // still found in the joined page.
    auto sem_brancos = [](std::string texto) {
        std::erase_if(texto, [](char c) { return c == ' ' || c == '\t'; });
        return texto;
    };
    // The body wraps narrower beside a Pix code: still every value whole.
    for (const Nota& nota : {GetParam().nota, com_pix(GetParam().nota)}) {
        std::string pagina;
        for (const TextoPosto& t : dispor_nota(nota).textos())
            pagina += t.texto;
        const std::string junta = sem_brancos(pagina);
        // Each entry of CAMPOS_NOTA holds a pointer to a Nota member, read through .*, and its key
        // for the failure message. The texts are joined in textos() order.
        for (const auto& campo : np::CAMPOS_NOTA) {
            const std::string valor = sem_brancos(nota.*campo.membro);
            EXPECT_NE(junta.find(valor), std::string::npos)
                << campo.chave << " \"" << valor << "\"";
        }
    }
}

// A copy made from the register: its mark under the title and over the
// amount, no line to sign on, no Pix code, its last line inside the frame,
// and the word of a paid or cancelled note across the frame, inside it, in
// either half of the sheet, for every long note, with or without logo and
// Pix code; nothing printed over anything.
TEST_P(NotaLonga, copy_markNoSignatureNoCode_nothingOverAnything) {
    using np::documento::Carimbo;
    // A null word stands for an open note, which must get no stamp.
    struct Marca {
        Carimbo carimbo;
        const char* palavra;
    };
    const std::string sobre = "Cópia do registro, emitida em 18/12/2026 às 10:15; original "
                              "emitido em 15/04/2026";
    for (const Marca& marca : {Marca{Carimbo::Nenhum, nullptr}, Marca{Carimbo::Paga, "PAGA"},
                               Marca{Carimbo::Cancelada, "CANCELADA"}}) {
        for (const Nota& nota : {GetParam().nota, com_pix(GetParam().nota)}) {
            for (double deslocamento : {0.0, np::documento::MEIA_FOLHA}) {
                for (QSize logo : {QSize(), QSize(400, 100), QSize(100, 100)}) {
                    SCOPED_TRACE(testing::Message()
                                 << (marca.palavra ? marca.palavra : "em aberto") << ", pix "
                                 << !nota.pix.empty() << ", deslocamento " << deslocamento
                                 << ", logo " << logo.width() << "x" << logo.height());
                    ParametrosDisposicao parametros;
                    parametros.deslocamento = deslocamento;
                    parametros.logo = logo;
                    // The copy paper: set to true, with the stamp kind and the line saying when
                    // the copy and the original were issued.
                    parametros.papel = {true, marca.carimbo, sobre};
                    const DisposicaoNota copia = dispor_nota(nota, parametros);
                    esperar_invariantes(copia, deslocamento);
                    // A copy has no code and no signature stroke, whatever the note's pix holds.
                    EXPECT_FALSE(copia.qr) << "nothing is paid through a copy";
                    for (const auto& elemento : copia.elementos)
                        EXPECT_FALSE(std::holds_alternative<np::documento::TracoPosto>(elemento))
                            << "no line to sign on";

                    const std::vector<TextoPosto> textos = copia.textos();
                    const auto achar = [&](auto&& predicado) {
                        return std::find_if(textos.begin(), textos.end(), predicado);
                    };
                    const auto marca_copia = achar([](const TextoPosto& t) {
                        return t.texto == np::documento::MARCA_DE_COPIA;
                    });
                    ASSERT_NE(marca_copia, textos.end());
                    EXPECT_EQ(marca_copia->fonte, np::documento::Fonte::Negrito);
                    // 14 is the title's size. The loop below tells the mark from the title by size
                    // and address.
                    EXPECT_EQ(marca_copia->tamanho, 14) << "as large as the title";
                    for (const TextoPosto& t : textos) {
                        EXPECT_EQ(t.texto.find("Assinatura"), std::string::npos) << t.texto;
                        EXPECT_EQ(t.texto.find("única via"), std::string::npos) << t.texto;
                        EXPECT_EQ(t.texto.find("Pague com Pix"), std::string::npos) << t.texto;
                        // Every other 14-point text lies above the mark, which puts the mark under
                        // the title. The mark in turn lies above the "VALOR: R$" line.
                        if (t.tamanho == 14 && &t != &*marca_copia) {
                            EXPECT_LT(marca_copia->y, t.y) << t.texto;
                        }
                        if (t.texto.starts_with("VALOR: R$")) {
                            EXPECT_GT(marca_copia->y, t.y);
                        }
                    }
                    // No text is lower than the "Cópia do registro" line, so it is the page's last
                    // line. The issuer line must still be present.
                    const auto ultima = achar([](const TextoPosto& t) {
                        return t.texto.starts_with("Cópia do registro");
                    });
                    ASSERT_NE(ultima, textos.end());
                    for (const TextoPosto& t : textos)
                        EXPECT_GE(t.y, ultima->y) << "the copy's line is its last: " << t.texto;
                    EXPECT_NE(achar([&](const TextoPosto& t) {
                                  return t.texto.starts_with("Emitente:");
                              }),
                              textos.end());

                    // A stamp exists exactly when a word is expected. Open notes skip the stamp
                    // checks.
                    ASSERT_EQ(copia.carimbo.has_value(), marca.palavra != nullptr);
                    if (!copia.carimbo)
                        continue;
                    EXPECT_EQ(copia.carimbo->texto, marca.palavra);
                    EXPECT_GE(copia.carimbo->tamanho, 40) << "large";
                    EXPECT_GT(copia.carimbo->angulo, 0.3) << "diagonal";
                    // Each corner of the turned stamp is tested as a zero-size rectangle, so the
                    // whole diagonal word stays inside the frame.
                    for (const auto& [x, y] : copia.carimbo->cantos())
                        EXPECT_TRUE(copia.moldura.contem({x, y, x, y}))
                            << "canto (" << x << ", " << y << ") fora da moldura";
                }
            }
        }
    }
}

// Each instance is named after its case's nome, which must be a valid test name.
INSTANTIATE_TEST_SUITE_P(Reais, NotaLonga, ::testing::ValuesIn(casos_longos()),
                         [](const auto& info) { return std::string(info.param.nome); });

// The frame runs from 1.5 cm to 19.5 cm across and from 2 cm to 12 cm down. The body is 12 points
// and the note has 11 texts. The title baseline is 3.5 cm down, and text 1 is right-aligned to end
// at 19 cm. Text 6, "Curitiba. ", sits 54 points, three 18-point lines, below the body's first
// line at 6 cm. Text 7 is at 9.5 cm.
TEST(Disposicao, shortNote_keepsThePlacesThePageAlwaysHad) {
    const DisposicaoNota d = dispor_nota(curta());
    EXPECT_NEAR(d.moldura.x0, 1.5 * CM, 1e-6);
    EXPECT_NEAR(d.moldura.x1, 19.5 * CM, 1e-6);
    EXPECT_NEAR(d.moldura.y1, H - 2 * CM, 1e-6);
    EXPECT_NEAR(d.moldura.y0, H - 12 * CM, 1e-6);
    EXPECT_EQ(d.tamanho_corpo, 12);
    const auto textos = d.textos();
    ASSERT_EQ(textos.size(), 11u);
    EXPECT_EQ(textos[0].texto, "NOTA PROMISSÓRIA Nº 017");
    EXPECT_NEAR(textos[0].y, H - 3.5 * CM, 1e-6);
    EXPECT_NEAR(textos[1].x + textos[1].largura, 19 * CM, 1e-6);
    EXPECT_EQ(textos[3].texto, "Aos 10/05/2026, pagarei por esta única via de NOTA PROMISSÓRIA a ");
    EXPECT_EQ(textos[6].texto, "Curitiba. ");
    EXPECT_NEAR(textos[6].y, H - 6 * CM - 54, 1e-6);
    EXPECT_NEAR(textos[7].y, H - 9.5 * CM, 1e-6);
}

// A short note keeps its frame and its rows with the Pix code: the code takes
// the room right of the body, under the amount, with its caption under it.
TEST(Disposicao, shortNoteWithPix_codeRightOfTheBodyAndTheFrameWhereItWas) {
    // Without pix there is no QR box, and the frame bottom must match that layout exactly.
    const DisposicaoNota sem = dispor_nota(curta());
    EXPECT_FALSE(sem.qr);
    const DisposicaoNota d = dispor_nota(com_pix(curta()));
    ASSERT_TRUE(d.qr);
    EXPECT_NEAR(d.moldura.y0, sem.moldura.y0, 1e-6);
    // The code's right edge is at 19 cm, the same edge right-aligned text ends at, and it is 3.2
    // cm wide.
    EXPECT_NEAR(d.qr->x1, 19 * CM, 1e-6);
    EXPECT_NEAR(d.qr->largura(), 3.2 * CM, 1e-6);
    const auto textos = d.textos();
    const auto achar = [&](const std::string& texto) {
        return std::find_if(textos.begin(), textos.end(),
                            [&](const TextoPosto& t) { return t.texto == texto; });
    };
    const auto pague = achar("Pague com Pix");
    const auto valor = achar("R$ 1.500,00");
    ASSERT_NE(pague, textos.end());
    ASSERT_NE(valor, textos.end());
    // The caption lies below the code and centred on it. The "R$ 1.500,00" text lies below the
    // caption.
    EXPECT_LT(pague->y, d.qr->y0);
    EXPECT_LT(valor->y, pague->y);
    EXPECT_NEAR(pague->x + pague->largura / 2, (d.qr->x0 + d.qr->x1) / 2, 1e-6);
    // linha_de_bloco >= 0 marks body lines. Each must end at or before the code's left edge.
    for (const TextoPosto& t : textos)
        if (t.linha_de_bloco >= 0) {
            EXPECT_LE(t.x + t.largura, d.qr->x0) << t.texto;
        }
    // The issue line keeps its row.
    const auto emissao = achar("Emissão: Curitiba, 15/04/2026");
    ASSERT_NE(emissao, textos.end());
    EXPECT_NEAR(emissao->y, H - 9.5 * CM, 1e-6);
}

// A sentence of capitals fits 64 characters in no line: the line breaks at
// the frame's margin instead.
TEST(Disposicao, bodyLineOfCapitals_breaksAtTheMarginNotAt65Characters) {
    Nota nota = curta();
    nota.credor = EMPRESA_MAIUSCULAS;
    // The margin is 19 cm, with 1e-6 tolerance for rounding in measured widths.
    for (const TextoPosto& t : dispor_nota(nota).textos())
        EXPECT_LE(t.x + t.largura, 19 * CM + 1e-6) << t.texto;
}

TEST(Disposicao, longBody_pushesTheIssueLineSignatureAndFrameDown) {
    Nota nota = curta();
    nota.credor = EMPRESA;
    nota.extenso = EXTENSO_GRANDE;
    nota.local_pagamento = LOCAL_LONGO;
    const DisposicaoNota d = dispor_nota(nota);
    // H seeds the minimum, so any body line found lowers it.
    double ultima_do_corpo = H;
    const TextoPosto* emissao = nullptr;
    for (const TextoPosto& t : d.textos()) {
        if (t.linha_de_bloco >= 0)
            ultima_do_corpo = std::min(ultima_do_corpo, t.y);
        if (t.texto.starts_with("Emissão: "))
            emissao = &t;
    }
    ASSERT_NE(emissao, nullptr);
    EXPECT_LT(emissao->y, H - 9.5 * CM);
    // The issue line comes one 18-point line below the lowest body line, and the frame bottom goes
    // below 12 cm with it.
    EXPECT_NEAR(emissao->y, ultima_do_corpo - 18, 1e-6);
    EXPECT_LT(d.moldura.y0, H - 12 * CM);
}

// Texts 0 to 3 are checked in order, so the order of placed texts matters here. The split-off
// number sits at 4 cm across, one 18-point line under the title baseline, and the amount line
// drops by the same 18 points from 4.5 cm.
TEST(Disposicao, numberThatWouldReachTheDueDate_goesOnALineOfItsOwnUnderTheTitle) {
    Nota nota = curta();
    nota.numero = "2026/000123-ABCDEF";
    const auto textos = dispor_nota(nota).textos();
    EXPECT_EQ(textos[0].texto, "NOTA PROMISSÓRIA");
    EXPECT_EQ(textos[1].texto, "VENCIMENTO: 10/05/2026");
    EXPECT_EQ(textos[2].texto, "Nº 2026/000123-ABCDEF");
    EXPECT_NEAR(textos[2].x, 4 * CM, 1e-6);
    EXPECT_NEAR(textos[2].y, H - 3.5 * CM - 18, 1e-6);
    EXPECT_EQ(textos[3].texto, "VALOR: R$ 1.500,00");
    EXPECT_NEAR(textos[3].y, H - 4.5 * CM - 18, 1e-6);
}

TEST(Disposicao, payableAtSight_dueDateAndBodySayItAndNothingElseMoves) {
    Nota nota = curta();
    // An empty due date means payable at sight. The body's first line stays at 6 cm.
    nota.vencimento = "";
    const auto textos = dispor_nota(nota).textos();
    EXPECT_EQ(textos[1].texto, "VENCIMENTO: À VISTA");
    EXPECT_TRUE(textos[3].texto.starts_with("À vista, pagarei por esta única via de")) << textos[3].texto;
    EXPECT_NEAR(textos[3].y, H - 6 * CM, 1e-6);
}

TEST(Disposicao, creditorWithoutTaxpayerNumber_noDanglingWords) {
    Nota nota = curta();
    nota.cpf_credor = "";
    // Without the creditor's number, the name runs straight into "ou à sua ordem".
    EXPECT_NE(np::documento::montar_corpo(nota).find("a Loja Modelo, ou à sua ordem"),
              std::string::npos);
}

TEST(Disposicao, guarantor_signsByAvalToTheIssuer) {
    Nota nota = curta();
    nota.avalista = "Maria Garante";
    const auto textos = dispor_nota(nota).textos();
    const auto por_aval = std::find_if(textos.begin(), textos.end(), [](const TextoPosto& t) {
        return t.texto == "Por aval ao emitente";
    });
    ASSERT_NE(por_aval, textos.end());
    EXPECT_NEAR(por_aval->x, 2 * CM, 1e-6);
    // "Por aval ao emitente" starts 2 cm across and 11.4 cm down.
    EXPECT_NEAR(por_aval->y, H - 11.4 * CM, 1e-6);
}

// membro picks the Nota field to overwrite, and rotulo is the label the error must name.
struct CasoNaoCabe {
    const char* nome;
    std::string Nota::*membro;
    std::string valor;
    const char* rotulo;
};

class NaoCabe : public ::testing::TestWithParam<CasoNaoCabe> {};

TEST_P(NaoCabe, refusedNamingTheValueToShorten) {
    Nota nota = curta();
    nota.*GetParam().membro = GetParam().valor;
    // Only ErroNaoCabe is caught. A note that fits reaches FAIL, and any other exception escapes
    // and fails the test.
    try {
        dispor_nota(nota);
        FAIL() << "a nota não devia caber";
    } catch (const ErroNaoCabe& erro) {
        EXPECT_EQ(erro.campo(), GetParam().rotulo);
        EXPECT_EQ(std::string(erro.what()),
                  std::string("A nota não cabe na folha: encurte \"") + GetParam().rotulo + "\"");
    }
}

// Returns an empty string when vezes is zero or negative.
std::string repetido(const std::string& texto, int vezes) {
    std::string r;
    for (int i = 0; i < vezes; ++i)
        r += texto;
    return r;
}

// The city case is 1 << 20 'c' characters, 1048576 bytes with no blank to break at.
INSTANTIATE_TEST_SUITE_P(
    Valores, NaoCabe,
    ::testing::Values(
        CasoNaoCabe{"credor", &Nota::credor, repetido("Comércio Albuquerque Ltda ", 55), "Credor:"},
        CasoNaoCabe{"enderecoDoDevedor", &Nota::endereco_devedor, repetido("Rua das Acácias ", 40),
                    "Endereço do Devedor:"},
        CasoNaoCabe{"cidadeDeUmMegabyte", &Nota::cidade, std::string(1 << 20, 'c'), "Cidade:"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A logo that never reached the title keeps its place; one that would lie
// under the title moves to the larger part of its box the title leaves free.
struct CasoLogo {
    const char* nome;
    QSize tamanho;
    Retangulo esperado; // cm from the left and from the top: x0, topo, x1, base
};

class LogoDaNota : public ::testing::TestWithParam<CasoLogo> {};

// Per the comment above the instantiation, the title starts 3.025 cm down and a moved logo keeps
// 0.15 cm from it. So the 4:1 logo above the title gets 3.025 − 0.15 − 2.2 = 0.675 cm of height
// and 2.7 cm of width. The 2:1 logo moved left is 2.15 cm wide and 1.075 cm high. The square logo
// keeps its 2 × 2 cm place.
TEST_P(LogoDaNota, fittedClearOfTheTitle) {
    ParametrosDisposicao parametros;
    parametros.logo = GetParam().tamanho;
    const DisposicaoNota d = dispor_nota(curta(), parametros);
    ASSERT_TRUE(d.logo);
    const Retangulo& e = GetParam().esperado;
    EXPECT_NEAR(d.logo->x0, e.x0 * CM, 0.01 * CM);
    EXPECT_NEAR(d.logo->x1, e.x1 * CM, 0.01 * CM);
    // Expected rows are in cm from the top, so the logo's top (y1) is compared through H - y1,
    // within 0.01 cm.
    EXPECT_NEAR(H - d.logo->y1, e.y0 * CM, 0.01 * CM);
    EXPECT_NEAR(H - d.logo->y0, e.y1 * CM, 0.01 * CM);
}

// The title's glyphs reach 0.475 cm above its baseline at 3.5 cm: it starts
// 3.025 cm down; a moved logo keeps 0.15 cm from it.
INSTANTIATE_TEST_SUITE_P(
    Formatos, LogoDaNota,
    ::testing::Values(CasoLogo{"alto_ficaOndeSempreEsteve", QSize(50, 100), {1.7, 2.2, 2.7, 4.2}},
                      CasoLogo{"quadrado_ficaOndeSempreEsteve", QSize(100, 100), {1.7, 2.2, 3.7, 4.2}},
                      CasoLogo{"muitoLargo_cabeAcimaDoTitulo", QSize(1000, 100), {1.7, 2.2, 5.7, 2.6}},
                      CasoLogo{"largo_vaiParaOAltoAcimaDoTitulo",
                               QSize(400, 100),
                               {1.7, 2.2, 1.7 + 4 * 0.675, 2.875}},
                      CasoLogo{"doisPorUm_vaiParaAEsquerda", QSize(200, 100), {1.7, 2.2, 3.85, 3.275}}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
