// The installment book's PDF read back with MuPDF: every note is the single
// note's page, the second of a sheet exactly half a page lower, the cut line
// between, and each picture stored once however many notes carry it.
#include "documento/nota_pdf.h"
#include "saida/carne.h"
#include "support/leitor_pdf.h"
#include "support/support.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using np::saida::Carne;
using np::teste::LeitorPdf;
using np::teste::PaginaLida;
using np::teste::PastaTemporaria;
using np::teste::Traco;
using np::teste::Trecho;

namespace {

// How far the second note of a sheet stands below the first.
constexpr double DESLOCAMENTO = 420.945;
// Both pages come from the same writer: only the reader's float rounding differs.
constexpr double TOLERANCIA = 0.01;

// A note with every value of the form filled in; each test carnê copies it as its base, so every
// note of a set and the single-note reference page share creditor, debtor, city and issue date.
np::Nota nota_do_formulario() {
    np::Nota nota;
    nota.numero = "017";
    nota.vencimento = "10/05/2026";
    nota.valor = "100,00";
    nota.extenso = "Cem reais";
    nota.credor = "Loja Modelo";
    nota.cpf_credor = "12.345.678/0001-95";
    nota.cidade = "Curitiba";
    nota.emissao = "15/01/2026";
    nota.devedor = "Cliente Exemplo";
    nota.cpf_devedor = "529.982.247-25";
    return nota;
}

// Builds a carnê of `quantidade` installments sharing the total `valor`: carne_de(3, 2) gives
// notes 017-01/03 to 017-03/03 worth 33,33, 33,33 and 33,34, due 31/01, 28/02 and 31/03/2026, two
// to a sheet.
Carne carne_de(int quantidade, int por_folha, const std::string& valor = "100,00") {
    np::parcelas::Plano plano;
    plano.numero = "017";
    plano.primeiro_vencimento = "31/01/2026";
    plano.quantidade = quantidade;
    plano.valor = valor;
    Carne carne;
    carne.base = nota_do_formulario();
    carne.tabela = np::parcelas::montar_tabela(plano);
    carne.por_folha = por_folha;
    return carne;
}

// Compares a stroke on the carnê's page with the single note's stroke: same width, same number of
// points (asserted first, so the indexing below stays in range) and each point at the same x with
// y grown by `deslocamento`.
void esperar_mesmo_traco(const Traco& carne, const Traco& nota, double deslocamento) {
    EXPECT_NEAR(carne.largura, nota.largura, 1e-3);
    ASSERT_EQ(carne.pontos.size(), nota.pontos.size());
    for (std::size_t i = 0; i < nota.pontos.size(); ++i) {
        EXPECT_NEAR(carne.pontos[i].x, nota.pontos[i].x, TOLERANCIA);
        EXPECT_NEAR(carne.pontos[i].y, nota.pontos[i].y + deslocamento, TOLERANCIA);
    }
}

// The cut line is told from the frame and signature line only by its dash pattern, so any dashed
// stroke on a page counts as a cut line.
bool eh_linha_de_corte(const Traco& traco) {
    return !traco.tracejado.empty();
}

// Each test gets its own temporary folder and one reader; `saida` gathers every message the
// composers write, so a test can require it empty or holding exactly one line.
class CarnePdf : public ::testing::Test {
  protected:
    PastaTemporaria pasta;
    LeitorPdf leitor;
    std::ostringstream saida;

    // Composes the carnê into the temporary folder under `nome`, sending the composer's messages
    // to `saida`; construir_carne throws ErroComposicao on failure, which the last tests expect to
    // leave any earlier file at `destino` untouched.
    fs::path compor(const Carne& carne, const std::string& nome = "carne.pdf") {
        const fs::path destino = pasta / nome;
        np::saida::construir_carne(destino.string(), carne, saida);
        return destino;
    }

    // The page the single-note composer makes of the same note.
    PaginaLida pagina_da_nota(const np::Nota& nota, const Carne& carne) {
        // The reference is always written to sozinha.pdf, so each call replaces the last one's
        // file; the pictures test reads that file after calling this.
        const fs::path destino = pasta / "sozinha.pdf";
        np::documento::construir_pdf(destino.string(), nota, carne.logo_path, carne.watermark_path,
                                     saida);
        return leitor.ler(destino);
    }

    // Every string, stroke and picture of the single note's page stands on the
    // carnê's page `deslocamento` points lower, in the same font and size.
    void esperar_nota_na_pagina(const PaginaLida& pagina, const np::Nota& nota, const Carne& carne,
                                double deslocamento) {
        const PaginaLida sozinha = pagina_da_nota(nota, carne);
        // Without this an empty reference would let every check below pass on nothing.
        ASSERT_FALSE(sozinha.trechos.empty());
        // Each expected string only has to be found somewhere on the page; how many strings there
        // are is checked by the callers (twice the reference on a full sheet, equal with one note
        // a sheet).
        for (const Trecho& esperado : sozinha.trechos) {
            SCOPED_TRACE(esperado.texto);
            bool achou = false;
            for (const Trecho& t : pagina.trechos) {
                if (t.texto == esperado.texto && t.fonte == esperado.fonte &&
                    std::abs(t.tamanho - esperado.tamanho) < 0.01 &&
                    std::abs(t.x - esperado.x) < TOLERANCIA &&
                    std::abs(t.y - (esperado.y + deslocamento)) < TOLERANCIA)
                    achou = true;
            }
            EXPECT_TRUE(achou);
        }
        // The frame and the signature line, in the single note's order.
        std::vector<Traco> da_nota;
        // Keeps the strokes whose every point falls in this note's band, deslocamento to
        // deslocamento + DESLOCAMENTO; the cut line is skipped because it lies at y =
        // DESLOCAMENTO, the border both bands share, and would otherwise land in both.
        for (const Traco& t : pagina.tracos) {
            if (eh_linha_de_corte(t))
                continue;
            bool dentro = true;
            for (const fz_point& p : t.pontos)
                dentro = dentro && p.y >= deslocamento && p.y <= deslocamento + DESLOCAMENTO;
            if (dentro)
                da_nota.push_back(t);
        }
        // Strokes are paired by index, so the carnê must draw them in the same order as the single
        // note's page, not just draw the same set.
        ASSERT_EQ(da_nota.size(), sozinha.tracos.size());
        for (std::size_t i = 0; i < da_nota.size(); ++i)
            esperar_mesmo_traco(da_nota[i], sozinha.tracos[i], deslocamento);

        std::vector<np::teste::ImagemDesenhada> imagens;
        // A picture belongs to this note only if its whole box lies in the band; for the second
        // note of a sheet that is from 420.945 down to twice that.
        for (const auto& imagem : pagina.imagens) {
            if (imagem.caixa.y0 >= deslocamento && imagem.caixa.y1 <= deslocamento + DESLOCAMENTO)
                imagens.push_back(imagem);
        }
        ASSERT_EQ(imagens.size(), sozinha.imagens.size());
        for (std::size_t i = 0; i < imagens.size(); ++i) {
            EXPECT_NEAR(imagens[i].caixa.x0, sozinha.imagens[i].caixa.x0, TOLERANCIA);
            EXPECT_NEAR(imagens[i].caixa.x1, sozinha.imagens[i].caixa.x1, TOLERANCIA);
            EXPECT_NEAR(imagens[i].caixa.y0, sozinha.imagens[i].caixa.y0 + deslocamento,
                        TOLERANCIA);
            EXPECT_NEAR(imagens[i].caixa.y1, sozinha.imagens[i].caixa.y1 + deslocamento,
                        TOLERANCIA);
            // The alfa values must match too, so the carnê keeps whatever the single page records
            // for the transparent logo and the opaque watermark.
            EXPECT_EQ(imagens[i].alfa, sozinha.imagens[i].alfa);
        }
    }

    // A transparent PNG logo and a JPEG watermark.
    void com_imagens(Carne& carne) {
        // ARGB32 filled transparent leaves the logo's border see-through around an opaque
        // rectangle; QImage::save picks PNG or JPEG from the file suffix, and RGB32 carries no
        // alpha for the JPEG.
        QImage logo(200, 100, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        QPainter(&logo).fillRect(20, 20, 160, 60, QColor(0, 90, 170));
        QImage marca(600, 360, QImage::Format_RGB32);
        marca.fill(QColor(40, 120, 60));
        QPainter(&marca).fillRect(100, 100, 200, 100, QColor(200, 40, 40));
        carne.logo_path = (pasta / "logo.png").string();
        carne.watermark_path = (pasta / "marca.jpg").string();
        ASSERT_TRUE(logo.save(QString::fromStdString(carne.logo_path)));
        ASSERT_TRUE(marca.save(QString::fromStdString(carne.watermark_path)));
    }
};

// Returns the page's one dashed stroke, or nullptr when there is none; a second dashed stroke
// fails the test, and the last one found is returned.
const Traco* linha_de_corte(const PaginaLida& pagina) {
    const Traco* achada = nullptr;
    for (const Traco& t : pagina.tracos) {
        if (eh_linha_de_corte(t)) {
            EXPECT_EQ(achada, nullptr) << "more than one cut line";
            achada = &t;
        }
    }
    return achada;
}

// The cut line is a 0.5-point stroke in three equal components near 0.75, two points running from
// the page's left edge to its right edge, both at y = DESLOCAMENTO.
void esperar_linha_de_corte(const PaginaLida& pagina) {
    const Traco* corte = linha_de_corte(pagina);
    ASSERT_NE(corte, nullptr);
    EXPECT_NEAR(corte->largura, 0.5, 1e-3);
    ASSERT_EQ(corte->cor.size(), 3u);
    for (float c : corte->cor)
        EXPECT_NEAR(c, 0.75, 0.01) << "light grey";
    ASSERT_EQ(corte->pontos.size(), 2u);
    EXPECT_NEAR(corte->pontos[0].x, pagina.limites.x0, TOLERANCIA);
    EXPECT_NEAR(corte->pontos[1].x, pagina.limites.x1, TOLERANCIA);
    for (const fz_point& p : corte->pontos)
        EXPECT_NEAR(p.y, DESLOCAMENTO, TOLERANCIA);
}

// ---------------------------------------------------------------------------

TEST_F(CarnePdf, twoToASheet_eachNoteTheSingleNotesPage_secondExactlyHalfAPageLower) {
    // Three notes two to a sheet: page 0 carries notes 1 and 2, page 1 carries note 3 in its upper
    // half.
    Carne carne = carne_de(3, 2);
    com_imagens(carne);
    const auto paginas = leitor.ler_paginas(compor(carne));
    ASSERT_EQ(paginas.size(), 2u);
    const auto notas = np::parcelas::notas_do_carne(carne.base, carne.tabela.parcelas);
    ASSERT_EQ(notas.size(), 3u);
    {
        SCOPED_TRACE("parcela 1");
        esperar_nota_na_pagina(paginas[0], notas[0], carne, 0);
    }
    {
        SCOPED_TRACE("parcela 2");
        esperar_nota_na_pagina(paginas[0], notas[1], carne, DESLOCAMENTO);
    }
    {
        SCOPED_TRACE("parcela 3");
        esperar_nota_na_pagina(paginas[1], notas[2], carne, 0);
    }
    // Exactly twice the single page's strings on the first sheet, so the carnê adds no text of its
    // own; this leans on every note of the set producing as many strings as notas[0].
    EXPECT_EQ(paginas[0].trechos.size(), 2 * pagina_da_nota(notas[0], carne).trechos.size());
    // No picture failed to load, so no message was written.
    EXPECT_EQ(saida.str(), "");
}

TEST_F(CarnePdf, eachNote_carriesItsOwnNumberDueDateAmountAndWords) {
    const auto paginas = leitor.ler_paginas(compor(carne_de(3, 2)));
    ASSERT_EQ(paginas.size(), 2u);
    struct Esperado {
        std::size_t pagina;
        double deslocamento;
        const char* titulo;
        const char* vencimento;
        const char* valor;
    };
    // 100,00 over three gives 33,33 twice and the remaining cent on the last, 33,34; due dates
    // follow month ends from 31/01, so February's falls back to 28/02.
    const Esperado esperados[] = {
        {0, 0, "NOTA PROMISSÓRIA Nº 017-01/03", "VENCIMENTO: 31/01/2026", "VALOR: R$ 33,33"},
        {0, DESLOCAMENTO, "NOTA PROMISSÓRIA Nº 017-02/03", "VENCIMENTO: 28/02/2026",
         "VALOR: R$ 33,33"},
        {1, 0, "NOTA PROMISSÓRIA Nº 017-03/03", "VENCIMENTO: 31/03/2026", "VALOR: R$ 33,34"},
    };
    // Points per centimetre, about 28.35: the title is expected at x ≈ 113.39 and y ≈ 99.21 plus
    // the note's offset.
    constexpr double CM = 72.0 / 2.54;
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.titulo);
        const PaginaLida& pagina = paginas[e.pagina];
        // The string in this note's half of the sheet.
        auto achar = [&](const char* texto) -> const Trecho* {
            for (const Trecho& t : pagina.trechos) {
                if (t.texto == texto && t.y > e.deslocamento && t.y < e.deslocamento + DESLOCAMENTO)
                    return &t;
            }
            return nullptr;
        };
        const Trecho* titulo = achar(e.titulo);
        const Trecho* vencimento = achar(e.vencimento);
        const Trecho* valor = achar(e.valor);
        ASSERT_TRUE(titulo && vencimento && valor);
        EXPECT_NEAR(titulo->x, 4 * CM, TOLERANCIA);
        EXPECT_NEAR(titulo->y, 3.5 * CM + e.deslocamento, TOLERANCIA);
        // The due date is checked by where its text ends, at 19 cm, so it is placed by its right
        // end rather than its start.
        EXPECT_NEAR(vencimento->fim, 19 * CM, 0.01 * CM);
        EXPECT_NEAR(valor->y, 4.5 * CM + e.deslocamento, TOLERANCIA);
    }
    // The words of each amount, in the body.
    std::string corpo;
    // The strings are joined with nothing between them, so the phrase is found whether it was
    // drawn as one string or in adjoining pieces.
    for (const Trecho& t : paginas[1].trechos)
        corpo += t.texto;
    // The third note's own amount in words, 33,34, not the 33,33 of the first two.
    EXPECT_NE(corpo.find("Trinta e três reais e trinta e quatro centavos"), std::string::npos)
        << corpo;
    EXPECT_NE(corpo.find("Aos 31/03/2026"), std::string::npos);
}

TEST_F(CarnePdf, cutLine_onEverySheetOfTwo_alsoTheLastOfAnOddCount) {
    // Five notes two to a sheet give three sheets, the third holding one note, and it still
    // carries the cut line.
    const auto paginas = leitor.ler_paginas(compor(carne_de(5, 2)));
    ASSERT_EQ(paginas.size(), 3u);
    for (std::size_t i = 0; i < paginas.size(); ++i) {
        SCOPED_TRACE(i);
        esperar_linha_de_corte(paginas[i]);
    }
    // The last sheet holds the fifth note alone, in the upper half.
    EXPECT_NE(paginas[2].achar("NOTA PROMISSÓRIA Nº 017-05/05"), nullptr);
    // Three strokes on the last sheet, the cut line among them, so nothing is drawn for the empty
    // lower half.
    EXPECT_EQ(paginas[2].tracos.size(), 3u);
}

// One note a sheet: each page must match the single note's page in string count and order as well
// as position.
TEST_F(CarnePdf, oneToASheet_eachPageIsTheSingleNotesPageWithoutACutLine) {
    Carne carne = carne_de(3, 1);
    com_imagens(carne);
    const auto paginas = leitor.ler_paginas(compor(carne));
    ASSERT_EQ(paginas.size(), 3u);
    const auto notas = np::parcelas::notas_do_carne(carne.base, carne.tabela.parcelas);
    for (std::size_t i = 0; i < paginas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(linha_de_corte(paginas[i]), nullptr);
        const PaginaLida sozinha = pagina_da_nota(notas[i], carne);
        EXPECT_EQ(paginas[i].trechos.size(), sozinha.trechos.size());
        EXPECT_EQ(paginas[i].ordem, sozinha.ordem);
        esperar_nota_na_pagina(paginas[i], notas[i], carne, 0);
    }
}

TEST_F(CarnePdf, picturesStoredOnceHoweverManyNotesDrawThem) {
    // 120 notes two to a sheet: 60 pages, each drawing the logo and the watermark for both of its
    // notes, four pictures.
    Carne carne = carne_de(120, 2);
    com_imagens(carne);
    const fs::path arquivo = compor(carne);
    const auto paginas = leitor.ler_paginas(arquivo);
    ASSERT_EQ(paginas.size(), 60u);
    for (const PaginaLida& pagina : paginas)
        EXPECT_EQ(pagina.imagens.size(), 4u);

    // Called only to write sozinha.pdf for the count below; the page it returns is not used.
    pagina_da_nota(carne.base, carne);
    // The file with 240 drawings stores as many pictures as the file with one note.
    EXPECT_EQ(np::teste::imagens_no_arquivo(arquivo),
              np::teste::imagens_no_arquivo(pasta / "sozinha.pdf"));
    // The JPEG goes in as it is: its bytes are in the file once.
    const std::string pdf = np::teste::ler_arquivo(arquivo);
    const std::string jpeg = np::teste::ler_arquivo(carne.watermark_path);
    // The JPEG file's bytes appear in the PDF once: searching again from one past the first match
    // finds nothing.
    const auto primeira = pdf.find(jpeg);
    ASSERT_NE(primeira, std::string::npos);
    EXPECT_EQ(pdf.find(jpeg, primeira + 1), std::string::npos);
    EXPECT_LT(pdf.size(), 4 * jpeg.size() + 400'000);
}

// Ten notes with a logo that is not an image: all five sheets are still composed, and the failure
// is reported once for the set, not once for each note.
TEST_F(CarnePdf, logoThatCantBeDrawn_oneLineForTheWholeSet) {
    Carne carne = carne_de(10, 2);
    np::teste::escrever_arquivo(pasta / "logo.png", "isto não é uma imagem\n");
    carne.logo_path = (pasta / "logo.png").string();
    const auto paginas = leitor.ler_paginas(compor(carne));
    EXPECT_EQ(paginas.size(), 5u);
    const std::string linhas = saida.str();
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), '\n'), 1) << linhas;
    // rfind at position 0 returns 0 only when the text starts with the given words.
    EXPECT_EQ(linhas.rfind("Erro ao carregar a imagem do logo: ", 0), 0u) << linhas;
}

// A picture refused before it is read (a FIFO, which must not make the set
// wait) is treated as for a single note.
TEST_F(CarnePdf, pictureThatCantBeDrawn_logoLeftOutWithItsLine_watermarkFailsInPortuguese) {
    // A named pipe opened for reading would block until something writes to it, so the test can
    // only end if the composer turns the path down before reading it.
    ASSERT_EQ(::mkfifo((pasta / "fifo.png").c_str(), 0600), 0);
    const std::string motivo = "não é um arquivo comum";
    Carne carne = carne_de(4, 2);
    carne.logo_path = (pasta / "fifo.png").string();
    const auto paginas = leitor.ler_paginas(compor(carne));
    ASSERT_EQ(paginas.size(), 2u);
    // The logo is dropped from every note and no other picture is drawn.
    for (const PaginaLida& pagina : paginas)
        EXPECT_TRUE(pagina.imagens.empty());
    const std::string linhas = saida.str();
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), '\n'), 1) << linhas;
    EXPECT_EQ(linhas.rfind("Erro ao carregar a imagem do logo: ", 0), 0u) << linhas;
    EXPECT_NE(linhas.find(motivo), std::string::npos) << linhas;

    // The same unreadable path as watermark is an error for the whole set instead, and the earlier
    // contents of carne.pdf must survive it.
    carne.logo_path.clear();
    carne.watermark_path = (pasta / "fifo.png").string();
    np::teste::escrever_arquivo(pasta / "carne.pdf", "conteúdo anterior");
    try {
        compor(carne);
        // Reached only if composing did not throw; an exception of another type is not caught here
        // and fails the test.
        ADD_FAILURE() << "composed without its watermark";
    } catch (const np::documento::ErroComposicao& erro) {
        const std::string texto = erro.what();
        EXPECT_EQ(texto.rfind("não foi possível carregar a marca d'água: ", 0), 0u) << texto;
        EXPECT_NE(texto.find(motivo), std::string::npos) << texto;
    }
    EXPECT_EQ(np::teste::ler_arquivo(pasta / "carne.pdf"), "conteúdo anterior");
}

TEST_F(CarnePdf, failures_leaveTheTargetAsItWas) {
    // Three ways to fail: an unreadable watermark, a table with no installments, and three notes a
    // sheet; before each one the target is rewritten with earlier contents to check against.
    Carne marca_ruim = carne_de(3, 2);
    np::teste::escrever_arquivo(pasta / "marca.jpg", "não é imagem");
    marca_ruim.watermark_path = (pasta / "marca.jpg").string();
    Carne vazio = carne_de(3, 2);
    vazio.tabela.parcelas.clear();
    Carne tres_por_folha = carne_de(3, 3);
    for (const Carne* carne : {&marca_ruim, &vazio, &tres_por_folha}) {
        np::teste::escrever_arquivo(pasta / "carne.pdf", "conteúdo anterior");
        EXPECT_THROW(compor(*carne), np::documento::ErroComposicao);
        EXPECT_EQ(np::teste::ler_arquivo(pasta / "carne.pdf"), "conteúdo anterior");
    }
    // Only carne.pdf and marca.jpg remain in the folder, so a failed composition leaves no other
    // file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(pasta.caminho()), fs::directory_iterator()), 2);
}

} // namespace
