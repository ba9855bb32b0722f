// Notes with real long values, composed and read back from the PDF with
// MuPDF, one and two to a sheet, with and without a logo: the texts as drawn
// lie pairwise apart, off the logo, inside the frame as drawn, the frame inside
// its half of the sheet, and the page still says every value whole.
#include "documento/nota_pdf.h"
#include "support/leitor_pdf.h"
#include "support/notas_longas.h"
#include "support/support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using np::Nota;
using np::teste::LeitorPdf;
using np::teste::PaginaLida;
using np::teste::Traco;
using np::teste::Trecho;

// Points per centimetre: 72 points an inch over 2.54 cm, about 28.35, so 21 * CM is the A4 width
// of about 595.3 pt.
constexpr double CM = 72.0 / 2.54;
// Half the A4 height, 420.945 pt. With two notes to a sheet the upper note is checked from 0 to
// this y and the lower one from it to the full height, both measured from the top as MuPDF reports
// them.
constexpr double METADE = 841.89 / 2;

// Coordinates from the top of the page, as MuPDF reads them.
struct Caixa {
    double x0, y0, x1, y1;
    // Strict comparisons on both axes: two boxes that only share an edge, such as a text ending
    // exactly where the logo starts, do not count as crossing.
    bool cruza(const Caixa& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // Containment allows 0.01 pt on every side, so a box drawn exactly on the frame's edge still
    // counts as inside despite float rounding in the coordinates read back.
    bool contem(const Caixa& o) const {
        return o.x0 >= x0 - 0.01 && o.x1 <= x1 + 0.01 && o.y0 >= y0 - 0.01 && o.y1 <= y1 + 0.01;
    }
};

// The room a string's glyphs can take: the standard fonts' bounding boxes.
Caixa caixa_do_texto(const Trecho& t) {
    // Bold is told by the font name alone, e.g. "Helvetica-Bold"; every other name gets the
    // regular factors.
    const bool negrito = t.fonte.find("Bold") != std::string::npos;
    // The factors scale with the size and y grows downward, so the box's top is the baseline minus
    // the ascent: a 12 pt regular text with its baseline at y = 200 spans 188.83 to 202.70 down
    // and t.x to t.fim across.
    const double acima = (negrito ? 0.962 : 0.931) * t.tamanho;
    const double abaixo = (negrito ? 0.228 : 0.225) * t.tamanho;
    return {t.x, t.y - acima, t.fim, t.y + abaixo};
}

// Turns every four-point stroke into its bounding box; strokes with another count of points, such
// as the two-point signature lines, are skipped.
std::vector<Caixa> molduras(const PaginaLida& pagina) {
    std::vector<Caixa> lista;
    for (const Traco& traco : pagina.tracos) {
        if (traco.pontos.size() != 4)
            continue;
        // Starting from inverted extremes lets the first point set all four edges.
        Caixa c{1e9, 1e9, -1e9, -1e9};
        for (const auto& p : traco.pontos) {
            c.x0 = std::min<double>(c.x0, p.x);
            c.y0 = std::min<double>(c.y0, p.y);
            c.x1 = std::max<double>(c.x1, p.x);
            c.y1 = std::max<double>(c.y1, p.y);
        }
        lista.push_back(c);
    }
    return lista;
}

std::string sem_brancos(std::string texto) {
    std::erase_if(texto, [](char c) { return c == ' ' || c == '\t'; });
    return texto;
}

// One note of a page: the part of the page between `topo` and `base`.
void esperar_nota_inteira(const PaginaLida& pagina, double topo, double base, const Nota& nota) {
    // Only frames lying wholly within [topo, base] belong to this note, so the other half's frame
    // is left out.
    std::vector<Caixa> da_metade;
    for (const Caixa& m : molduras(pagina))
        if (m.y0 >= topo && m.y1 <= base)
            da_metade.push_back(m);
    // ASSERT in a void helper returns from the helper only, so the calling test goes on with its
    // next half; every check below needs exactly one frame.
    ASSERT_EQ(da_metade.size(), 1u) << "uma moldura em cada metade";
    const Caixa moldura = da_metade[0];
    // The frame must stay within the sheet's 21 cm width and inside its own half, so a note that
    // grows cannot spill into the other note's half.
    EXPECT_TRUE((Caixa{0, topo, 21 * CM, base}).contem(moldura));

    // The Pix code's modules, the page's only fills.
    std::vector<Caixa> codigos;
    // Every fill wholly inside the half is taken as the Pix code and must lie inside the frame;
    // the texts are then checked against each of these boxes.
    for (const fz_rect& area : pagina.areas_preenchidas)
        if (area.y0 >= topo && area.y1 <= base) {
            codigos.push_back({area.x0, area.y0, area.x1, area.y1});
            EXPECT_TRUE(moldura.contem(codigos.back())) << "QR Code fora da moldura";
        }
    // Exactly one fill when the note has a Pix payload, none when its pix is empty.
    EXPECT_EQ(codigos.size(), nota.pix.empty() ? 0u : 1u);

    std::vector<const Trecho*> textos;
    std::string junto;
    // Texts are chosen by baseline strictly inside the half; junto keeps them in drawing order for
    // the final check of values.
    for (const Trecho& t : pagina.trechos)
        if (t.y > topo && t.y < base) {
            textos.push_back(&t);
            junto += t.texto;
        }
    // Each text is checked against the frame, the code, the logo and every later text, so each
    // pair of texts is compared once.
    for (std::size_t i = 0; i < textos.size(); ++i) {
        const Caixa a = caixa_do_texto(*textos[i]);
        EXPECT_TRUE(moldura.contem(a)) << "fora da moldura: \"" << textos[i]->texto << "\"";
        for (const Caixa& codigo : codigos)
            EXPECT_FALSE(a.cruza(codigo)) << "sobre o QR Code: \"" << textos[i]->texto << "\"";
        for (const auto& imagem : pagina.imagens)
            if (imagem.alfa == 1 && imagem.caixa.y0 >= topo && imagem.caixa.y1 <= base) {
                const Caixa logo{imagem.caixa.x0, imagem.caixa.y0, imagem.caixa.x1,
                                 imagem.caixa.y1};
                EXPECT_FALSE(a.cruza(logo)) << "sobre o logo: \"" << textos[i]->texto << "\"";
                EXPECT_TRUE(moldura.contem(logo));
            }
        for (std::size_t j = i + 1; j < textos.size(); ++j)
            EXPECT_FALSE(a.cruza(caixa_do_texto(*textos[j])))
                << "\"" << textos[i]->texto << "\" sobre \"" << textos[j]->texto << "\"";
    }
    // Blanks are removed on both sides before searching, because wrapping a body line moves or
    // splits blanks; a value counts as printed when its non-blank characters appear in order,
    // consecutively, in the half's joined text.
    const std::string pagina_sem_brancos = sem_brancos(junto);
    for (const auto& campo : np::CAMPOS_NOTA) {
        // Each entry of CAMPOS_NOTA gives a pointer to a string member of Nota and a key that
        // names the value in a failure message.
        const std::string valor = sem_brancos(nota.*campo.membro);
        EXPECT_NE(pagina_sem_brancos.find(valor), std::string::npos)
            << campo.chave << " \"" << valor << "\"";
    }
}

class NotaQueCabe : public ::testing::TestWithParam<np::teste::CasoLongo> {
  protected:
    np::teste::PastaTemporaria pasta;
    LeitorPdf leitor;
    std::ostringstream saida;

    // Writes a solid red PNG of the given size to logo.png in the temporary folder and returns
    // that path; every call writes the same path, replacing the file.
    std::string logo(int largura, int altura) {
        QImage imagem(largura, altura, QImage::Format_RGB32);
        imagem.fill(Qt::red);
        const fs::path caminho = pasta / "logo.png";
        imagem.save(QString::fromStdString(caminho.string()));
        return caminho.string();
    }
};

TEST_P(NotaQueCabe, oneToASheet_withAndWithoutLogo) {
    // The empty path composes the note without a logo; each pass writes nota.pdf again and reads
    // it back.
    for (const std::string& caminho_logo : {std::string(), logo(200, 100), logo(500, 100)}) {
        SCOPED_TRACE("logo " + caminho_logo);
        const fs::path destino = pasta / "nota.pdf";
        np::documento::construir_pdf(destino.string(), GetParam().nota, caminho_logo, "", saida);
        esperar_nota_inteira(leitor.ler(destino), 0, METADE, GetParam().nota);
    }
}

TEST_P(NotaQueCabe, twoToASheet_eachInsideItsHalf) {
    Nota curta = np::teste::nota_curta();
    // Long, short, short, long at two to a sheet puts the long note in the upper half of page one
    // and the lower half of page two, so both halves are checked with it.
    const std::vector<Nota> notas = {GetParam().nota, curta, curta, GetParam().nota};
    const fs::path destino = pasta / "carne.pdf";
    np::documento::construir_pdf_notas(destino.string(), notas, 2, logo(300, 100), "", saida);
    const auto paginas = leitor.ler_paginas(destino);
    // Four notes at two to a sheet make exactly two pages; the four halves are then checked one by
    // one.
    ASSERT_EQ(paginas.size(), 2u);
    esperar_nota_inteira(paginas[0], 0, METADE, notas[0]);
    esperar_nota_inteira(paginas[0], METADE, 2 * METADE, notas[1]);
    esperar_nota_inteira(paginas[1], 0, METADE, notas[2]);
    esperar_nota_inteira(paginas[1], METADE, 2 * METADE, notas[3]);
}

// With a Pix code on each note (the manual's, a real code's length).
TEST_P(NotaQueCabe, withPix_oneAndTwoToASheet) {
    Nota nota = GetParam().nota;
    nota.pix = "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-42665544000052040000530398"
               "65802BR5913Fulano de Tal6008BRASILIA62070503***63041D3D";
    const fs::path uma = pasta / "nota.pix.pdf";
    np::documento::construir_pdf(uma.string(), nota, logo(200, 100), "", saida);
    esperar_nota_inteira(leitor.ler(uma), 0, METADE, nota);

    // Three notes at two to a sheet still make two pages; only the upper half of the second page
    // holds a note, so only it is checked.
    const std::vector<Nota> notas = {nota, nota, GetParam().nota};
    const fs::path carne = pasta / "carne.pix.pdf";
    np::documento::construir_pdf_notas(carne.string(), notas, 2, logo(300, 100), "", saida);
    const auto paginas = leitor.ler_paginas(carne);
    ASSERT_EQ(paginas.size(), 2u);
    esperar_nota_inteira(paginas[0], 0, METADE, notas[0]);
    esperar_nota_inteira(paginas[0], METADE, 2 * METADE, notas[1]);
    esperar_nota_inteira(paginas[1], 0, METADE, notas[2]);
}

// Each long case becomes its own test, named by its nome.
INSTANTIATE_TEST_SUITE_P(Reais, NotaQueCabe, ::testing::ValuesIn(np::teste::casos_longos()),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
