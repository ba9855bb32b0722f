// A note issued again from the register, read back from its PDF: every copy
// says "2ª via", a paid or cancelled one carries the word across it, light and
// under the values, which all read back where the first issue has them; the
// first issue has none of it.
#include "documento/nota_pdf.h"
#include "support/leitor_pdf.h"
#include "support/notas_longas.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using np::Nota;
using np::documento::Carimbo;
using np::documento::FonteImagem;
using np::documento::Via;
using np::teste::LeitorPdf;
using np::teste::PaginaLida;
using np::teste::Raster;
using np::teste::Trecho;

struct CasoVia {
    const char* nome;
    Via via;
    bool diz_segunda_via;
    const char* palavra; // across the note; none when null
};

void PrintTo(const CasoVia& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class SegundaVia : public testing::TestWithParam<CasoVia> {
  protected:
    np::teste::PastaTemporaria pasta;
    LeitorPdf leitor;

    fs::path compor(const Nota& nota, const Via& via, const std::string& nome) {
        const fs::path destino = pasta / nome;
        std::ostringstream saida;
        np::documento::compor_nota(destino.string(), nota, FonteImagem::arquivo(""),
                                   FonteImagem::arquivo(""), saida, {}, via);
        return destino;
    }
};

// The note with every long value at once.
Nota tudo_junto() {
    for (const auto& caso : np::teste::casos_longos())
        if (std::string(caso.nome) == "tudoJunto")
            return caso.nota;
    throw std::logic_error("sem tudoJunto");
}

// The diagonal word reads back as one line of its own; its glyphs, each on a
// baseline of its own, are the runs far larger than any text of the note.
bool do_carimbo(const Trecho& t) {
    return t.tamanho > 30;
}

TEST_P(SegundaVia, marksPresentOnlyOnTheCopy_everyTextOfTheFirstIssueWhereItWas) {
    const CasoVia& caso = GetParam();
    for (const Nota& nota : {np::teste::nota_curta(), tudo_junto()}) {
        const PaginaLida primeira = leitor.ler(compor(nota, {}, "primeira.pdf"));
        const PaginaLida copia = leitor.ler(compor(nota, caso.via, "copia.pdf"));

        for (const std::string palavra : {"PAGA", "CANCELADA"})
            EXPECT_EQ(std::ranges::count(copia.linhas, palavra),
                      caso.palavra && palavra == caso.palavra ? 1 : 0)
                << palavra;
        std::vector<Trecho> restantes;
        int vias = 0;
        for (const Trecho& t : copia.trechos) {
            if (t.texto == "2ª via") {
                ++vias;
                EXPECT_EQ(t.fonte, "Helvetica");
                EXPECT_EQ(t.tamanho, 8);
            } else if (!do_carimbo(t)) {
                restantes.push_back(t);
            }
        }
        EXPECT_EQ(vias, caso.diz_segunda_via ? 1 : 0);
        ASSERT_EQ(restantes.size(), primeira.trechos.size());
        for (std::size_t i = 0; i < restantes.size(); ++i) {
            EXPECT_EQ(restantes[i].texto, primeira.trechos[i].texto);
            EXPECT_EQ(restantes[i].fonte, primeira.trechos[i].fonte);
            EXPECT_FLOAT_EQ(restantes[i].x, primeira.trechos[i].x) << restantes[i].texto;
            EXPECT_FLOAT_EQ(restantes[i].y, primeira.trechos[i].y) << restantes[i].texto;
        }
        EXPECT_EQ(copia.tracos.size(), primeira.tracos.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SegundaVia,
    testing::Values(CasoVia{"primeiraEmissao", {}, false, nullptr},
                    CasoVia{"emAberto", {true, Carimbo::Nenhum}, true, nullptr},
                    CasoVia{"paga", {true, Carimbo::Paga}, true, "PAGA"},
                    CasoVia{"cancelada", {true, Carimbo::Cancelada}, true, "CANCELADA"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The word is light and lies under the values: every pixel of the first
// issue's ink is as dark on the paid copy, and whatever the copy adds outside
// "2ª via" is a light grey that no one reads as a value.
TEST_F(SegundaVia, paidCopy_wordLightAndUnderTheValues) {
    const Nota nota = tudo_junto();
    const fs::path primeira = compor(nota, {}, "primeira.pdf");
    const fs::path copia = compor(nota, {true, Carimbo::Paga}, "copia.pdf");
    const Raster a = leitor.renderizar(primeira, 1.5);
    const Raster b = leitor.renderizar(copia, 1.5);
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    const Trecho* via = leitor.ler(copia).achar("2ª via");
    ASSERT_NE(via, nullptr);

    int mudados = 0, tinta_clareada = 0, mais_escuro = 255;
    for (int y = 0; y < a.altura; ++y)
        for (int x = 0; x < a.largura; ++x) {
            const auto i = (static_cast<std::size_t>(y) * a.largura + x) * 3;
            const int antes = std::min({a.rgb[i], a.rgb[i + 1], a.rgb[i + 2]});
            const int depois = std::min({b.rgb[i], b.rgb[i + 1], b.rgb[i + 2]});
            if (antes < 128 && depois > antes + 8)
                ++tinta_clareada;
            const double px = x / a.zoom, py = y / a.zoom;
            const bool na_via =
                px >= via->x - 1 && px <= via->fim + 1 && py >= via->y - 9 && py <= via->y + 3;
            if (antes == 255 && depois != 255 && !na_via) {
                ++mudados;
                mais_escuro = std::min(mais_escuro, depois);
            }
        }
    EXPECT_EQ(tinta_clareada, 0) << "values under the word keep their ink";
    EXPECT_GT(mudados, 10000) << "a large word";
    EXPECT_GE(mais_escuro, 180) << "light grey";
}

} // namespace
