// A copy of a note made from the register, read back from its PDF as a court
// or a bank would read it: it says it is no title in large dark letters, has
// nowhere to sign and no Pix code a phone could pay, tells when it was made,
// and the word of a paid or cancelled note is dark enough for a photocopy
// while every value stays readable through it. The original has none of it.
#include "documento/nota_pdf.h"
#include "regras/pix.h"
#include "support/leitor_pdf.h"
#include "support/notas_longas.h"
#include "support/qr_lido.h"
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
using np::documento::Papel;
using np::teste::LeitorPdf;
using np::teste::PaginaLida;
using np::teste::Raster;

const std::string SOBRE =
    "Cópia do registro, emitida em 18/12/2026 às 10:15; original emitido em 15/04/2026";

// The note with every long value at once: a guarantor, addresses, a place of
// payment.
Nota tudo_junto() {
    for (const auto& caso : np::teste::casos_longos())
        if (std::string(caso.nome) == "tudoJunto")
            return caso.nota;
    throw std::logic_error("sem tudoJunto");
}

Nota com_pix(Nota nota) {
    nota.pix = np::pix::payload_da_nota({"+5541999998888", "Loja Modelo", "Curitiba"}, nota);
    return nota;
}

class Copia : public testing::Test {
  protected:
    np::teste::PastaTemporaria pasta;
    LeitorPdf leitor;

    fs::path compor(const Nota& nota, const Papel& papel, const std::string& nome) {
        const fs::path destino = pasta / nome;
        std::ostringstream saida;
        np::documento::compor_nota(destino.string(), nota, FonteImagem::arquivo(""),
                                   FonteImagem::arquivo(""), saida, {}, papel);
        return destino;
    }
};

bool tem(const PaginaLida& pagina, const std::string& trecho) {
    return std::ranges::any_of(pagina.linhas, [&](const std::string& linha) {
        return linha.find(trecho) != std::string::npos;
    });
}

// Every state of the note, a short one and one with a guarantor, both with a
// Pix code: what the page says, and that no decoder finds a code on it.
TEST_F(Copia, everyState_saysItIsACopy_noSignatureNoCode_valuesKept) {
    struct Caso {
        const char* nome;
        Carimbo carimbo;
        const char* palavra;
    };
    for (const Caso& caso : {Caso{"emAberto", Carimbo::Nenhum, nullptr},
                             Caso{"paga", Carimbo::Paga, "PAGA"},
                             Caso{"cancelada", Carimbo::Cancelada, "CANCELADA"}}) {
        for (const Nota& nota : {com_pix(np::teste::nota_curta()), com_pix(tudo_junto())}) {
            SCOPED_TRACE(testing::Message() << caso.nome << ", avalista " << nota.tem_avalista());
            const fs::path original = compor(nota, {}, "original.pdf");
            const fs::path copia = compor(nota, {true, caso.carimbo, SOBRE}, "copia.pdf");
            const PaginaLida a = leitor.ler(original);
            const PaginaLida b = leitor.ler(copia);

            EXPECT_FALSE(tem(a, "CÓPIA"));
            EXPECT_TRUE(tem(a, "Assinatura do Emitente (Devedor)"));
            EXPECT_TRUE(tem(a, "única via"));
            EXPECT_EQ(np::teste::codigos_qr(leitor, original, pasta.caminho()),
                      std::vector<std::string>{nota.pix});

            EXPECT_EQ(std::ranges::count(b.linhas, std::string("CÓPIA — SEM VALOR COMO TÍTULO")), 1);
            EXPECT_TRUE(tem(b, SOBRE));
            EXPECT_TRUE(tem(b, "pela via original desta NOTA PROMISSÓRIA"));
            for (const char* ausente : {"Assinatura", "única via", "Pague com Pix", "2ª via"})
                EXPECT_FALSE(tem(b, ausente)) << ausente;
            EXPECT_TRUE(np::teste::codigos_qr(leitor, copia, pasta.caminho()).empty())
                << "a phone finds nothing to pay on a copy";
            // The title row and the debtor's block as the original has them.
            EXPECT_TRUE(tem(b, a.linhas.at(0))) << a.linhas.at(0);
            EXPECT_TRUE(tem(b, "Emitente:"));
            for (const std::string& linha : a.linhas) {
                if (linha.starts_with("VALOR: ") || linha.starts_with("CPF/CNPJ: ")) {
                    EXPECT_TRUE(tem(b, linha)) << linha;
                }
            }
            if (nota.tem_avalista()) {
                EXPECT_TRUE(tem(b, "Avalista, por aval ao emitente:"));
            }
            for (const std::string palavra : {"PAGA", "CANCELADA"})
                EXPECT_EQ(std::ranges::count(b.linhas, palavra),
                          caso.palavra && palavra == caso.palavra ? 1 : 0)
                    << palavra;
        }
    }
}

// The word of a paid copy: its outline is dark (a photocopy keeps what is
// darker than a mid grey), it covers little of the frame (hollow letters),
// and no pixel of the open copy's ink is lighter under it.
TEST_F(Copia, paidWord_darkOutline_everyValueKeepsItsInk) {
    const Nota nota = tudo_junto();
    const Raster a = leitor.renderizar(compor(nota, {true, Carimbo::Nenhum, SOBRE}, "a.pdf"), 1.5);
    const Raster b = leitor.renderizar(compor(nota, {true, Carimbo::Paga, SOBRE}, "b.pdf"), 1.5);
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    int mudados = 0, tinta_clareada = 0, mais_escuro = 255;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        const int antes = std::min({a.rgb[i], a.rgb[i + 1], a.rgb[i + 2]});
        const int depois = std::min({b.rgb[i], b.rgb[i + 1], b.rgb[i + 2]});
        if (antes < 128 && depois > antes + 8)
            ++tinta_clareada;
        if (antes == 255 && depois < 255) {
            ++mudados;
            mais_escuro = std::min(mais_escuro, depois);
        }
    }
    const int pixels = a.largura * a.altura;
    EXPECT_EQ(tinta_clareada, 0) << "values under the word keep their ink";
    EXPECT_GT(mudados, 2000) << "a large word";
    EXPECT_LT(mudados, pixels / 20) << "outlined, not filled";
    EXPECT_LE(mais_escuro, 100) << "dark enough for a photocopy";
}

// A copy without the line of when it was made has none; the original's page
// is what it always was, whatever the copy's options.
TEST_F(Copia, originalUnchanged_copyLineOnlyWhenGiven) {
    const Nota nota = np::teste::nota_curta();
    const fs::path padrao = compor(nota, {}, "padrao.pdf");
    const fs::path original = compor(nota, {false, Carimbo::Nenhum, SOBRE}, "original.pdf");
    EXPECT_EQ(np::teste::ler_arquivo(padrao), np::teste::ler_arquivo(original));
    EXPECT_FALSE(tem(leitor.ler(compor(nota, {true, Carimbo::Nenhum, ""}, "c.pdf")),
                     "Cópia do registro"));
}

} // namespace
