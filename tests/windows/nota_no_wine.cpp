// The Linux side of the Windows tests (rodar_no_wine.sh), built by the main
// build, not by the Windows project beside it.
//
//   nota_no_wine preparar <pasta>
//       composes a note with a coloured logo into <pasta>/nota.pdf and draws
//       its page with the program's print renderer at 300 dpi into
//       <pasta>/nota.rgb ("NPRGB <largura> <altura> <ppp>\n" + RGB samples),
//       the picture the Windows test hands to the spooler;
//   nota_no_wine conferir <nota.pdf> <impresso.pdf> <páginas>
//       reads what the printer produced back with MuPDF and checks that it has
//       <páginas> pages, each showing the note as the note's own PDF does.
//   nota_no_wine textos <arquivo.pdf>
//       reads a PDF back with MuPDF and prints one line per piece of text,
//       "<página>\t<texto>" (pages from 1), so that a script can check which
//       values a page holds.
//
// Exit status 0 when all is well, 1 with a line on stderr otherwise.
#include "regras/campos.h"
#include "documento/nota_pdf.h"
#include "preview/impressao.h"
#include "preview/preview.h"
#include "support/leitor_pdf.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using np::preview::Raster;

int preparar(const fs::path& pasta) {
    // Three bands of pure colour: a print that swapped red and blue, or lost
    // the colour, no longer matches the note.
    QImage logo(300, 150, QImage::Format_RGB32);
    for (int x = 0; x < logo.width(); ++x) {
        const QColor cor = x < 100   ? QColor(220, 0, 0)
                           : x < 200 ? QColor(0, 160, 0)
                                     : QColor(0, 0, 220);
        for (int y = 0; y < logo.height(); ++y)
            logo.setPixelColor(x, y, cor);
    }
    const fs::path caminho_logo = pasta / "logo.png";
    if (!logo.save(QString::fromStdString(caminho_logo.string()), "PNG"))
        throw std::runtime_error("não foi possível gravar " + caminho_logo.string());

    const np::ValoresCampos valores = {
        {std::string(np::CHAVE_NUMERO), "7/12"},
        {std::string(np::CHAVE_VENCIMENTO), "15/08/2026"},
        {std::string(np::CHAVE_VALOR), "1.234,56"},
        {std::string(np::CHAVE_EXTENSO),
         "Mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {std::string(np::CHAVE_CREDOR), "José da Conceição Araújo"},
        {std::string(np::CHAVE_CPF_CREDOR), "123.456.789-09"},
        {std::string(np::CHAVE_CIDADE), "São João del-Rei"},
        {std::string(np::CHAVE_EMISSAO), "17/12/2025"},
        {std::string(np::CHAVE_DEVEDOR), "Maria Antônia Lúcia"},
        {std::string(np::CHAVE_CPF_DEVEDOR), "12.345.678/0001-95"},
    };
    const fs::path nota = pasta / "nota.pdf";
    np::documento::construir_pdf(nota.string(), valores, caminho_logo.string(), "");

    const auto pagina = np::preview::rasterizar_para_impressora(nota.string(), 0, 300);
    if (!pagina)
        throw std::runtime_error("a nota não tem páginas");
    std::ofstream saida(pasta / "nota.rgb", std::ios::binary);
    saida << "NPRGB " << pagina->largura << ' ' << pagina->altura << ' '
          << pagina->pontos_por_polegada << '\n';
    saida.write(reinterpret_cast<const char*>(pagina->amostras.data()),
                std::streamsize(pagina->amostras.size()));
    if (!saida)
        throw std::runtime_error("não foi possível gravar nota.rgb");
    return 0;
}

// Both pages at 100 dpi, averaged over blocks of 2 x 2 pixels (half a
// millimetre). The printed page is a picture that went through Wine's
// PostScript driver and Ghostscript onto a page of whole points, so its
// strokes fall up to a pixel away from the vector note's: that leaves about
// 0.06% of the blocks apart. A page that lost its colours or had them swapped,
// lost a line of text (a CPF: 0.7%), or came out shifted, scaled, mirrored or
// in pieces is far beyond the limit.
constexpr float ZOOM_CONFERENCIA = 100.0f / 72.0f;
constexpr int BLOCO = 2;
constexpr double BLOCOS_DIFERENTES_MAXIMOS = 0.003;

struct Comparacao {
    double blocos_diferentes = 0; // fraction of blocks whose colour differs
    double tinta_nota = 0;        // fraction of the note's blocks that are not blank
};

Comparacao comparar(const Raster& nota, const Raster& impresso) {
    // A4 drawn from two PDFs can round to sizes a pixel apart.
    if (std::abs(nota.largura - impresso.largura) > 1 ||
        std::abs(nota.altura - impresso.altura) > 1)
        throw std::runtime_error(
            "página impressa de outro tamanho: " + std::to_string(impresso.largura) + "x" +
            std::to_string(impresso.altura) + " em vez de " + std::to_string(nota.largura) + "x" +
            std::to_string(nota.altura));
    const int largura = std::min(nota.largura, impresso.largura) / BLOCO;
    const int altura = std::min(nota.altura, impresso.altura) / BLOCO;
    auto media = [](const Raster& r, int bx, int by, int canal) {
        int soma = 0;
        for (int y = by * BLOCO; y < (by + 1) * BLOCO; ++y)
            for (int x = bx * BLOCO; x < (bx + 1) * BLOCO; ++x)
                soma += r.amostras[(std::size_t(y) * std::size_t(r.largura) + std::size_t(x)) * 3 +
                                   std::size_t(canal)];
        return soma / (BLOCO * BLOCO);
    };
    long diferentes = 0;
    long com_tinta = 0;
    for (int by = 0; by < altura; ++by)
        for (int bx = 0; bx < largura; ++bx) {
            int maior_diferenca = 0;
            int mais_escuro = 255;
            for (int canal = 0; canal < 3; ++canal) {
                const int a = media(nota, bx, by, canal);
                const int b = media(impresso, bx, by, canal);
                maior_diferenca = std::max(maior_diferenca, std::abs(a - b));
                mais_escuro = std::min(mais_escuro, a);
            }
            diferentes += maior_diferenca > 64;
            com_tinta += mais_escuro < 200;
        }
    const double total = double(largura) * double(altura);
    return {double(diferentes) / total, double(com_tinta) / total};
}

int conferir(const std::string& nota_pdf, const std::string& impresso_pdf, int paginas) {
    const auto nota = np::preview::renderizar_pagina(nota_pdf, 0, ZOOM_CONFERENCIA);
    if (!nota)
        throw std::runtime_error("a nota não tem páginas");
    int lidas = 0;
    while (auto impresso = np::preview::renderizar_pagina(impresso_pdf, lidas, ZOOM_CONFERENCIA)) {
        ++lidas;
        const Comparacao c = comparar(*nota, *impresso);
        std::printf("nota_no_wine: página %d: %.2f%% dos blocos diferem da nota (%.2f%% da nota "
                    "tem tinta)\n",
                    lidas, 100 * c.blocos_diferentes, 100 * c.tinta_nota);
        if (c.tinta_nota < 0.02)
            throw std::runtime_error("a nota de referência está quase em branco");
        if (c.blocos_diferentes > BLOCOS_DIFERENTES_MAXIMOS)
            throw std::runtime_error("a página impressa " + std::to_string(lidas) +
                                     " não mostra a nota");
    }
    if (lidas != paginas)
        throw std::runtime_error("o trabalho impresso tem " + std::to_string(lidas) +
                                 " página(s), eram esperadas " + std::to_string(paginas));
    return 0;
}

} // namespace

int textos(const fs::path& pdf) {
    np::teste::LeitorPdf leitor;
    int pagina = 0;
    for (const auto& lida : leitor.ler_paginas(pdf)) {
        ++pagina;
        for (const auto& trecho : lida.trechos)
            std::printf("%d\t%s\n", pagina, trecho.texto.c_str());
    }
    return pagina > 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    try {
        const std::string comando = argc > 1 ? argv[1] : "";
        if (comando == "preparar" && argc == 3)
            return preparar(argv[2]);
        if (comando == "textos" && argc == 3)
            return textos(argv[2]);
        if (comando == "conferir" && argc == 5)
            return conferir(argv[2], argv[3], std::atoi(argv[4]));
        std::fprintf(stderr,
                     "uso: %s preparar <pasta> | conferir <nota.pdf> <impresso.pdf> "
                     "<páginas> | textos <arquivo.pdf>\n",
                     argv[0]);
        return 2;
    } catch (const std::exception& erro) {
        std::fprintf(stderr, "nota_no_wine: %s\n", erro.what());
        return 1;
    }
}
