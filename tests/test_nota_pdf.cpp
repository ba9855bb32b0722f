// The composed note read back from the written PDF: where each text and line
// stands, how the images are placed and rendered, and what the failures leave.
#include "documento/nota_pdf.h"
#include "plataforma/arquivo.h"
#include "support/leitor_pdf.h"
#include "support/support.h"

#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>
#include <mupdf/fitz.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace fs = std::filesystem;
using np::documento::construir_pdf;
using np::teste::ImagemDesenhada;
using np::teste::LeitorPdf;
using np::teste::ler_arquivo;
using np::teste::PaginaLida;
using np::teste::PastaTemporaria;
using np::teste::Raster;
using np::teste::Traco;
using np::teste::Trecho;

namespace {

// Points per centimetre: 72 points an inch over 2.54 cm, about 28.35; every cm value in the tables
// below is multiplied by it.
constexpr double CM = 72.0 / 2.54;
// A4 height in points, used to turn a baseline given from the bottom into MuPDF's y from the top.
constexpr double A4_ALTURA = 841.89;
// Tolerance for positions read back: 0.01 cm.
constexpr double TOLERANCIA = 0.01 * CM;

// ---------------------------------------------------------------------------
// Test images

// A GIF with a 4-colour palette whose entry `transparente` (or none, if -1) is
// transparent. Qt reads GIF but can't write it, so the encoder is here: codes
// stay 3 bits wide because the table is cleared every two pixels.
void salvar_gif(const fs::path& arquivo, const std::vector<std::vector<int>>& indices,
                const std::array<QRgb, 4>& paleta, int transparente) {
    // Needs at least one row, every row as wide as the first, and every index from 0 to 3, since
    // each code is written in 3 bits.
    const int altura = static_cast<int>(indices.size());
    const int largura = static_cast<int>(indices[0].size());
    std::string s = "GIF89a";
    // Writes a 16-bit value low byte first, as GIF stores numbers.
    auto u16 = [&](int v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    };
    u16(largura);
    u16(altura);
    s += static_cast<char>(0x81); // global table of 4 entries
    s += '\0';
    s += '\0';
    // Three bytes per entry: red, green, blue. QRgb's alpha is dropped, so a fourth entry passed
    // as 0 is plain black.
    for (QRgb cor : paleta) {
        s += static_cast<char>(qRed(cor));
        s += static_cast<char>(qGreen(cor));
        s += static_cast<char>(qBlue(cor));
    }
    // The block naming a transparent index is written only for an index of 0 or more; -1 leaves
    // every entry opaque.
    if (transparente >= 0) {
        s += "\x21\xF9\x04";
        s += '\x01';
        s += std::string(2, '\0');
        s += static_cast<char>(transparente);
        s += '\0';
    }
    // One image descriptor at the origin, covering the whole screen, with no local table.
    s += '\x2C';
    u16(0);
    u16(0);
    u16(largura);
    u16(altura);
    s += '\0';
    s += '\x02'; // minimum code size
    std::string dados;
    unsigned acumulado = 0;
    int bits = 0;
    // Packs 3-bit codes from the lowest bit up and moves out each full byte: after three codes 9
    // bits are held, one byte is written and one bit carries over.
    auto emitir = [&](int codigo) {
        acumulado |= static_cast<unsigned>(codigo) << bits;
        bits += 3;
        while (bits >= 8) {
            dados += static_cast<char>(acumulado & 0xFF);
            acumulado >>= 8;
            bits -= 8;
        }
    };
    int contador = 0;
    // A clear code first: with a minimum code size of 2 the clear code is 4 and the end code 5.
    emitir(4);
    for (const auto& linha : indices)
        for (int indice : linha) {
            // After every two pixel codes another clear resets the decoder's table, which grows by
            // one entry per code and would otherwise soon need codes wider than 3 bits; the
            // counter restarts at each clear.
            if (contador == 2) {
                emitir(4);
                contador = 0;
            }
            emitir(indice);
            ++contador;
        }
    // The end code, then any bits left in a last partial byte.
    emitir(5);
    if (bits > 0)
        dados += static_cast<char>(acumulado & 0xFF);
    // The data goes out in sub-blocks of at most 255 bytes, each preceded by its length: 300 bytes
    // become 255 and 45.
    for (std::size_t i = 0; i < dados.size(); i += 255) {
        const std::string bloco = dados.substr(i, 255);
        s += static_cast<char>(bloco.size());
        s += bloco;
    }
    // A zero-length block ends the image data and the trailer byte ends the file.
    s += '\0';
    s += '\x3B';
    np::teste::escrever_arquivo(arquivo, s);
}

// An opaque image of one colour; the tests place it and read the colour back at a point inside its
// box.
QImage imagem_solida(int largura, int altura, QColor cor) {
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(cor);
    return imagem;
}

// Saves `imagem` in the format named by the extension; GIF through the
// encoder above (black stays black, anything else becomes the palette's red).
fs::path salvar(const fs::path& arquivo, const QImage& imagem) {
    // Only a lowercase ".gif" extension takes the hand-written encoder; any other goes to Qt,
    // which picks the writer by extension.
    if (arquivo.extension() == ".gif") {
        std::vector<std::vector<int>> indices(static_cast<std::size_t>(imagem.height()),
                                              std::vector<int>(imagem.width()));
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x)
                indices[y][x] = qGray(imagem.pixel(x, y)) == 0 ? 0 : 1;
        salvar_gif(arquivo, indices, {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), 0}, -1);
    } else {
        QImageWriter escritor(QString::fromStdString(arquivo.string()));
        // A format Qt cannot write throws with Qt's message, so a test's setup fails loudly
        // instead of composing a note without its picture.
        if (!escritor.write(imagem))
            throw std::runtime_error("não salvou " + arquivo.string() + ": " +
                                     escritor.errorString().toStdString());
    }
    return arquivo;
}

// ---------------------------------------------------------------------------

// A JPEG of `imagem` marked in an EXIF segment, right after the start marker,
// to be shown turned a quarter (orientation 6): upright it is as wide as
// `imagem` is high.
fs::path salvar_com_quarto_de_volta(const fs::path& arquivo, const QImage& imagem) {
    // The plain JPEG goes to deitado.jpg beside the target and stays there; the target is that
    // file's bytes with the segment spliced in.
    fs::path deitado = arquivo;
    deitado.replace_filename("deitado.jpg");
    const std::string jpeg = ler_arquivo(salvar(deitado, imagem));
    // The length is given explicitly because the payload holds zero bytes, which would end a
    // string built from the literal alone.
    const std::string exif("Exif\0\0MM\0\x2A\0\0\0\x08"
                           "\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0"
                           "\0\0\0\0",
                           32);
    // A marker, then the segment length in two bytes, high byte first, counting themselves and the
    // payload: 32 + 2 = 34, under 256, so the high byte is zero.
    const std::string app1 =
        std::string("\xFF\xE1") + static_cast<char>(0) + static_cast<char>(exif.size() + 2) + exif;
    // The segment goes right after the two bytes of the start marker, ahead of every other segment
    // of the file.
    np::teste::escrever_arquivo(arquivo, jpeg.substr(0, 2) + app1 + jpeg.substr(2));
    return arquivo;
}

// Smooth colours, as in a photo or a drawn logo; with `transparente`, an
// opaque disc with a soft edge on a transparent background.
QImage degrade(int largura, int altura, bool transparente) {
    QImage imagem(largura, altura, transparente ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < largura; ++x) {
            // u and v run from 0 up to just under 1 across and down the picture.
            const double u = double(x) / largura, v = double(y) / altura;
            int a = 255;
            if (transparente) {
                // Distance from the centre with the vertical part scaled to the width, then
                // doubled, so r is 1 at the middle of the left and right edges.
                const double r = std::hypot(u - 0.5, (v - 0.5) * altura / largura) * 2;
                // Opaque inside r = 0.95, clear from r = 1.05, a ramp between: at r = 1, (1.05 -
                // 1) * 10 * 255 gives alpha 127.
                a = std::clamp(int((1.05 - r) * 10 * 255), 0, 255);
            }
            // Red grows across, green down and blue waves across, so nearby regions differ in
            // colour and any resampling shows in the pixels.
            imagem.setPixel(x, y,
                            qRgba(int(255 * u), int(255 * v), int(128 + 100 * std::sin(6 * u)), a));
        }
    return imagem;
}

// Values keyed by the form's labels; tests change one entry by its label and check the page
// against the rest.
np::ValoresCampos amostra() {
    return {
        {"Número:", "017"},
        {"Vencimento (DD/MM/AAAA):", "10/05/2026"},
        {"Valor (R$):", "1.500,00"},
        {"Valor por Extenso:", "Mil e quinhentos reais"},
        {"Credor:", "Loja Modelo"},
        {"CPF/CNPJ Credor:", "000.000.000-00"},
        {"Cidade:", "Curitiba"},
        {"Data Emissão (DD/MM/AAAA):", "15/04/2026"},
        {"Devedor:", "Cliente Exemplo"},
        {"CPF/CNPJ Devedor:", "123.456.789-09"},
    };
}

// y of the PDF (from the bottom) as MuPDF reads it (from the top).
double do_topo(double y_pdf) {
    // E.g. a baseline at H - 6 * CM from the bottom reads back at 6 cm, about 170.08 pt, from the
    // top.
    return A4_ALTURA - y_pdf;
}

class NotaPdf : public ::testing::Test {
  protected:
    PastaTemporaria pasta;
    LeitorPdf leitor;
    std::ostringstream saida;
    np::documento::OpcoesPdf opcoes; // a saved note's unless a test says otherwise

    // Each call composes into the folder under nome, nota.pdf by default, replacing any earlier
    // file of that name, and returns the path for reading back.
    fs::path compor(const np::ValoresCampos& valores, const std::string& logo = "",
                    const std::string& marca = "", const std::string& nome = "nota.pdf") {
        const fs::path destino = pasta / nome;
        construir_pdf(destino.string(), valores, logo, marca, saida, opcoes);
        return destino;
    }
};

// ---------------------------------------------------------------------------

enum class Alinhamento { Esquerda, Direita, Centro };

struct CasoTexto {
    const char* nome;
    std::string texto;
    const char* fonte;
    float tamanho;
    double x_cm;
    double y_pdf; // baseline in PDF coordinates
    Alinhamento alinhamento;
};

// Short name for the table, where baselines are written as H minus a distance from the top.
const double H = A4_ALTURA;

class TextosDaNota : public NotaPdf, public ::testing::WithParamInterface<CasoTexto> {};

// Every row composes the same sample note and looks one text up by its exact string.
TEST_P(TextosDaNota, standsWhereTheLayoutPutsIt) {
    const CasoTexto& caso = GetParam();
    const PaginaLida pagina = leitor.ler(compor(amostra()));
    const Trecho* t = pagina.achar(caso.texto);
    ASSERT_NE(t, nullptr) << "não achei \"" << caso.texto << "\"";
    EXPECT_EQ(t->fonte, caso.fonte);
    EXPECT_NEAR(t->tamanho, caso.tamanho, 0.01);
    // The point checked depends on the alignment: the start for left, the end for right, the
    // midpoint for centred text.
    double x = t->x;
    if (caso.alinhamento == Alinhamento::Direita)
        x = t->fim;
    else if (caso.alinhamento == Alinhamento::Centro)
        x = (t->x + t->fim) / 2;
    EXPECT_NEAR(x, caso.x_cm * CM, TOLERANCIA);
    EXPECT_NEAR(t->y, do_topo(caso.y_pdf), TOLERANCIA);
}

// From the table: the due date ends at 19 cm; body line k has its baseline 6 cm plus 18k pt from
// the top, the fourth at 6 cm + 54 pt; the signature label is centred at 14.75 cm, the midpoint of
// its line from 11 to 18.5 cm; each body line keeps the blank it wrapped at.
INSTANTIATE_TEST_SUITE_P(
    Tabela, TextosDaNota,
    ::testing::Values(CasoTexto{"titulo", "NOTA PROMISSÓRIA Nº 017", "Helvetica-Bold", 14, 4,
                                H - 3.5 * CM, Alinhamento::Esquerda},
                      CasoTexto{"vencimento", "VENCIMENTO: 10/05/2026", "Helvetica-Bold", 14, 19,
                                H - 3.5 * CM, Alinhamento::Direita},
                      CasoTexto{"valor", "VALOR: R$ 1.500,00", "Helvetica-Bold", 12, 4,
                                H - 4.5 * CM, Alinhamento::Esquerda},
                      CasoTexto{"corpoLinha1",
                                "Aos 10/05/2026, pagarei por esta única via de NOTA PROMISSÓRIA a ",
                                "Helvetica", 12, 2, H - 6 * CM, Alinhamento::Esquerda},
                      CasoTexto{"corpoLinha2",
                                "Loja Modelo, CPF/CNPJ 000.000.000-00, ou à sua ordem, a quantia ",
                                "Helvetica", 12, 2, H - 6 * CM - 18, Alinhamento::Esquerda},
                      CasoTexto{"corpoLinha3",
                                "de Mil e quinhentos reais em moeda nacional, pagável em ",
                                "Helvetica", 12, 2, H - 6 * CM - 36, Alinhamento::Esquerda},
                      CasoTexto{"corpoLinha4", "Curitiba. ", "Helvetica", 12, 2, H - 6 * CM - 54,
                                Alinhamento::Esquerda},
                      CasoTexto{"emissao", "Emissão: Curitiba, 15/04/2026", "Helvetica", 12, 2,
                                H - 9.5 * CM, Alinhamento::Esquerda},
                      CasoTexto{"assinatura", "Assinatura do Emitente (Devedor)", "Helvetica", 12,
                                14.75, H - 11 * CM, Alinhamento::Centro},
                      CasoTexto{"nome", "Nome: Cliente Exemplo", "Helvetica", 9, 11, H - 11.4 * CM,
                                Alinhamento::Esquerda},
                      CasoTexto{"cpfDevedor", "CPF/CNPJ: 123.456.789-09", "Helvetica", 9, 11,
                                H - 11.8 * CM, Alinhamento::Esquerda}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(NotaPdf, page_isOneA4PortraitPageWithNothingElseWritten) {
    const PaginaLida pagina = leitor.ler(compor(amostra()));
    // Half a point of slack on 21 x 29.7 cm, that is about 595.3 x 841.9 pt.
    EXPECT_NEAR(pagina.limites.x1 - pagina.limites.x0, 21 * CM, 0.5);
    EXPECT_NEAR(pagina.limites.y1 - pagina.limites.y0, 29.7 * CM, 0.5);
    // Eleven texts: title, due date, amount, four body lines, issue line, signature label, name
    // and CPF, as the table above lists them.
    EXPECT_EQ(pagina.trechos.size(), 11u);
    // Nothing is logged for a note whose pictures load or are absent.
    EXPECT_TRUE(saida.str().empty());
}

TEST_F(NotaPdf, frameAndSignatureLine_strokedAt1_5ptAndNothingFilled) {
    const PaginaLida pagina = leitor.ler(compor(amostra()));
    // Two strokes: the frame first, then the signature line.
    ASSERT_EQ(pagina.tracos.size(), 2u);
    const Traco& moldura = pagina.tracos[0];
    EXPECT_NEAR(moldura.largura, 1.5, 1e-3);
    ASSERT_EQ(moldura.pontos.size(), 4u);
    // float because MuPDF's points hold floats.
    float x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const fz_point& p : moldura.pontos) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // The frame runs from 1.5 to 19.5 cm across and from 2 to 12 cm down.
    EXPECT_NEAR(x0, 1.5 * CM, TOLERANCIA);
    EXPECT_NEAR(x1, 19.5 * CM, TOLERANCIA);
    EXPECT_NEAR(y0, 2 * CM, TOLERANCIA);
    EXPECT_NEAR(y1, 12 * CM, TOLERANCIA);

    const Traco& linha = pagina.tracos[1];
    EXPECT_NEAR(linha.largura, 1.5, 1e-3);
    ASSERT_EQ(linha.pontos.size(), 2u);
    // The signature line runs from 11 to 18.5 cm at 10.5 cm down, 0.5 cm above the label's
    // baseline at 11 cm.
    EXPECT_NEAR(linha.pontos[0].x, 11 * CM, TOLERANCIA);
    EXPECT_NEAR(linha.pontos[1].x, 18.5 * CM, TOLERANCIA);
    EXPECT_NEAR(linha.pontos[0].y, 10.5 * CM, TOLERANCIA);
    EXPECT_NEAR(linha.pontos[1].y, 10.5 * CM, TOLERANCIA);

    // No filled shapes on a page without pictures or Pix code.
    EXPECT_EQ(pagina.preenchimentos, 0);
}

TEST_F(NotaPdf, drawingOrder_logoWatermarkFrameTextsLineTexts) {
    const auto logo = salvar(pasta / "logo.png", imagem_solida(40, 20, Qt::red)).string();
    const auto marca = salvar(pasta / "marca.png", imagem_solida(30, 18, Qt::blue)).string();
    const PaginaLida pagina = leitor.ler(compor(amostra(), logo, marca));
    // The reader's record of drawing order, read as the test name reads it: logo, watermark,
    // frame, texts, line, texts.
    EXPECT_EQ(pagina.ordem, "IISTST");
}

// Without a due date the law makes the note payable at sight, and the page
// says so where the date would stand. Every other value left empty is a line
// the holder can complete by hand.
TEST_F(NotaPdf, allFieldsEmpty_fixedTextsWithLinesToCompletePayableAtSightInFourLines) {
    // An empty map: every value is missing.
    const PaginaLida pagina = leitor.ler(compor({}));
    // A blank of n underscores.
    const auto linha = [](std::size_t n) { return std::string(n, '_'); };
    for (const std::string& texto :
         {std::string("NOTA PROMISSÓRIA Nº "), std::string("VENCIMENTO: À VISTA"),
          "VALOR: R$ " + linha(12), "Emissão: " + linha(20) + ", " + linha(12),
          std::string("Assinatura do Emitente (Devedor)"), "Nome: " + linha(30),
          "CPF/CNPJ: " + linha(20)})
        EXPECT_NE(pagina.achar(texto), nullptr) << texto;
    // With no due date the first body line opens with "À vista" where the date would be.
    const Trecho* primeira =
        pagina.achar("À vista, pagarei por esta única via de NOTA PROMISSÓRIA a ");
    ASSERT_NE(primeira, nullptr);
    EXPECT_NEAR(primeira->y, do_topo(H - 6 * CM), TOLERANCIA);
    // The creditor's 30-underscore line opens line two and the words' 45 open line three.
    EXPECT_NE(pagina.achar(linha(30) + ", ou à sua ordem, a quantia de "), nullptr);
    EXPECT_NE(pagina.achar(linha(45) + " em moeda nacional, "), nullptr);
    const Trecho* ultima = pagina.achar("pagável em " + linha(20) + ". ");
    ASSERT_NE(ultima, nullptr);
    // Four lines: the last at 6 cm plus 3 x 18 pt, about 7.9 cm, from the top.
    EXPECT_NEAR(ultima->y, do_topo(H - 6 * CM - 3 * 18), TOLERANCIA);
}

// A body longer than its five lines pushes the issue line, the signature and
// the frame's lower edge down; no line runs past the frame's margin, and a
// word too wide for any line is cut across lines.
TEST_F(NotaPdf, longBody_baselinesEvery18ptIssueLineUnderItNothingPastTheMargin) {
    auto valores = amostra();
    // Seventy W's at 12 pt Helvetica, 0.944 em or 11.33 pt each, take about 793 pt, far more than
    // the 481.9 pt between 2 and 19 cm.
    const std::string longa(70, 'W');
    valores["Credor:"] = "Empresa de Nome Muito Comprido " + longa +
                         " Comércio Importação Exportação e Representações Ltda";
    valores["Valor por Extenso:"] =
        "um milhão duzentos e trinta e quatro mil quinhentos e sessenta e sete reais e oitenta "
        "e nove centavos";
    const PaginaLida pagina = leitor.ler(compor(valores));
    std::vector<const Trecho*> corpo;
    // Body lines are the 12 pt Helvetica texts from the first baseline down, with 0.1 pt slack,
    // less the issue line and the signature label, the other 12 pt Helvetica texts below it.
    for (const Trecho& t : pagina.trechos)
        if (t.fonte == "Helvetica" && t.tamanho == 12 && t.y >= do_topo(H - 6 * CM) - 0.1 &&
            t.texto.rfind("Emissão: ", 0) != 0 && t.texto != "Assinatura do Emitente (Devedor)")
            corpo.push_back(&t);
    // Six or more lines: the body no longer fits its usual count.
    ASSERT_GE(corpo.size(), 6u);
    std::string junto;
    for (std::size_t k = 0; k < corpo.size(); ++k) {
        EXPECT_NEAR(corpo[k]->x, 2 * CM, TOLERANCIA);
        // Line k's baseline lies 18k pt below the first; each starts at 2 cm and ends by 19 cm.
        EXPECT_NEAR(corpo[k]->y, do_topo(H - 6 * CM - 18.0 * static_cast<double>(k)), TOLERANCIA);
        EXPECT_LE(corpo[k]->fim, 19 * CM + TOLERANCIA) << corpo[k]->texto;
        junto += corpo[k]->texto;
    }
    // 42 W's make 475.8 pt and fit a line while 43 would make 487.1 pt, so a full line of the cut
    // word holds 42.
    EXPECT_NE(junto.find(std::string(42, 'W')), std::string::npos);
    std::erase(junto, ' ');
    // With blanks removed the whole 70-W word reads back, however it was cut.
    EXPECT_NE(junto.find(longa), std::string::npos) << junto;

    const Trecho* emissao = pagina.achar("Emissão: Curitiba, 15/04/2026");
    ASSERT_NE(emissao, nullptr);
    // The issue line follows one line pitch, 18 pt, below the last body line.
    EXPECT_NEAR(emissao->y, corpo.back()->y + 18, TOLERANCIA);
    const Trecho* cpf = pagina.achar("CPF/CNPJ: 123.456.789-09");
    ASSERT_NE(cpf, nullptr);
    // The CPF stays 2.3 cm under the issue line, as in the fixed layout's 9.5 and 11.8 cm.
    EXPECT_NEAR(cpf->y, emissao->y + 2.3 * CM, TOLERANCIA);
}

TEST_F(NotaPdf, valuesOutsideTheBody_printedAsTypedWithTheirBlanks) {
    auto valores = amostra();
    // Leading, inner and trailing blanks, which outside the body print as typed.
    valores["Devedor:"] = "  Cliente   Exemplo ";
    valores["Cidade:"] = "  Curitiba";
    const PaginaLida pagina = leitor.ler(compor(valores));
    EXPECT_NE(pagina.achar("Nome:   Cliente   Exemplo "), nullptr);
    EXPECT_NE(pagina.achar("Emissão:   Curitiba, 15/04/2026"), nullptr);
    // In the body the city's leading blanks do not show: line three still ends "pagável em " and
    // line four reads "Curitiba. ".
    EXPECT_NE(pagina.achar("de Mil e quinhentos reais em moeda nacional, pagável em "), nullptr);
    EXPECT_NE(pagina.achar("Curitiba. "), nullptr);
}

// No page can print a value of tens of thousands of characters: the note is
// refused naming it, and nothing is written.
TEST_F(NotaPdf, valueLongerThanAnyPageCanPrint_refusedNamingItAndTargetUntouched) {
    auto valores = amostra();
    // A city of 39990 c's plus its words, about 40 000 characters.
    valores["Cidade:"] = "São " + std::string(39990, 'c') + " do Fim";
    const fs::path destino = pasta / "nota.pdf";
    // Known bytes in the target show that a refused note leaves it as it was.
    np::teste::escrever_arquivo(destino, "anterior");
    try {
        compor(valores);
        // Reached only when no exception was thrown.
        FAIL() << "a nota não devia caber";
    } catch (const np::documento::ErroNaoCabe& erro) {
        // The message names the field by its label, so the user knows which value to shorten.
        EXPECT_STREQ(erro.what(), "A nota não cabe na folha: encurte \"Cidade:\"");
    }
    EXPECT_EQ(ler_arquivo(destino), "anterior");
}

// ---------------------------------------------------------------------------
// Text encoding

struct CasoCodificacao {
    const char* nome;
    std::string digitado;
    std::string impresso;
};

class CodificacaoDaNota : public NotaPdf, public ::testing::WithParamInterface<CasoCodificacao> {};

// Each row sets the debtor's name and expects "Nome: " plus the printed form; on failure every
// text read back is listed in brackets.
TEST_P(CodificacaoDaNota, debtorNamePrintsAsExpected) {
    auto valores = amostra();
    valores["Devedor:"] = GetParam().digitado;
    const PaginaLida pagina = leitor.ler(compor(valores));
    // The lambda is called at once to build the listing for the failure message.
    EXPECT_NE(pagina.achar("Nome: " + GetParam().impresso), nullptr) << "trechos lidos: " << [&] {
        std::string s;
        for (const auto& t : pagina.trechos)
            s += "[" + t.texto + "] ";
        return s;
    }();
}

// Rows: Portuguese letters and the listed symbols print as typed; a letter followed by a combining
// accent prints as one letter; characters outside the code page, an invalid byte and a NUL each
// become one "?", and the text after a NUL still prints.
INSTANTIATE_TEST_SUITE_P(
    Letras, CodificacaoDaNota,
    ::testing::Values(
        CasoCodificacao{"minusculas", "çéêíóôõâüàáãú", "çéêíóôõâüàáãú"},
        CasoCodificacao{"maiusculas", "ÇÉÊÍÓÔÕÂÜÀÁÃÚ", "ÇÉÊÍÓÔÕÂÜÀÁÃÚ"},
        CasoCodificacao{"ordinaisESimbolos", "1º 2ª R$ 5€ “aspas” –", "1º 2ª R$ 5€ “aspas” –"},
        CasoCodificacao{"decompostaViraUmaLetra", "Jose\u0301 Joa\u0303o", "José João"},
        CasoCodificacao{"foraDoConjunto_interrogacao", "Ωmega 😀 日", "?mega ? ?"},
        CasoCodificacao{"utf8Invalido_interrogacao",
                        "a\xff"
                        "b",
                        "a?b"},
        CasoCodificacao{"nulo_naoCortaOTexto", std::string("a\0b", 3), "a?b"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Converts UTF-8 to code page bytes, one byte or one "?" per character.
TEST(ParaWin1252, mapsToTheCodePageBytes) {
    using np::documento::para_win1252;
    EXPECT_EQ(para_win1252("Ó º ú à á ã"), "\xD3 \xBA \xFA \xE0 \xE1 \xE3");
    EXPECT_EQ(para_win1252("€"), "\x80");
    // One "?" per code point outside the code page whatever its UTF-8 length: a 4-byte emoji gives
    // one.
    EXPECT_EQ(para_win1252("Ω😀"), "??");
    EXPECT_EQ(para_win1252(""), "");
    // A lone lead byte with nothing after it is invalid and gives "?".
    EXPECT_EQ(para_win1252("\xC3"), "?");
}

// ---------------------------------------------------------------------------
// Images

void esperar_caixa(const ImagemDesenhada& imagem, double x0_cm, double topo_cm, double x1_cm,
                   double base_cm) {
    // Expected edges in cm from the left and from the top, each within 0.01 cm.
    EXPECT_NEAR(imagem.caixa.x0, x0_cm * CM, TOLERANCIA);
    EXPECT_NEAR(imagem.caixa.x1, x1_cm * CM, TOLERANCIA);
    EXPECT_NEAR(imagem.caixa.y0, topo_cm * CM, TOLERANCIA);
    EXPECT_NEAR(imagem.caixa.y1, base_cm * CM, TOLERANCIA);
}

struct CasoLogo {
    const char* nome;
    int largura, altura;
    // Expected box, in cm from the left and from the top of the page.
    double x0, topo, x1, base;
};

class LogoNaCaixa : public NotaPdf, public ::testing::WithParamInterface<CasoLogo> {};

// A solid red logo of the row's size in pixels; only its shape picks where it goes, as the 400 x
// 100 and 1200 x 300 rows show.
TEST_P(LogoNaCaixa, fittedAgainstTheTopLeftCorner) {
    const CasoLogo& caso = GetParam();
    const auto logo =
        salvar(pasta / "logo.png", imagem_solida(caso.largura, caso.altura, Qt::red)).string();
    const fs::path nota = compor(amostra(), logo);
    const PaginaLida pagina = leitor.ler(nota);
    ASSERT_EQ(pagina.imagens.size(), 1u);
    esperar_caixa(pagina.imagens[0], caso.x0, caso.topo, caso.x1, caso.base);
    // The logo is drawn fully opaque, unlike the watermark.
    EXPECT_EQ(pagina.imagens[0].alfa, 1.0f);

    // Rendered at 4 pixels a point.
    const Raster raster = leitor.renderizar(nota, 4);
    const double xm = (caso.x0 + caso.x1) / 2 * CM, ym = (caso.topo + caso.base) / 2 * CM;
    // The box's centre shows the logo's pure red.
    EXPECT_EQ(raster.em(xm, ym), (std::array<int, 3>{255, 0, 0}));
    // The box's far corner, outside the image, stays white.
    if (caso.x1 < 5.6) {
        EXPECT_EQ(raster.em(5.6 * CM, 2.3 * CM), (std::array<int, 3>{255, 255, 255}));
    }
    if (caso.base < 4.1) {
        EXPECT_EQ(raster.em(1.8 * CM, 4.1 * CM), (std::array<int, 3>{255, 255, 255}));
    }
    EXPECT_TRUE(saida.str().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Formatos, LogoNaCaixa,
    // A logo that would lie under the title (which starts at 4 cm, its
    // glyphs 3.025 cm down) takes the larger part of the box the title leaves
    // free, 0.15 cm clear of it: above it (1.7 to 5.7 cm across, down to
    // 2.875 cm) or on its left (up to 3.85 cm).
    ::testing::Values(CasoLogo{"largo_vaiParaCimaDoTitulo", 400, 100, 1.7, 2.2, 4.4, 2.875},
                      CasoLogo{"muitoLargo_ficaOndeSempreEsteve", 1000, 100, 1.7, 2.2, 5.7, 2.6},
                      CasoLogo{"alto_ocupaAAlturaAEsquerda", 50, 100, 1.7, 2.2, 2.7, 4.2},
                      CasoLogo{"pequeno_eAmpliadoAEsquerdaDoTitulo", 8, 4, 1.7, 2.2, 3.85, 3.275},
                      CasoLogo{"grande_eReduzido", 1200, 300, 1.7, 2.2, 4.4, 2.875}),
    [](const auto& info) { return std::string(info.param.nome); });

// The parameter is the file extension; GIF goes through the hand-written encoder, which keeps
// black and turns red into the palette's red.
class FormatoDeImagem : public NotaPdf, public ::testing::WithParamInterface<const char*> {};

TEST_P(FormatoDeImagem, logoInEachFormat_drawnWithItsColours) {
    // Left half black, right half red: checks the samples' orientation too.
    QImage imagem = imagem_solida(40, 20, Qt::red);
    // The left 20 columns black, the right 20 red.
    QPainter(&imagem).fillRect(0, 0, 20, 20, Qt::black);
    const auto logo = salvar(pasta / (std::string("logo.") + GetParam()), imagem).string();
    const fs::path nota = compor(amostra(), logo);
    EXPECT_TRUE(saida.str().empty()) << saida.str();
    const PaginaLida pagina = leitor.ler(nota);
    ASSERT_EQ(pagina.imagens.size(), 1u);
    // Two to one: on the title's left.
    esperar_caixa(pagina.imagens[0], 1.7, 2.2, 3.85, 3.275);
    const Raster raster = leitor.renderizar(nota, 4);
    // The box from 1.7 to 3.85 cm splits at 2.775 cm: 2.2 cm samples the black half, 3.4 cm the
    // red one.
    const auto esquerda = raster.em(2.2 * CM, 2.5 * CM);
    const auto direita = raster.em(3.4 * CM, 2.5 * CM);
    // JPEG is lossy: allow a little.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(esquerda[i], 0, 12) << i;
    // Red read as 254 within 12 levels allows for JPEG's loss.
    EXPECT_NEAR(direita[0], 254, 12);
    EXPECT_NEAR(direita[1], 0, 12);
    EXPECT_NEAR(direita[2], 0, 12);
}

// The four formats the logo tests use.
INSTANTIATE_TEST_SUITE_P(Todos, FormatoDeImagem, ::testing::Values("png", "jpg", "bmp", "gif"));

// A picture decoded once is reused while its file holds the same bytes; the
// same path rewritten with another picture (same size, same format) must show
// the new one at once, whichever road the format takes into the page.
TEST_F(NotaPdf, pictureFileRewrittenBetweenNotes_nextNoteShowsTheNewPicture) {
    // PNG and JPEG reach the page by different paths, so each is checked.
    for (const char* formato : {"png", "jpg"}) {
        SCOPED_TRACE(formato);
        const fs::path caminho = pasta / (std::string("troca.") + formato);
        // Rewrites the same path with a new colour, composes, and returns the pixel at 2.2, 2.5
        // cm, inside the two-to-one logo's box.
        const auto cor_do_logo = [&](QColor cor) {
            salvar(caminho, imagem_solida(40, 20, cor));
            const fs::path nota = compor(amostra(), caminho.string());
            return leitor.renderizar(nota, 4).em(2.2 * CM, 2.5 * CM);
        };
        const auto vermelho = cor_do_logo(Qt::red);
        EXPECT_NEAR(vermelho[0], 254, 12);
        EXPECT_NEAR(vermelho[2], 0, 12);
        const auto azul = cor_do_logo(Qt::blue);
        EXPECT_NEAR(azul[0], 0, 12);
        EXPECT_NEAR(azul[2], 254, 12);
        // Back to red must give exactly the first red pixel: nothing left over from the blue
        // reading.
        EXPECT_EQ(cor_do_logo(Qt::red), vermelho) << "and back again";
    }
}

// The PDF holds the file's bytes unchanged under the JPEG filter, not a re-encoded copy.
TEST_F(NotaPdf, jpegLogo_embeddedAsItIs) {
    const auto logo = salvar(pasta / "logo.jpg", imagem_solida(64, 32, Qt::blue)).string();
    const std::string pdf = ler_arquivo(compor(amostra(), logo));
    EXPECT_NE(pdf.find("/DCTDecode"), std::string::npos);
    EXPECT_NE(pdf.find(ler_arquivo(logo)), std::string::npos);
}

// A progressive JPEG written by Qt; 64 x 32 lands in the two-to-one box, and 3.7, 3.2 cm lies
// inside it.
TEST_F(NotaPdf, progressiveJpeg_drawn) {
    QImageWriter escritor(QString::fromStdString((pasta / "logo.jpg").string()), "jpeg");
    escritor.setProgressiveScanWrite(true);
    ASSERT_TRUE(escritor.write(imagem_solida(64, 32, Qt::blue)));
    const fs::path nota = compor(amostra(), (pasta / "logo.jpg").string());
    EXPECT_TRUE(saida.str().empty()) << saida.str();
    const auto cor = leitor.renderizar(nota, 2).em(3.7 * CM, 3.2 * CM);
    EXPECT_NEAR(cor[0], 0, 12);
    EXPECT_NEAR(cor[2], 254, 12);
}

TEST_F(NotaPdf, jpegWithExifRotation_drawnUpright) {
    // Stored 40 x 20 with a quarter turn (orientation 6) in an EXIF segment
    // right after the start marker: shown 20 x 40, it fills the box's height
    // along its left edge.
    salvar_com_quarto_de_volta(pasta / "logo.jpg", imagem_solida(40, 20, Qt::blue));
    const PaginaLida pagina = leitor.ler(compor(amostra(), (pasta / "logo.jpg").string()));
    EXPECT_TRUE(saida.str().empty()) << saida.str();
    ASSERT_EQ(pagina.imagens.size(), 1u);
    // The same box as an upright one-to-two logo: 1 x 2 cm on the title's left.
    esperar_caixa(pagina.imagens[0], 1.7, 2.2, 2.7, 4.2);
}

TEST_F(NotaPdf, transparentPng_cornerStaysWhiteOpaquePartDrawn) {
    // Transparent left half, blue right half; at 40 x 20 it takes the box on the title's left.
    QImage imagem(40, 20, QImage::Format_ARGB32);
    imagem.fill(Qt::transparent);
    QPainter(&imagem).fillRect(20, 0, 20, 20, QColor(0, 0, 255));
    const auto logo = salvar(pasta / "logo.png", imagem).string();
    const fs::path nota = compor(amostra(), logo);
    const Raster raster = leitor.renderizar(nota, 4);
    // At 1.9 cm across, in the transparent half, the page shows white; 3.4 cm is in the blue half.
    EXPECT_EQ(raster.em(1.9 * CM, 2.4 * CM), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(raster.em(3.4 * CM, 3.0 * CM), (std::array<int, 3>{0, 0, 255}));
    // Soft masks need PDF 1.4.
    EXPECT_EQ(ler_arquivo(nota).substr(0, 8), "%PDF-1.4");
}

// 10 rows of 20: the left 10 columns use index 2, marked transparent below, the right 10 index 1,
// red.
TEST_F(NotaPdf, gifTransparentPaletteEntry_staysWhite) {
    std::vector<std::vector<int>> indices(10, std::vector<int>(20, 2));
    for (auto& linha : indices)
        std::fill(linha.begin() + 10, linha.end(), 1);
    salvar_gif(pasta / "logo.gif", indices, {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), 0},
               2);
    const fs::path nota = compor(amostra(), (pasta / "logo.gif").string());
    const Raster raster = leitor.renderizar(nota, 4);
    EXPECT_EQ(raster.em(1.9 * CM, 2.4 * CM), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(raster.em(3.4 * CM, 3.0 * CM), (std::array<int, 3>{255, 0, 0}));
}

// 10:3 in the 15 x 9 cm box: the width limits it to 15 x 4.5 cm, centred down the box.
TEST_F(NotaPdf, watermark_faintCentredInItsBoxUnderOpaqueText) {
    const auto marca =
        salvar(pasta / "marca.png", imagem_solida(300, 90, Qt::black)).string(); // 10:3
    const fs::path nota = compor(amostra(), "", marca);
    const PaginaLida pagina = leitor.ler(nota);
    ASSERT_EQ(pagina.imagens.size(), 1u);
    // Alpha 0.08: black at 8 % over white reads 255 x 0.92, about 235.
    EXPECT_NEAR(pagina.imagens[0].alfa, 0.08, 1e-3);
    // 15 cm wide, 4.5 cm high, centred in the 9 cm height of the box.
    esperar_caixa(pagina.imagens[0], 3, 2.4 + 2.25, 18, 2.4 + 2.25 + 4.5);

    const Raster raster = leitor.renderizar(nota, 2);
    // Inside the watermark where nothing else is drawn: about 8 % grey.
    const auto fundo = raster.em(10 * CM, 8.6 * CM);
    for (int canal : fundo)
        EXPECT_NEAR(canal, 235, 3);
    // Outside the watermark the page is white.
    EXPECT_EQ(raster.em(10 * CM, 15 * CM), (std::array<int, 3>{255, 255, 255}));
    // Text over it is black.
    const Trecho* corpo =
        pagina.achar("Loja Modelo, CPF/CNPJ 000.000.000-00, ou à sua ordem, a quantia ");
    ASSERT_NE(corpo, nullptr);
    // The darkest pixel in the band 8 pt above the baseline must be under 40, far darker than the
    // watermark's 235, so the text is drawn over it at full strength.
    EXPECT_LT(raster.mais_escuro({corpo->x, corpo->y - 8, corpo->fim, corpo->y}), 40);
}

TEST_F(NotaPdf, jpegWatermark_embeddedAsItIsAndStillFaintAt8Percent) {
    // 5:3, the box's own shape: it fills the 15 x 9 cm box.
    const auto marca = salvar(pasta / "marca.jpg", imagem_solida(300, 180, Qt::black)).string();
    // 5:3 fills the 15 x 9 cm box exactly: 3 to 18 cm across, 2.4 to 11.4 cm down.
    const fs::path nota = compor(amostra(), "", marca);
    const std::string pdf = ler_arquivo(nota);
    // The JPEG goes in unchanged and is still drawn at 8 % alpha.
    EXPECT_NE(pdf.find("/DCTDecode"), std::string::npos);
    EXPECT_NE(pdf.find(ler_arquivo(marca)), std::string::npos);

    const PaginaLida pagina = leitor.ler(nota);
    ASSERT_EQ(pagina.imagens.size(), 1u);
    EXPECT_NEAR(pagina.imagens[0].alfa, 0.08, 1e-3);
    esperar_caixa(pagina.imagens[0], 3, 2.4, 18, 11.4);
    const Raster raster = leitor.renderizar(nota, 2);
    for (int canal : raster.em(10 * CM, 8.6 * CM))
        EXPECT_NEAR(canal, 235, 3);
    EXPECT_EQ(raster.em(10 * CM, 15 * CM), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(NotaPdf, writeWithoutFlush_stillReplacesTheTargetWhole) {
    // The 200000 old bytes are larger than the note, so any of them left behind would show.
    const fs::path destino = pasta / "preview_cache.pdf";
    np::teste::escrever_arquivo(destino, std::string(200000, 'x'));
    // Without syncing to disk the target must still be replaced whole.
    construir_pdf(destino.string(), amostra(), "", "", saida,
                  {.durabilidade = np::plataforma::Durabilidade::SemSincronizar});
    const std::string pdf = ler_arquivo(destino);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // A run of 101 x's can only come from the old content.
    EXPECT_EQ(pdf.find(std::string(101, 'x')), std::string::npos);
    EXPECT_NE(leitor.ler(destino).achar("NOTA PROMISSÓRIA Nº 017"), nullptr);
    // The folder holds only the target: no temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(pasta.caminho()), fs::directory_iterator()), 1);
}

TEST_F(NotaPdf, previewKeepingItsPictures_showsAFileChangedUnderTheSameName) {
    // The preview keeps what it decoded between refreshes; a picture replaced
    // under the same name must still show its new pixels, and the same bytes
    // must give the same page as a fresh reading.
    np::documento::LeiturasRecentes recentes;
    // The cache of decoded pictures is shared across the compositions of this test; 2 pixels a
    // point composes the preview's page.
    opcoes = {.durabilidade = np::plataforma::Durabilidade::SemSincronizar,
              .pixels_por_ponto = 2,
              .leituras_recentes = &recentes};
    const auto marca = pasta / "marca.png";
    const auto centro_da_marca = [&](QColor cor) {
        // 150 x 90 is 5:3, filling the box; 10, 8.6 cm lies inside it.
        salvar(marca, imagem_solida(150, 90, cor));
        return leitor.renderizar(compor(amostra(), "", marca.string()), 2).em(10 * CM, 8.6 * CM);
    };
    const auto vermelha = centro_da_marca(Qt::red);
    // The same colour twice gives the same pixel; a new colour under the same name must differ.
    EXPECT_EQ(centro_da_marca(Qt::red), vermelha);
    EXPECT_NE(centro_da_marca(Qt::blue), vermelha);

    // Composed once without the cache and once with it, under different names, the two files must
    // be byte for byte equal.
    opcoes.leituras_recentes = nullptr;
    const std::string sem_guardar = ler_arquivo(compor(amostra(), "", marca.string(), "a.pdf"));
    opcoes.leituras_recentes = &recentes;
    EXPECT_EQ(ler_arquivo(compor(amostra(), "", marca.string(), "b.pdf")), sem_guardar);
}

TEST_F(NotaPdf, watermarkOverLogo_logoFadedOnlyWhereTheyMeet) {
    // The logo box reaches down to 4.2 cm from the top, the watermark box
    // starts at 2.4 cm; a full-box watermark lies over the logo's lower part.
    const auto logo = salvar(pasta / "logo.png", imagem_solida(40, 20, Qt::red)).string();
    const auto marca = salvar(pasta / "marca.png", imagem_solida(150, 90, Qt::black)).string();
    const Raster raster = leitor.renderizar(compor(amostra(), logo, marca), 2);
    const auto acima = raster.em(3.5 * CM, 2.3 * CM);
    const auto abaixo = raster.em(3.5 * CM, 4.0 * CM);
    // 2.3 cm down lies above the watermark's top at 2.4 cm, so the logo's red shows untouched
    // there.
    EXPECT_EQ(acima, (std::array<int, 3>{255, 0, 0}));
    // At 4.0 cm down, inside the watermark, red reads about 235.
    EXPECT_NEAR(abaixo[0], 235, 3);
}

// ---------------------------------------------------------------------------
// Failures

TEST_F(NotaPdf, logoMissingOrEmptyPath_noLogoNoMessage) {
    // An empty path and a path to no file both give a page without a logo and no message.
    for (const std::string& logo : {std::string{}, (pasta / "apagado.png").string()}) {
        const PaginaLida pagina = leitor.ler(compor(amostra(), logo));
        EXPECT_TRUE(pagina.imagens.empty()) << logo;
    }
    EXPECT_EQ(saida.str(), "");
}

TEST_F(NotaPdf, logoThatCannotBeDrawn_oneLineAndPageWithoutLogo) {
    // Three kinds of unreadable logo: text named .png, a directory, and a PNG cut after 40 bytes.
    np::teste::escrever_arquivo(pasta / "texto.png", "isto não é uma imagem\n");
    np::teste::escrever_arquivo(
        pasta / "truncado.png",
        ler_arquivo(salvar(pasta / "bom.png", imagem_solida(9, 9, Qt::red))).substr(0, 40));
    fs::create_directory(pasta / "pasta.png");
    for (const char* nome : {"texto.png", "pasta.png", "truncado.png"}) {
        // Cleared each pass, so only this composition's message is checked.
        saida.str("");
        const fs::path nota = compor(amostra(), (pasta / nome).string());
        const std::string linha = saida.str();
        const std::string prefixo = "Erro ao carregar a imagem do logo: ";
        // One line: the prefix, a description after it, and one newline at the end.
        EXPECT_EQ(linha.rfind(prefixo, 0), 0u) << linha;
        EXPECT_GT(linha.size(), prefixo.size() + 1) << "sem descrição";
        EXPECT_EQ(std::count(linha.begin(), linha.end(), '\n'), 1) << linha;
        EXPECT_EQ(linha.back(), '\n');
        const PaginaLida pagina = leitor.ler(nota);
        EXPECT_TRUE(pagina.imagens.empty()) << nome;
        // The rest of the page is still drawn.
        EXPECT_NE(pagina.achar("NOTA PROMISSÓRIA Nº 017"), nullptr) << nome;
    }
}

// Unlike the logo, an unreadable watermark refuses the whole note.
TEST_F(NotaPdf, watermarkThatCannotBeDrawn_throwsAndTargetUntouched) {
    np::teste::escrever_arquivo(pasta / "marca.png", "não é imagem");
    fs::create_directory(pasta / "marca_pasta");
    for (const char* nome : {"marca.png", "marca_pasta"}) {
        np::teste::escrever_arquivo(pasta / "nota.pdf", "conteúdo anterior");
        EXPECT_THROW(compor(amostra(), "", (pasta / nome).string()), np::documento::ErroComposicao)
            << nome;
        EXPECT_EQ(ler_arquivo(pasta / "nota.pdf"), "conteúdo anterior");
    }
    // marca.png, marca_pasta and nota.pdf: three entries, so no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(pasta.caminho()), fs::directory_iterator()), 3);
}

// A missing watermark is left out silently, like a missing logo.
TEST_F(NotaPdf, watermarkMissing_noWatermarkNoMessage) {
    const PaginaLida pagina = leitor.ler(compor(amostra(), "", (pasta / "sumiu.png").string()));
    EXPECT_TRUE(pagina.imagens.empty());
    EXPECT_EQ(saida.str(), "");
}

TEST_F(NotaPdf, targetThatCannotBeWritten_throwsAndCreatesNothing) {
    // A target in a missing folder throws and the folder is not created.
    EXPECT_THROW(compor(amostra(), "", "", "nao_existe/nota.pdf"), np::plataforma::ErroArquivo);
    EXPECT_FALSE(fs::exists(pasta / "nao_existe"));

    fs::create_directory(pasta / "ocupado");
    np::teste::escrever_arquivo(pasta / "ocupado" / "dentro.txt", "x");
    // A directory as target throws and its contents stay.
    EXPECT_THROW(compor(amostra(), "", "", "ocupado"), np::plataforma::ErroArquivo);
    EXPECT_EQ(ler_arquivo(pasta / "ocupado" / "dentro.txt"), "x");
}

TEST_F(NotaPdf, existingTarget_replacedWhole) {
    np::teste::escrever_arquivo(pasta / "nota.pdf", std::string(200000, 'x'));
    const fs::path nota = compor(amostra());
    const std::string pdf = ler_arquivo(nota);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // 101 x's in a row can only come from the old content.
    EXPECT_EQ(pdf.find('x' + std::string(100, 'x')), std::string::npos);
    EXPECT_NE(leitor.ler(nota).achar("NOTA PROMISSÓRIA Nº 017"), nullptr);
}

TEST_F(NotaPdf, nonAsciiAndRelativePaths_work) {
    // Changes the working directory to the folder for this scope, so the relative names below
    // resolve there.
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    salvar(pasta / "logotipo ç.png", imagem_solida(40, 20, Qt::red));
    construir_pdf("promissória ã.pdf", amostra(), "logotipo ç.png", "", saida);
    EXPECT_EQ(saida.str(), "");
    // The path is built from UTF-8 so it names the file exactly.
    const PaginaLida pagina =
        leitor.ler(pasta.caminho() / fs::path(std::u8string(u8"promissória ã.pdf")));
    EXPECT_EQ(pagina.imagens.size(), 1u);
}

TEST_F(NotaPdf, composedNote_passesQpdfCheck) {
    QImage transparente(40, 20, QImage::Format_ARGB32);
    // Semi-transparent green, so the logo needs a soft mask.
    transparente.fill(QColor(0, 128, 0, 100));
    const auto logo = salvar(pasta / "logo.png", transparente).string();
    const auto marca = salvar(pasta / "marca.jpg", imagem_solida(300, 200, Qt::gray)).string();
    auto valores = amostra();
    // Parentheses and backslashes must be escaped in PDF literal strings; Ωmega prints as ?mega.
    valores["Credor:"] = "(Parênteses) \\barra\\ Ωmega";
    const fs::path nota = compor(valores, logo, marca);
    // Paths single-quoted for the shell; qpdf's output goes to a file that is shown on failure;
    // qpdf must be on the PATH.
    const std::string comando =
        "qpdf --check '" + nota.string() + "' > '" + (pasta / "qpdf.txt").string() + "' 2>&1";
    // Exit status 0 only when qpdf finds no problem.
    const int codigo = std::system(comando.c_str());
    EXPECT_EQ(codigo, 0) << ler_arquivo(pasta / "qpdf.txt");
}

// ---------------------------------------------------------------------------
// Pictures from outside: broken, absurd, special files and real photos.

// A JPEG written line by line with libjpeg, so that a photo-sized one needs no
// picture of its size in memory. `escuro(x, y)`: black there, white elsewhere.
// CMYK is stored inverted, as Adobe software (nearly every CMYK JPEG) does.
// `orientacao`: the EXIF orientation, 1 for none.
template <class Escuro>
fs::path escrever_jpeg(const fs::path& arquivo, int largura, int altura, bool cmyk,
                       unsigned orientacao, Escuro escuro) {
    // A file that cannot be opened throws.
    std::FILE* saida = std::fopen(arquivo.c_str(), "wb");
    if (!saida)
        throw std::runtime_error("não abriu " + arquivo.string());
    jpeg_compress_struct info{};
    jpeg_error_mgr erros{};
    // libjpeg's standard error handler ends the process on an error instead of returning.
    info.err = jpeg_std_error(&erros);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, saida);
    info.image_width = static_cast<JDIMENSION>(largura);
    info.image_height = static_cast<JDIMENSION>(altura);
    info.input_components = cmyk ? 4 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 50; the tests read back only large black and white regions, which survive it.
    jpeg_set_quality(&info, 50, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Markers must be written after jpeg_start_compress and before the first scanline, so the EXIF
    // segment goes here.
    if (orientacao != 1) {
        std::string exif("Exif\0\0MM\0\x2A\0\0\0\x08"
                         "\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0"
                         "\0\0\0\0",
                         32);
        // The payload is the same as in salvar_com_quarto_de_volta; byte 23 takes the orientation,
        // so the value must fit a byte.
        exif[23] = static_cast<char>(orientacao);
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                          static_cast<unsigned>(exif.size()));
    }
    const int componentes = info.input_components;
    // One row buffer reused for every line: width times components samples.
    std::vector<JSAMPLE> linha(static_cast<std::size_t>(largura) * componentes);
    for (int y = 0; y < altura; ++y) {
        for (int x = 0; x < largura; ++x) {
            JSAMPLE* p = &linha[static_cast<std::size_t>(x) * componentes];
            // escuro decides each pixel: black where it is true, white elsewhere.
            const bool preto = escuro(x, y);
            if (cmyk) { // inverted: 255 is no ink
                p[0] = p[1] = p[2] = 255;
                // Only the fourth channel varies: black gets full ink, stored as 0 since values
                // are inverted.
                p[3] = preto ? 0 : 255;
            } else {
                p[0] = p[1] = p[2] = preto ? 0 : 255;
            }
        }
        JSAMPROW linhas[] = {linha.data()};
        // One line at a time, so memory stays one row whatever the height.
        jpeg_write_scanlines(&info, linhas, 1);
    }
    // Finish, release libjpeg's state, then close the file.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(saida);
    return arquivo;
}

// The bytes of a small JPEG with its frame header saying `largura` x `altura`.
std::string jpeg_declarando(const std::string& jpeg, int largura, int altura) {
    // Walks segments from offset 2, past the start marker, each a marker and a big-endian two-byte
    // length that counts itself; it assumes no padding between segments.
    std::string bytes = jpeg;
    for (std::size_t i = 2; i + 9 < bytes.size();) {
        const auto marcador = static_cast<unsigned char>(bytes[i + 1]);
        const std::size_t tamanho = (static_cast<unsigned char>(bytes[i + 2]) << 8) |
                                    static_cast<unsigned char>(bytes[i + 3]);
        // The first baseline frame header: its height and width follow the length and precision
        // bytes, high byte first, and are overwritten; a JPEG with no such frame, a progressive
        // one for instance, throws.
        if (marcador == 0xC0) {
            bytes[i + 5] = static_cast<char>(altura >> 8);
            bytes[i + 6] = static_cast<char>(altura & 0xFF);
            bytes[i + 7] = static_cast<char>(largura >> 8);
            bytes[i + 8] = static_cast<char>(largura & 0xFF);
            return bytes;
        }
        // Skips the marker and its segment.
        i += 2 + tamanho;
    }
    throw std::runtime_error("JPEG sem quadro");
}

// A JPEG's bytes up to the end of its scan header: every marker, no data.
std::string so_cabecalho(const std::string& jpeg) {
    for (std::size_t i = 2; i + 3 < jpeg.size();) {
        const auto marcador = static_cast<unsigned char>(jpeg[i + 1]);
        const std::size_t tamanho = (static_cast<unsigned char>(jpeg[i + 2]) << 8) |
                                    static_cast<unsigned char>(jpeg[i + 3]);
        // At the scan header everything through it is kept and the end marker appended, so the
        // result has no image data.
        if (marcador == 0xDA)
            return jpeg.substr(0, i + 2 + tamanho) + "\xFF\xD9";
        i += 2 + tamanho;
    }
    throw std::runtime_error("JPEG sem varredura");
}

// Big-endian 32 bits, as PNG stores numbers.
std::string u32_png(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string bloco_png(const std::string& tipo, const std::string& dados) {
    // The CRC covers the type and the data, not the length.
    const std::string corpo = tipo + dados;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(corpo.data()), static_cast<uInt>(corpo.size())));
    return u32_png(static_cast<std::uint32_t>(dados.size())) + corpo + u32_png(crc);
}

// A PNG of RGB samples of `bits` bits: its signature, its header, `dados`
// (zlib-compressed lines) and its end.
std::string png_com(std::uint32_t largura, std::uint32_t altura, int bits,
                    const std::string& dados) {
    // Width, height, the sample depth and four further bytes: 13 in all.
    const std::string cabecalho =
        u32_png(largura) + u32_png(altura) + static_cast<char>(bits) + std::string("\x02\0\0\0", 4);
    return std::string("\x89PNG\r\n\x1A\n", 8) + bloco_png("IHDR", cabecalho) +
           bloco_png("IDAT", dados) + bloco_png("IEND", "");
}

// A PNG whose header says `largura` x `altura`, with a token of data.
std::string png_declarando(std::uint32_t largura, std::uint32_t altura) {
    // Only the header matters to the cases; the data is a short fixed zlib stream.
    return png_com(largura, altura, 8, std::string("\x78\x9C\x03\0\0\0\0\x01", 8));
}

// A BMP whose header says `largura` x `altura` (negative: stored top down, or
// nonsense), 24 bits a pixel, with a few bytes of data.
std::string bmp_declarando(std::int32_t largura, std::int32_t altura) {
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    // 16 bytes of pixels whatever the declared size; file size 14 + 40 + 16 = 70 and pixel offset
    // 54 = 14 + 40.
    const std::string dados(16, '\0');
    return "BM" + u32(14 + 40 + static_cast<std::uint32_t>(dados.size())) + u32(0) + u32(54) +
           u32(40) + u32(static_cast<std::uint32_t>(largura)) +
           u32(static_cast<std::uint32_t>(altura)) + u16(1) + u16(24) + u32(0) + u32(0) +
           u32(2835) + u32(2835) + u32(0) + u32(0) + dados;
}

// A GIF whose screen and only frame say `largura` x `altura`, with no pixels.
std::string gif_declarando(std::uint16_t largura, std::uint16_t altura) {
    auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    // The screen and the frame both say the declared size.
    return "GIF89a" + u16(largura) + u16(altura) + std::string("\x80\0\0", 3) +
           std::string(6, '\0') + "\x2C" + u16(0) + u16(0) + u16(largura) + u16(altura) +
           std::string("\0\x02\x02\x44\x01\0\x3B", 7);
}

// An RGB PNG of `bits`-bit samples, compressed a line at a time, so that no
// picture of its size is held in memory. Lines above `linhas_pretas` are
// black, the others white.
fs::path escrever_png(const fs::path& arquivo, int largura, int altura, int bits,
                      int linhas_pretas) {
    // A zero-initialised stream uses zlib's default allocators.
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    std::string dados;
    // Each line is a filter byte plus width x 3 samples of bits/8 bytes: 7000 wide at 8 bits is
    // 21001 bytes, 4200 wide at 16 bits 25201.
    std::vector<unsigned char> linha(1 + static_cast<std::size_t>(largura) * 3 * (bits / 8));
    std::vector<unsigned char> saida(1 << 16);
    for (int y = 0; y < altura; ++y) {
        linha[0] = 0; // no filter
        // Every byte is 0x00 or 0xFF, so 16-bit samples are 0 or 65535.
        std::fill(linha.begin() + 1, linha.end(), y < linhas_pretas ? 0x00 : 0xFF);
        z.next_in = linha.data();
        z.avail_in = static_cast<uInt>(linha.size());
        // Only the last line finishes the stream.
        const int modo = y + 1 == altura ? Z_FINISH : Z_NO_FLUSH;
        // Drains until a call leaves room in the output buffer; a full buffer may mean more output
        // is waiting.
        do {
            z.next_out = saida.data();
            z.avail_out = static_cast<uInt>(saida.size());
            deflate(&z, modo);
            dados.append(reinterpret_cast<const char*>(saida.data()), saida.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    // All the compressed lines go in one IDAT chunk.
    np::teste::escrever_arquivo(arquivo, png_com(static_cast<std::uint32_t>(largura),
                                                 static_cast<std::uint32_t>(altura), bits, dados));
    return arquivo;
}

// The saved note's options, all defaults; the tests below tell the two sets apart by whether
// pixels_por_ponto is above 0.
const np::documento::OpcoesPdf OPCOES_NOTA_SALVA{};
// Used as the preview's options: no syncing, and 1.5 as its second value.
const np::documento::OpcoesPdf OPCOES_DA_PREVIEW{np::plataforma::Durabilidade::SemSincronizar, 1.5};

struct CasoImagemRuim {
    const char* nome;
    // Makes the picture in the folder; returns its path.
    std::function<fs::path(const fs::path&)> criar;
    const char* motivo; // what the description says
};

class ImagemQueNaoSeDesenha : public NotaPdf, public ::testing::WithParamInterface<CasoImagemRuim> {
  protected:
    // Composes on another thread and gives up after a while: a picture that
    // makes the composer wait (a FIFO with no writer) fails the test instead
    // of hanging it, and is then released by opening its other end.
    std::string compor_sem_travar(const std::string& logo, const std::string& marca) {
        // Captures by reference; get() below waits for the task, so logo and marca outlive it.
        // Returns "" on success or the error's text; any other exception comes out of get.
        auto tarefa = std::async(std::launch::async, [&]() -> std::string {
            try {
                compor(amostra(), logo, marca);
                return "";
            } catch (const np::documento::ErroComposicao& erro) {
                return erro.what();
            }
        });
        // After 30 s the test fails and opens each non-empty path for writing without blocking;
        // for a FIFO this gives the stuck reader a writer, so its open returns.
        if (tarefa.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "a composição parou em " << logo << marca;
            for (const std::string& caminho : {logo, marca}) {
                const int fd =
                    caminho.empty() ? -1 : ::open(caminho.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        }
        return tarefa.get();
    }
};

// Both option sets in turn: a bad logo is logged once and dropped, a bad watermark throws with the
// same reason and leaves the target untouched.
TEST_P(ImagemQueNaoSeDesenha, logoOneLineAndWholePageWithoutIt_watermarkFailsTheNote) {
    const CasoImagemRuim& caso = GetParam();
    const std::string imagem = caso.criar(pasta.caminho()).string();
    for (const auto& escolhidas : {OPCOES_NOTA_SALVA, OPCOES_DA_PREVIEW}) {
        opcoes = escolhidas;
        // A pixels_por_ponto above 0 marks the preview.
        SCOPED_TRACE(opcoes.pixels_por_ponto > 0 ? "preview" : "nota salva");

        saida.str("");
        // "" means composed without an exception.
        EXPECT_EQ(compor_sem_travar(imagem, ""), "");
        const std::string linha = saida.str();
        EXPECT_EQ(linha.rfind("Erro ao carregar a imagem do logo: ", 0), 0u) << linha;
        EXPECT_NE(linha.find(caso.motivo), std::string::npos) << linha;
        EXPECT_EQ(std::count(linha.begin(), linha.end(), '\n'), 1) << linha;
        // Every text and line is there: nothing broke the page's drawing.
        const PaginaLida pagina = leitor.ler(pasta / "nota.pdf");
        EXPECT_TRUE(pagina.imagens.empty());
        // Still eleven texts and two strokes: the whole page.
        EXPECT_EQ(pagina.trechos.size(), 11u);
        EXPECT_EQ(pagina.tracos.size(), 2u);
        EXPECT_NE(pagina.achar("CPF/CNPJ: 123.456.789-09"), nullptr);

        // Known bytes in the target before the watermark attempt.
        np::teste::escrever_arquivo(pasta / "nota.pdf", "conteúdo anterior");
        const std::string erro = compor_sem_travar("", imagem);
        EXPECT_NE(erro.find(caso.motivo), std::string::npos) << erro;
        EXPECT_EQ(ler_arquivo(pasta / "nota.pdf"), "conteúdo anterior");
    }
}

// Writes base.jpg, a 64 x 48 gradient, and returns its bytes for the cases to reshape.
std::string jpeg_pequeno(const fs::path& pasta) {
    return ler_arquivo(salvar(pasta / "base.jpg", degrade(64, 48, false)));
}

// The limits by the rows: 30001 wide is one past 30000; 20000 x 10001 = 200 020 000 pixels, just
// over 200 million; 20000 x 20000 top down is 400 million; 256 MiB + 1 is 268 435 457 bytes; zero
// or negative sizes are invalid; a FIFO and /dev/zero are not regular files.
INSTANTIATE_TEST_SUITE_P(
    Casos, ImagemQueNaoSeDesenha,
    ::testing::Values(
        CasoImagemRuim{"pngWiderThanLibpngReads",
                       [](const fs::path& p) {
                           np::teste::escrever_arquivo(p / "a.png", png_declarando(1000001, 1));
                           return p / "a.png";
                       },
                       "é grande demais"},
        CasoImagemRuim{"pngWiderThan2To31",
                       [](const fs::path& p) {
                           np::teste::escrever_arquivo(p / "a.png", png_declarando(0x80000001u, 1));
                           return p / "a.png";
                       },
                       "é grande demais"},
        CasoImagemRuim{"bmpNegativeWidth",
                       [](const fs::path& p) {
                           np::teste::escrever_arquivo(p / "a.bmp", bmp_declarando(-5, 2));
                           return p / "a.bmp";
                       },
                       "não tem tamanho válido"},
        CasoImagemRuim{"bmpTopDown400Megapixels",
                       [](const fs::path& p) {
                           np::teste::escrever_arquivo(p / "a.bmp", bmp_declarando(20000, -20000));
                           return p / "a.bmp";
                       },
                       "é grande demais"},
        CasoImagemRuim{"gifZeroByZero",
                       [](const fs::path& p) {
                           np::teste::escrever_arquivo(p / "a.gif", gif_declarando(0, 0));
                           return p / "a.gif";
                       },
                       "não tem tamanho válido"},
        CasoImagemRuim{"jpegZeroByZero",
                       [](const fs::path& p) {
                           np::teste::escrever_arquivo(p / "zero.jpg",
                                                       jpeg_declarando(jpeg_pequeno(p), 0, 0));
                           return p / "zero.jpg";
                       },
                       "não tem tamanho válido"},
        CasoImagemRuim{"jpegZeroHigh",
                       [](const fs::path& p) {
                           np::teste::escrever_arquivo(p / "zero.jpg",
                                                       jpeg_declarando(jpeg_pequeno(p), 64, 0));
                           return p / "zero.jpg";
                       },
                       "não tem tamanho válido"},
        CasoImagemRuim{"jpegHeaderOnlyDeclaring65500Square",
                       [](const fs::path& p) {
                           np::teste::escrever_arquivo(
                               p / "enorme.jpg",
                               so_cabecalho(jpeg_declarando(jpeg_pequeno(p), 65500, 65500)));
                           return p / "enorme.jpg";
                       },
                       "é grande demais"},
        CasoImagemRuim{"pngWiderThan30000",
                       [](const fs::path& p) {
                           np::teste::escrever_arquivo(p / "largo.png", png_declarando(30001, 1));
                           return p / "largo.png";
                       },
                       "é grande demais"},
        CasoImagemRuim{"pngOver200Megapixels",
                       [](const fs::path& p) {
                           np::teste::escrever_arquivo(p / "mega.png",
                                                       png_declarando(20000, 10001));
                           return p / "mega.png";
                       },
                       "é grande demais"},
        CasoImagemRuim{"jpegHeaderOnly",
                       [](const fs::path& p) {
                           np::teste::escrever_arquivo(p / "vazio.jpg",
                                                       so_cabecalho(jpeg_pequeno(p)));
                           return p / "vazio.jpg";
                       },
                       "está corrompida ou incompleta"},
        CasoImagemRuim{"jpegCutShort",
                       [](const fs::path& p) {
                           const std::string inteiro = jpeg_pequeno(p);
                           np::teste::escrever_arquivo(p / "cortado.jpg",
                                                       inteiro.substr(0, inteiro.size() * 3 / 4));
                           return p / "cortado.jpg";
                       },
                       "está corrompida ou incompleta"},
        CasoImagemRuim{"fifo",
                       [](const fs::path& p) {
                           // A FIFO with no writer: opening it to read would block, which
                           // compor_sem_travar guards against.
                           if (::mkfifo((p / "fifo.png").c_str(), 0600) != 0)
                               throw std::runtime_error("mkfifo falhou");
                           return p / "fifo.png";
                       },
                       "não é um arquivo comum"},
        // Sparse: nothing of it is written or read.
        CasoImagemRuim{"fileOver256MiB",
                       [](const fs::path& p) {
                           np::teste::escrever_arquivo(p / "enorme.png", png_declarando(100, 100));
                           // Extending the file writes nothing, so it stays sparse where the file
                           // system allows.
                           fs::resize_file(p / "enorme.png", 256ull * 1024 * 1024 + 1);
                           return p / "enorme.png";
                       },
                       "é grande demais para uma imagem (mais de 256 MiB)"},
        CasoImagemRuim{"devZero", [](const fs::path&) { return fs::path("/dev/zero"); },
                       "não é um arquivo comum"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Bytes between two segments make libjpeg warn, but the picture is whole:
// some cameras write them. It is drawn, saved (libharu's stricter parser
// refuses it as it is) and previewed.
TEST_F(NotaPdf, jpegWithBytesBetweenSegments_stillDrawn) {
    // Three zero bytes go in before the first FF C0 pair, taken as the frame header.
    std::string jpeg = ler_arquivo(salvar(pasta / "base.jpg", imagem_solida(64, 32, Qt::blue)));
    jpeg.insert(jpeg.find("\xFF\xC0"), std::string(3, '\0'));
    np::teste::escrever_arquivo(pasta / "logo.jpg", jpeg);
    for (const auto& escolhidas : {OPCOES_NOTA_SALVA, OPCOES_DA_PREVIEW}) {
        opcoes = escolhidas;
        const fs::path nota = compor(amostra(), (pasta / "logo.jpg").string());
        // No warning reaches the log.
        EXPECT_EQ(saida.str(), "");
        EXPECT_EQ(leitor.ler(nota).imagens.size(), 1u);
        // 64 x 32 goes on the title's left; 3.7, 2.5 cm lies inside.
        const auto cor = leitor.renderizar(nota, 2).em(3.7 * CM, 2.5 * CM);
        EXPECT_NEAR(cor[0], 0, 12);
        EXPECT_NEAR(cor[2], 254, 12);
    }
}

TEST(LugarNaCaixa, pictureWithoutSize_hasNoPlaceAndNoNonFiniteNumber) {
    // x 10, y 20, width 100, height 50, centred, as the 2 x 2 case below bears out.
    const np::documento::Caixa caixa{10, 20, 100, 50, np::documento::Posicao::Centro};
    for (const QSize tamanho :
         {QSize(0, 0), QSize(0, 7), QSize(7, 0), QSize(-1, -1), QSize(-3, 5), QSize()}) {
        // Any empty, zero or negative size gives a null rectangle.
        const QRectF lugar = np::documento::lugar_na_caixa(tamanho, caixa);
        EXPECT_TRUE(lugar.isNull()) << tamanho.width() << "x" << tamanho.height();
    }
    // A 2 x 2 picture in a 100 x 50 box: the height limits it to 50 x 50, centred across at 10 +
    // (100 - 50) / 2 = 35.
    EXPECT_EQ(np::documento::lugar_na_caixa(QSize(2, 2), caixa), QRectF(35, 20, 50, 50));
}

// Photos and scans far larger than Qt decodes by default: upright, in their
// box, with no more pixels in the file than the page uses at 600 per inch. The
// upright picture's top half is black, its bottom half white.
struct CasoFoto {
    const char* nome;
    std::function<fs::path(const fs::path&)> criar;
    // The watermark's place, in cm from the left and from the top.
    double x0, x1;
    // The logo's height: its box's full 2 cm, or less where it keeps clear
    // of the title on its left (2.15 cm wide there).
    double altura_logo;
};

class FotoGrande : public NotaPdf, public ::testing::WithParamInterface<CasoFoto> {};

TEST_P(FotoGrande, drawnUprightAt600PixelsPerInchAtMost_inTheSavedNoteAndThePreview) {
    const CasoFoto& caso = GetParam();
    // The row's file is written once and used for both option sets.
    const std::string foto = caso.criar(pasta.caminho()).string();
    for (const auto& escolhidas : {OPCOES_NOTA_SALVA, OPCOES_DA_PREVIEW}) {
        opcoes = escolhidas;
        const bool salva = opcoes.pixels_por_ponto == 0;
        SCOPED_TRACE(salva ? "nota salva" : "preview");
        // The saved note uses the photo as logo and watermark, the preview only as watermark.
        const fs::path nota = compor(amostra(), salva ? foto : "", foto);
        EXPECT_EQ(saida.str(), "");
        const PaginaLida pagina = leitor.ler(nota);
        ASSERT_EQ(pagina.imagens.size(), salva ? 2u : 1u);
        const ImagemDesenhada& marca = pagina.imagens.back();
        esperar_caixa(marca, caso.x0, 2.4, caso.x1, 11.4);
        // 600 / 2.54, about 236.2 pixels a cm: 9 cm is about 2126 pixels.
        const double por_cm = 600 / 2.54;
        // At most 600 per inch, give or take two pixels; the saved note must also reach it within
        // one.
        EXPECT_LE(marca.largura_px, (caso.x1 - caso.x0) * por_cm + 2);
        EXPECT_LE(marca.altura_px, 9 * por_cm + 2);
        if (salva) {
            EXPECT_GE(marca.largura_px, (caso.x1 - caso.x0) * por_cm - 1);
            EXPECT_GE(marca.altura_px, 9 * por_cm - 1);
            EXPECT_NEAR(pagina.imagens[0].caixa.y1 - pagina.imagens[0].caixa.y0,
                        caso.altura_logo * CM, TOLERANCIA);
        }
        const Raster raster = leitor.renderizar(nota, 1);
        // 2.6 cm down is in the picture's top half, black at 8 %, about 235; 10.8 cm is in its
        // bottom half, white.
        for (int canal : raster.em(8 * CM, 2.6 * CM))
            EXPECT_NEAR(canal, 235, 3);
        EXPECT_EQ(raster.em(8 * CM, 10.8 * CM), (std::array<int, 3>{255, 255, 255}));
    }
}

// An upright 6000 x 8000 is 3:4, 9 cm high and 6.75 cm wide, centred in 3 to 18 cm: 7.125 to
// 13.875. 4:3 gives 12 cm, 4.5 to 16.5; 7:5 gives 12.6 cm, 4.2 to 16.8; a square gives 9 cm, 6 to
// 15. As logos, 4:3 on the left is 2.15 wide and 1.6125 high; a square or taller picture reaches
// the 2 cm limit.
INSTANTIATE_TEST_SUITE_P(
    Casos, FotoGrande,
    ::testing::Values(
        // 8000 x 6000 stored, a quarter turn in EXIF: upright 6000 x 8000,
        // whose top is the stored left.
        CasoFoto{"jpeg48MegapixelsTurned",
                 [](const fs::path& p) {
                     return escrever_jpeg(p / "girada.jpg", 8000, 6000, false, 6,
                                          [](int x, int) { return x < 4000; });
                 },
                 7.125, 13.875, 2},
        CasoFoto{"cmykJpeg8000x6000",
                 [](const fs::path& p) {
                     return escrever_jpeg(p / "cmyk.jpg", 8000, 6000, true, 1,
                                          [](int, int y) { return y < 3000; });
                 },
                 4.5, 16.5, 2.15 * 3 / 4},
        CasoFoto{
            "png7000x5000",
            [](const fs::path& p) { return escrever_png(p / "grande.png", 7000, 5000, 8, 2500); },
            4.2, 16.8, 2.15 * 5 / 7},
        // 141 MB decoded: Qt reads 16-bit samples whole before it scales.
        CasoFoto{
            "png16Bits4200x4200",
            [](const fs::path& p) { return escrever_png(p / "16bits.png", 4200, 4200, 16, 2100); },
            6, 15, 2}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(NotaPdf, savedNote_largeJpegThatCanGoInAsItIsStillDoes_otherPicturesCutTo600PerInch) {
    // 12 megapixels, four times what the watermark box uses at 600 per inch.
    const auto marca = escrever_jpeg(pasta / "marca.jpg", 4000, 3000, false, 1,
                                     [](int, int y) { return y < 1500; });
    // Twice what the logo box uses.
    const auto logo = salvar(pasta / "logo.png", degrade(2000, 1000, true));
    // Both pictures on the saved note.
    const fs::path nota = compor(amostra(), logo.string(), marca.string());
    EXPECT_EQ(saida.str(), "");
    const std::string pdf = ler_arquivo(nota);
    // The JPEG's bytes are in the PDF unchanged.
    EXPECT_NE(pdf.find(ler_arquivo(marca)), std::string::npos);
    const PaginaLida pagina = leitor.ler(nota);
    ASSERT_EQ(pagina.imagens.size(), 2u);
    // The full 4000-pixel width is kept.
    EXPECT_EQ(pagina.imagens[1].largura_px, 4000);
    // Its place on the title's left, 2.15 x 1.075 cm at 600 per inch: 508 x
    // 254, give or take a pixel its place touches.
    EXPECT_NEAR(pagina.imagens[0].largura_px, 508, 1);
    // 2.15 x 236.22 = 507.9 and 1.075 x 236.22 = 253.9 pixels, rounded to the pixels the place
    // touches.
    EXPECT_NEAR(pagina.imagens[0].altura_px, 254, 1);
    esperar_caixa(pagina.imagens[0], 1.7, 2.2, 3.85, 3.275);
}

// ---------------------------------------------------------------------------
// The preview's page: its pictures keep only the pixels their place touches
// at the preview's scale, and it is the same page.

const np::documento::OpcoesPdf OPCOES_PREVIEW{np::plataforma::Durabilidade::SemSincronizar, 1.5};

struct CasoPreview {
    const char* nome;
    const char* arquivo;
    int largura, altura; // as stored
    bool girada;         // with an EXIF quarter turn
    bool marca;          // the watermark, else the logo
    // Samples in the preview's file.
    int largura_px, altura_px;
};

class PictureInThePreview : public NotaPdf, public ::testing::WithParamInterface<CasoPreview> {};

// At 1.5 pixels a point a logo two to one, on the title's left (1.7 to 3.85
// cm across, 2.2 to 3.275 cm down), covers pixels 72 to 164 by 93 to 140; one
// taller than wide, in the box's full height (2.2 to 4.2 cm down), 93 to 179;
// the watermark's box (3 to 18 cm, 2.4 to 11.4 cm) 127 to 766 by 102 to 485.
TEST_P(PictureInThePreview, cutToThePixelsItsPlaceTouches_sameBoxAsTheSavedNote) {
    const CasoPreview& caso = GetParam();
    // Watermark rows get opaque gradients, logo rows transparent ones.
    const QImage imagem = degrade(caso.largura, caso.altura, !caso.marca);
    const std::string arquivo =
        caso.girada ? salvar_com_quarto_de_volta(pasta / caso.arquivo, imagem).string()
                    : salvar(pasta / caso.arquivo, imagem).string();
    const std::string logo = caso.marca ? "" : arquivo;
    const std::string marca = caso.marca ? arquivo : "";

    // Saved first with the fixture's default options, then the preview under another name.
    const PaginaLida salva = leitor.ler(compor(amostra(), logo, marca, "salva.pdf"));
    opcoes = OPCOES_PREVIEW;
    const PaginaLida preview = leitor.ler(compor(amostra(), logo, marca, "preview.pdf"));
    EXPECT_EQ(saida.str(), "");
    ASSERT_EQ(salva.imagens.size(), 1u);
    ASSERT_EQ(preview.imagens.size(), 1u);

    // At 1.5 pixels a point, 1.7 cm = 48.19 pt is pixel 72.3 and 3.85 cm = 109.13 pt is 163.7:
    // columns 72 to 164, 92 pixels; 2.2 to 3.275 cm gives 93.5 to 139.2, rows 93 to 140, 47
    // pixels. A 40 x 20 logo has fewer samples than that and is kept whole.
    EXPECT_EQ(preview.imagens[0].largura_px, caso.largura_px);
    EXPECT_EQ(preview.imagens[0].altura_px, caso.altura_px);
    // A turned picture's upright width is its stored height.
    const int largura_em_pe = caso.girada ? caso.altura : caso.largura;
    EXPECT_EQ(salva.imagens[0].largura_px, largura_em_pe) << "the saved note keeps every pixel";
    const fz_rect a = salva.imagens[0].caixa, b = preview.imagens[0].caixa;
    EXPECT_NEAR(a.x0, b.x0, TOLERANCIA);
    EXPECT_NEAR(a.x1, b.x1, TOLERANCIA);
    EXPECT_NEAR(a.y0, b.y0, TOLERANCIA);
    EXPECT_NEAR(a.y1, b.y1, TOLERANCIA);
    // The same transparency in both.
    EXPECT_EQ(preview.imagens[0].alfa, salva.imagens[0].alfa);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PictureInThePreview,
    ::testing::Values(
        CasoPreview{"transparentPngLogo", "logo.png", 400, 200, false, false, 92, 47},
        CasoPreview{"jpegLogo", "logo.jpg", 400, 200, false, false, 92, 47},
        CasoPreview{"turnedJpegLogo_upright", "logo.jpg", 400, 200, true, false, 43, 86},
        CasoPreview{"smallLogo_keptWhole", "logo.png", 40, 20, false, false, 40, 20},
        CasoPreview{"jpegWatermark", "marca.jpg", 1200, 720, false, true, 639, 383},
        CasoPreview{"oddSizedJpegWatermark", "marca.jpg", 1201, 721, false, true, 639, 383},
        CasoPreview{"bmpWatermark", "marca.bmp", 1000, 600, false, true, 639, 383}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(NotaPdf, previewPage_rendersAsTheSavedNoteDoesAtItsScale) {
    const auto logo = salvar(pasta / "logo.png", degrade(400, 200, true)).string();
    const auto marca = salvar(pasta / "marca.jpg", degrade(1600, 960, false)).string();
    // Both rendered at the preview's own 1.5 pixels a point.
    const Raster salva = leitor.renderizar(compor(amostra(), logo, marca, "salva.pdf"), 1.5f);
    opcoes = OPCOES_PREVIEW;
    const Raster preview = leitor.renderizar(compor(amostra(), logo, marca, "preview.pdf"), 1.5f);
    ASSERT_EQ(preview.largura, salva.largura);
    ASSERT_EQ(preview.altura, salva.altura);
    double soma = 0;
    int maior = 0;
    // The mean and the largest difference over every channel of every pixel.
    for (std::size_t i = 0; i < salva.rgb.size(); ++i) {
        const int d = std::abs(int(salva.rgb[i]) - int(preview.rgb[i]));
        soma += d;
        maior = std::max(maior, d);
    }
    // Two resamplings of the same pictures: a few levels apart at most.
    EXPECT_LT(soma / double(salva.rgb.size()), 0.05);
    EXPECT_LE(maior, 10);
}

TEST_F(NotaPdf, previewPage_failsAsTheSavedNoteDoes) {
    opcoes = OPCOES_PREVIEW;
    np::teste::escrever_arquivo(pasta / "logo.png", "isto não é uma imagem\n");
    np::teste::escrever_arquivo(pasta / "marca.jpg", "nem isto");
    // A good JPEG watermark for the first part.
    const auto boa = salvar(pasta / "boa.jpg", degrade(1200, 720, false)).string();

    // A logo that can't be drawn: one line, the page without it.
    const PaginaLida pagina = leitor.ler(compor(amostra(), (pasta / "logo.png").string(), boa));
    EXPECT_EQ(saida.str().rfind("Erro ao carregar a imagem do logo: ", 0), 0u) << saida.str();
    // Only the watermark, at 8 % alpha.
    ASSERT_EQ(pagina.imagens.size(), 1u);
    EXPECT_NEAR(pagina.imagens[0].alfa, 0.08, 1e-3);

    // A watermark that can't be drawn: the note isn't composed, the logo's
    // line still comes first, and the target stays as it was.
    saida.str("");
    np::teste::escrever_arquivo(pasta / "nota.pdf", "conteúdo anterior");
    // Both bad: the logo's line is logged, then the watermark throws.
    EXPECT_THROW(compor(amostra(), (pasta / "logo.png").string(), (pasta / "marca.jpg").string()),
                 np::documento::ErroComposicao);
    EXPECT_EQ(saida.str().rfind("Erro ao carregar a imagem do logo: ", 0), 0u) << saida.str();
    EXPECT_EQ(ler_arquivo(pasta / "nota.pdf"), "conteúdo anterior");
}

} // namespace
