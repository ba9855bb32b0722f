/*
 * Tests the PDF preview chain: rendering a page of a PDF into a packed RGB Raster, rasterising for
 * a printer at a capped resolution, shrinking a Raster to fit a box with Lanczos-3 resampling,
 * converting to QImage, and the Qt pane that shows the result. Inputs are built on the fly: small
 * PDFs are written into a temporary folder, and synthetic rasters (noise, checkerboards, page-like
 * pictures) come from helpers defined here. Shrink results are compared with a plain
 * floating-point Lanczos reference to within one level per sample. The pane tests use a shown
 * window and read colours back by grabbing the pane after pending events are processed.
 */
#include "app/painel_preview.h"
#include "preview/impressao.h"
#include "preview/preview.h"
#include "support/pdf_minimo.h"
#include "support/support.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using np::preview::ErroPreview;
using np::preview::para_qimage;
using np::preview::Raster;
using np::preview::reduzir_para_caber;
using np::preview::reduzir_para_qimage;
using np::preview::renderizar_primeira_pagina;
using np::teste::escrever_arquivo;
using np::teste::PastaTemporaria;

namespace {

// A4 size in PDF points. The tests expect pixel sizes rounded up: at zoom 1.5 this gives 892.92 x
// 1262.835, so 893 x 1263.
constexpr double A4_LARGURA = 595.28;
constexpr double A4_ALTURA = 841.89;

// A small but complete PDF, one page per content stream, with a correct
// cross-reference table so that nothing relies on the reader's repair.
std::string pdf_com_paginas(const std::vector<std::string>& conteudos, double largura = A4_LARGURA,
                            double altura = A4_ALTURA) {
    // The references written below assume objects numbered from 1 in push order: 1 is the catalog,
    // 2 the page tree, then page i at 3 + 2i with its content stream at 4 + 2i. Two pages give
    // /Kids [3 0 R 5 0 R] with contents 4 and 6, so the pushes must keep this order.
    std::vector<std::string> objetos;
    objetos.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::ostringstream kids;
    for (std::size_t i = 0; i < conteudos.size(); ++i)
        kids << (3 + 2 * i) << " 0 R ";
    // With no contents this writes an empty /Kids and /Count 0, the page-less file the
    // unreadable-files test expects to be refused.
    objetos.push_back("<< /Type /Pages /Kids [" + kids.str() + "] /Count " +
                      std::to_string(conteudos.size()) + " >>");
    for (std::size_t i = 0; i < conteudos.size(); ++i) {
        std::ostringstream pagina;
        // Every page gets the same MediaBox and empty /Resources, since the content streams use
        // only colour and rectangle-fill operators.
        pagina << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " << largura << " " << altura
               << "] /Contents " << (4 + 2 * i) << " 0 R /Resources << >> >>";
        objetos.push_back(pagina.str());
        // /Length counts only the content bytes; the newline before endstream is the end-of-line
        // marker that closes the data and is not part of it.
        objetos.push_back("<< /Length " + std::to_string(conteudos[i].size()) + " >>\nstream\n" +
                          conteudos[i] + "\nendstream");
    }
    return np::teste::montar_pdf(objetos);
}

// A4 page: a black block near the top left, a red one near the bottom and a
// blue square on the page's centre.
const std::string PAGINA_MARCADA = "0 0 0 rg 100 700 200 100 re f\n"
                                   "1 0 0 rg 300 100 100 100 re f\n"
                                   "0 0 1 rg 277.64 400.945 40 40 re f";

// Reads the RGB triple at column x, row y of a packed raster with rows from the top and no
// padding. The index is (y * largura + x) * 3, so (5, 5) on an 893-wide page starts at 13410.
// There is no bounds check; callers keep x and y inside.
std::array<int, 3> pixel(const Raster& r, int x, int y) {
    const std::size_t i = (std::size_t(y) * std::size_t(r.largura) + std::size_t(x)) * 3;
    return {r.amostras[i], r.amostras[i + 1], r.amostras[i + 2]};
}

// Uniform random bytes from a fixed seed, so within one build the same seed yields the same
// samples. The conversion test relies on this to rebuild a raster it has let go.
Raster raster_aleatorio(int largura, int altura, unsigned semente) {
    std::mt19937 gerador(semente);
    std::uniform_int_distribution<int> byte(0, 255);
    Raster r{largura, altura, {}};
    r.amostras.resize(std::size_t(largura) * std::size_t(altura) * 3);
    for (auto& a : r.amostras)
        a = std::uint8_t(byte(gerador));
    return r;
}

// Every sample is 128, a flat grey, for tests that look only at sizes.
Raster cinza(int largura, int altura) {
    return Raster{largura, altura,
                  std::vector<std::uint8_t>(std::size_t(largura) * std::size_t(altura) * 3, 128)};
}

// Squares of side casa alternate between (255, 0, 255) and (0, 255, 0), appended row by row. With
// casa 1 neighbouring pixels alternate, the finest detail a resampler can meet.
Raster raster_xadrez(int largura, int altura, int casa) {
    Raster r{largura, altura, {}};
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < largura; ++x) {
            const std::uint8_t v = ((x / casa + y / casa) % 2) ? 255 : 0;
            r.amostras.insert(r.amostras.end(), {v, std::uint8_t(255 - v), v});
        }
    return r;
}

// Straightforward floating-point Lanczos-3 resampler: pixel centres aligned,
// the kernel stretched by the shrink factor, taps outside the picture dropped
// and the remaining weights normalised, rounding and clamping only at the end.
std::vector<std::vector<std::pair<int, double>>> pesos_referencia(int entrada, int saida) {
    // escala is input pixels per output pixel; shrinking 10 to 5 gives 2. The kernel is widened by
    // that factor but never narrowed when enlarging, so it reaches 3 * alargamento input pixels
    // each side.
    const double escala = double(entrada) / saida;
    const double alargamento = std::max(1.0, escala);
    // Lanczos-3: sinc(x) * sinc(x / 3) folded into one expression. It is 1 at 0 and 0 from 3
    // outwards.
    auto l3 = [](double x) {
        x = std::abs(x);
        if (x == 0.0)
            return 1.0;
        if (x >= 3.0)
            return 0.0;
        const double px = std::numbers::pi * x;
        return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
    };
    std::vector<std::vector<std::pair<int, double>>> todos(static_cast<std::size_t>(saida));
    for (int o = 0; o < saida; ++o) {
        // Centre of output pixel o in input coordinates. For 10 to 5, o = 0 sits at 1.0 and taps i
        // = 0..6 fall within reach (i = 6 gives (6.5 - 1) / 2 = 2.75 < 3). Taps before 0 or past
        // the end are never visited by the loop, so they are dropped.
        const double centro = (o + 0.5) * escala;
        double soma = 0.0;
        for (int i = 0; i < entrada; ++i) {
            const double w = l3((i + 0.5 - centro) / alargamento);
            if (w != 0.0) {
                todos[std::size_t(o)].emplace_back(i, w);
                soma += w;
            }
        }
        // Dividing by the sum of the kept weights makes them add up to 1, so a constant picture
        // stays constant even at the edges, where taps were dropped.
        for (auto& [i, w] : todos[std::size_t(o)])
            w /= soma;
    }
    return todos;
}

// Applies both weight tables in one double sum per sample, with no rounding between the horizontal
// and the vertical direction.
Raster lanczos_referencia(const Raster& origem, int largura, int altura) {
    const auto px = pesos_referencia(origem.largura, largura);
    const auto py = pesos_referencia(origem.altura, altura);
    Raster destino{largura, altura, {}};
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < largura; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = 0.0;
                for (auto [j, wy] : py[std::size_t(y)])
                    for (auto [i, wx] : px[std::size_t(x)])
                        v += wy * wx *
                             origem.amostras[(std::size_t(j) * std::size_t(origem.largura) +
                                              std::size_t(i)) *
                                                 3 +
                                             std::size_t(c)];
                // Negative lobes can push sums below 0 or above 255 near sharp edges. Rounding to
                // nearest and clamping happen only here.
                destino.amostras.push_back(std::uint8_t(std::clamp(std::lround(v), 0L, 255L)));
            }
    return destino;
}

} // namespace

// ---- rendering ---------------------------------------------------------------

TEST(RenderizarPrimeiraPagina, pageSizeFollowsMediaBoxAndZoom) {
    struct Caso {
        double largura_pt, altura_pt;
        float zoom;
        int largura, altura;
    };
    // 595.28 x 841.89 pt at zoom 1 give 596 x 842, and at 1.5 they give 893 x 1263, both rounded
    // up. The 100 x 50 page at zoom 2 scales exactly.
    const Caso casos[] = {
        {A4_LARGURA, A4_ALTURA, 1.5f, 893, 1263},
        {A4_LARGURA, A4_ALTURA, 1.0f, 596, 842},
        {100, 50, 2.0f, 200, 100},
    };
    PastaTemporaria pasta;
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.largura_pt) + " x " + std::to_string(caso.zoom));
        // The same file is rewritten on each pass, so each case renders its own page size.
        escrever_arquivo(pasta / "p.pdf", pdf_com_paginas({""}, caso.largura_pt, caso.altura_pt));
        const Raster r = renderizar_primeira_pagina((pasta / "p.pdf").string(), caso.zoom);
        EXPECT_EQ(r.largura, caso.largura);
        EXPECT_EQ(r.altura, caso.altura);
        EXPECT_EQ(r.amostras.size(), std::size_t(caso.largura) * std::size_t(caso.altura) * 3);
    }
}

TEST(RenderizarPrimeiraPagina, a4Page_packedRgbRowsFromTop) {
    PastaTemporaria pasta;
    escrever_arquivo(pasta / "p.pdf", pdf_com_paginas({PAGINA_MARCADA}));
    // Called with no zoom, the A4 page comes out at 893 x 1263, the size zoom 1.5 gave above.
    const Raster r = renderizar_primeira_pagina((pasta / "p.pdf").string());
    ASSERT_EQ(r.largura, 893);
    ASSERT_EQ(r.altura, 1263);
    using P = std::array<int, 3>;
    // PDF y runs upward from the page's bottom while rows run down from the top. Pixel (300, 137)
    // is 200 pt across and 841.89 - 137 / 1.5 = 750.6 pt up, inside the black block's 700..800,
    // which shows the rows are not flipped.
    EXPECT_EQ(pixel(r, 5, 5), (P{255, 255, 255}));
    EXPECT_EQ(pixel(r, 300, 137), (P{0, 0, 0}));        // black block, top left
    EXPECT_EQ(pixel(r, 525, 1037), (P{255, 0, 0}));     // red block, bottom
    EXPECT_EQ(pixel(r, 446, 631), (P{0, 0, 255}));      // blue square, centre
    EXPECT_EQ(pixel(r, 892, 1262), (P{255, 255, 255})); // last sample of the last row
}

TEST(RenderizarPrimeiraPagina, severalPages_rendersOnlyTheFirst) {
    PastaTemporaria pasta;
    escrever_arquivo(pasta / "p.pdf",
                     pdf_com_paginas({"0 0 0 rg 0 0 600 900 re f", "1 0 0 rg 0 0 600 900 re f"}));
    const Raster r = renderizar_primeira_pagina((pasta / "p.pdf").string());
    // Both pages fill the whole A4 box, black then red. A black pixel shows that page 0 was drawn
    // and page 1 was not drawn over it.
    EXPECT_EQ(pixel(r, 400, 600), (std::array<int, 3>{0, 0, 0}));
}

TEST(RenderizarPagina, eachPageByIndex_nulloptPastTheLast) {
    PastaTemporaria pasta;
    escrever_arquivo(pasta / "p.pdf",
                     pdf_com_paginas({"0 0 0 rg 0 0 600 900 re f", "1 0 0 rg 0 0 600 900 re f"}));
    const std::string caminho = (pasta / "p.pdf").string();
    using P = std::array<int, 3>;
    // Zoom 0.5 gives a page of about 298 x 421 pixels, so (100, 200) lies well inside both.
    const auto primeira = np::preview::renderizar_pagina(caminho, 0, 0.5f);
    const auto segunda = np::preview::renderizar_pagina(caminho, 1, 0.5f);
    ASSERT_TRUE(primeira && segunda);
    EXPECT_EQ(pixel(*primeira, 100, 200), (P{0, 0, 0}));
    EXPECT_EQ(pixel(*segunda, 100, 200), (P{255, 0, 0}));
    // An index past the last page is an ordinary absent result, while a negative index is a caller
    // error and throws.
    EXPECT_EQ(np::preview::renderizar_pagina(caminho, 2, 0.5f), std::nullopt);
    EXPECT_THROW(np::preview::renderizar_pagina(caminho, -1, 0.5f), ErroPreview);
}

// The page for a printer that takes pictures: drawn at the resolution asked
// for up to the limit, which it reports, so that the spooler puts the page at
// its size on paper. The marks land where the page's points say at that
// resolution.
TEST(RasterizarParaImpressora, drawnAtThePrinterResolutionUpToTheLimit) {
    struct Caso {
        int pedida;
        int usada;
        int largura, altura;
    };
    // Sizes follow points * dpi / 72, rounded up. At 300 dpi, 595.28 * 300 / 72 = 2480.3 gives
    // 2481 and 3507.9 gives 3508. A request for 1200 is cut back to the limit, and the size
    // follows the resolution actually used.
    const Caso casos[] = {
        {72, 72, 596, 842},
        {300, 300, 2481, 3508},
        {1200, np::preview::PONTOS_POR_POLEGADA_MAXIMOS, 4961, 7016},
    };
    PastaTemporaria pasta;
    escrever_arquivo(pasta / "p.pdf", pdf_com_paginas({PAGINA_MARCADA}));
    using P = std::array<int, 3>;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.pedida);
        auto pagina =
            np::preview::rasterizar_para_impressora((pasta / "p.pdf").string(), 0, caso.pedida);
        ASSERT_TRUE(pagina);
        EXPECT_EQ(pagina->pontos_por_polegada, caso.usada);
        EXPECT_EQ(pagina->largura, caso.largura);
        EXPECT_EQ(pagina->altura, caso.altura);
        ASSERT_EQ(pagina->amostras.size(),
                  std::size_t(caso.largura) * std::size_t(caso.altura) * 3);
        // Moving the samples into a Raster lets the pixel() helper read the printer page; pagina
        // is not read afterwards.
        const Raster r{pagina->largura, pagina->altura, std::move(pagina->amostras)};
        // At 300 dpi px is 4.1667, so the black block's centre at (200, 750) pt lands at column
        // 833 and row int((841.89 - 750) * 4.1667) = 382.
        const double px = caso.usada / 72.0; // pixels per point
        // Centres of the black block (top left) and of the red one (bottom).
        EXPECT_EQ(pixel(r, int(200 * px), int((A4_ALTURA - 750) * px)), (P{0, 0, 0}));
        EXPECT_EQ(pixel(r, int(350 * px), int((A4_ALTURA - 150) * px)), (P{255, 0, 0}));
    }
}

TEST(RasterizarParaImpressora, pastTheLastPage_nulloptAndBadInput_throws) {
    PastaTemporaria pasta;
    escrever_arquivo(pasta / "p.pdf", pdf_com_paginas({PAGINA_MARCADA}));
    const std::string caminho = (pasta / "p.pdf").string();
    EXPECT_EQ(np::preview::rasterizar_para_impressora(caminho, 1, 300), std::nullopt);
    EXPECT_THROW(np::preview::rasterizar_para_impressora(caminho, 0, 0), ErroPreview);
    EXPECT_THROW(np::preview::rasterizar_para_impressora(caminho, 0, -300), ErroPreview);
    // Unlike a missing page, a missing file is an error and not an empty result.
    EXPECT_THROW(np::preview::rasterizar_para_impressora((pasta / "não.pdf").string(), 0, 300),
                 ErroPreview);
}

TEST(RenderizarPrimeiraPagina, unreadableFiles_throwWithoutPrinting) {
    PastaTemporaria pasta;
    // Each input fails in a different way: junk bytes before a header, zero bytes, the first 9
    // bytes of a valid PDF, a valid PDF with no pages, a directory named like a PDF, a missing
    // path and the empty path.
    escrever_arquivo(pasta / "lixo.pdf", std::string(3000, '\x7f') + "%PDF nada aqui");
    escrever_arquivo(pasta / "vazio.pdf", "");
    escrever_arquivo(pasta / "cortado.pdf", pdf_com_paginas({PAGINA_MARCADA}).substr(0, 9));
    escrever_arquivo(pasta / "sem_paginas.pdf", pdf_com_paginas({}));
    std::filesystem::create_directory(pasta / "pasta.pdf");
    const std::string caminhos[] = {
        (pasta / "nao_existe.pdf").string(),
        (pasta / "lixo.pdf").string(),
        (pasta / "vazio.pdf").string(),
        (pasta / "cortado.pdf").string(),
        (pasta / "sem_paginas.pdf").string(),
        (pasta / "pasta.pdf").string(),
        "",
    };
    for (const auto& caminho : caminhos) {
        SCOPED_TRACE(caminho);
        // Capture starts before the call and is read back right after it, so anything written
        // while the broken file is opened shows up as a non-empty string.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_THROW(renderizar_primeira_pagina(caminho), ErroPreview);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(RenderizarPrimeiraPagina, giantPage_throwsInsteadOfTakingGigabytes) {
    PastaTemporaria pasta;
    // 14400 x 14400 pt rendered at 1.5, as the A4 page was, would be 21600 x 21600 pixels, or 1
    // 399 680 000 bytes of RGB, so the size has to be refused before the buffer is allocated.
    escrever_arquivo(pasta / "p.pdf", pdf_com_paginas({""}, 14400, 14400));
    EXPECT_THROW(renderizar_primeira_pagina((pasta / "p.pdf").string()), ErroPreview);
}

TEST(RenderizarPrimeiraPagina, badZoom_throws) {
    PastaTemporaria pasta;
    escrever_arquivo(pasta / "p.pdf", pdf_com_paginas({""}));
    // NaN fails every comparison, so a bound written only as zoom <= 0 would not catch it.
    // Infinity gives an unbounded page size.
    for (float zoom : {0.0f, -1.5f, NAN, INFINITY})
        EXPECT_THROW(renderizar_primeira_pagina((pasta / "p.pdf").string(), zoom), ErroPreview)
            << zoom;
}

// ---- shrinking ---------------------------------------------------------------

TEST(ReduzirParaCaber, fittedSizeKeepsAspectWithinBox) {
    struct Caso {
        int largura, altura, largura_max, altura_max, largura_esperada, altura_esperada;
    };
    // The scale is the smaller of the two box ratios, and sizes round to nearest with a floor of
    // one. 893 x 1263 scales by min(0.896, 0.792), so 1263 becomes 1000 and 893 * 0.792 = 707.05
    // becomes 707. 5000 x 1 scales by 0.16, and its 0.16-pixel height becomes 1.
    const Caso casos[] = {
        {893, 1263, 800, 1000, 707, 1000}, // the A4 page: height limits
        {1600, 100, 800, 1000, 800, 50},   // width limits
        {2000, 2000, 800, 1000, 800, 800},  {801, 10, 800, 1000, 800, 10}, // barely too wide
        {10, 5000, 800, 1000, 2, 1000},     {5000, 1, 800, 1000, 800, 1},  // never below one pixel
        {1000, 1250, 800, 1000, 800, 1000},                                // same aspect as the box
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.largura) + "x" + std::to_string(c.altura));
        const Raster r =
            reduzir_para_caber(cinza(c.largura, c.altura), c.largura_max, c.altura_max);
        EXPECT_EQ(r.largura, c.largura_esperada);
        EXPECT_EQ(r.altura, c.altura_esperada);
        EXPECT_EQ(r.amostras.size(), std::size_t(r.largura) * std::size_t(r.altura) * 3);
    }
}

TEST(ReduzirParaCaber, rasterThatFits_comesBackUnchanged) {
    // Sizes already inside 800 x 1000, including both edges of the box exactly, must come back
    // sample for sample, not resampled at scale 1.
    const std::pair<int, int> tamanhos[] = {{800, 1000}, {707, 1000}, {800, 3}, {1, 1}};
    for (auto [largura, altura] : tamanhos) {
        SCOPED_TRACE(std::to_string(largura) + "x" + std::to_string(altura));
        const Raster origem = raster_aleatorio(largura, altura, 7);
        const Raster r = reduzir_para_caber(origem, 800, 1000);
        EXPECT_EQ(r.largura, largura);
        EXPECT_EQ(r.altura, altura);
        EXPECT_EQ(r.amostras, origem.amostras);
    }
}

TEST(ReduzirParaCaber, constantPicture_staysExactlyConstant) {
    for (int v : {0, 1, 127, 128, 254, 255}) {
        SCOPED_TRACE(v);
        // The channels differ so that a swapped channel would show, and 0 and 255 check the
        // clamping at both ends. Because the weights sum to 1, a uniform input must give back
        // exactly that value, with no ringing.
        const std::uint8_t cor[3] = {std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v / 2)};
        // Uses the same 893 x 1263 to 707 x 1000 shrink that the pane tests show.
        Raster origem{893, 1263, {}};
        for (int i = 0; i < 893 * 1263; ++i)
            origem.amostras.insert(origem.amostras.end(), cor, cor + 3);
        const Raster r = reduzir_para_caber(origem, 800, 1000);
        ASSERT_EQ(r.largura, 707);
        for (std::size_t i = 0; i < r.amostras.size(); ++i)
            ASSERT_EQ(r.amostras[i], cor[i % 3]) << "sample " << i;
    }
}

TEST(ReduzirParaCaber, matchesFloatingPointLanczosWithinOneLevel) {
    struct Caso {
        const char* nome;
        Raster origem;
        int largura_max, altura_max;
    };
    const Caso casos[] = {
        {"noise", raster_aleatorio(123, 77, 3), 50, 40},
        {"checkerboard", raster_xadrez(64, 64, 3), 20, 20},
        {"thin stripes", raster_xadrez(97, 61, 1), 90, 90},
        {"slight shrink", raster_aleatorio(81, 100, 5), 80, 99},
        {"tall strip", raster_aleatorio(37, 500, 9), 100, 40},
        {"to a single column", raster_aleatorio(40, 7, 11), 1, 100},
        {"wide, in many bands", raster_aleatorio(400, 300, 13), 300, 300},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Raster r = reduzir_para_caber(caso.origem, caso.largura_max, caso.altura_max);
        // The reference is computed at the size the implementation chose, so only the pixels are
        // compared here; the sizes are checked in the fitted-size test.
        const Raster ref = lanczos_referencia(caso.origem, r.largura, r.altura);
        ASSERT_EQ(r.amostras.size(), ref.amostras.size());
        int maior = 0;
        for (std::size_t i = 0; i < r.amostras.size(); ++i)
            maior = std::max(maior, std::abs(int(r.amostras[i]) - int(ref.amostras[i])));
        EXPECT_LE(maior, 1);
    }
}

// A page-like picture: white paper with a band of noise near the top, a lone
// dark pixel, a block of noise in the left quarter only (a column of text) and
// a dark line further down, and white gaps of several lengths between them
// (the resampler takes shortcuts over white rows and over the white parts of
// rows).
Raster pagina_com_marcas(int largura, int altura) {
    // White paper, with marks copied from noise of the same size. On 179 x 253 the noise band
    // covers rows 25..62 with one more noise row at 68, the dark pixel sits at column 59 row 151,
    // the left-quarter block covers rows 177..188 over columns 0..43, and row 250 is the line at
    // level 20.
    Raster r{largura, altura,
             std::vector<std::uint8_t>(std::size_t(largura) * std::size_t(altura) * 3, 255)};
    const Raster ruido = raster_aleatorio(largura, altura, 17);
    // Copies one whole row of noise into the same row of the page.
    auto copiar_linha = [&](int y) {
        const std::size_t i = std::size_t(y) * std::size_t(largura) * 3;
        std::copy_n(ruido.amostras.begin() + std::ptrdiff_t(i), largura * 3,
                    r.amostras.begin() + std::ptrdiff_t(i));
    };
    for (int y = altura / 10; y < altura / 4; ++y)
        copiar_linha(y);
    copiar_linha(altura / 4 + 5); // a gap of a few rows, then one row of noise
    const std::size_t ponto =
        (std::size_t(altura * 6 / 10) * std::size_t(largura) + std::size_t(largura / 3)) * 3;
    r.amostras[ponto] = r.amostras[ponto + 1] = r.amostras[ponto + 2] = 0;
    for (int y = altura * 7 / 10; y < altura * 3 / 4; ++y) {
        const std::size_t i = std::size_t(y) * std::size_t(largura) * 3;
        // largura / 4 * 3 samples is the first quarter of the row: 132 samples, or 44 pixels, on a
        // 179-wide page.
        std::copy_n(ruido.amostras.begin() + std::ptrdiff_t(i), largura / 4 * 3,
                    r.amostras.begin() + std::ptrdiff_t(i));
    }
    const std::size_t linha = std::size_t(altura - 3) * std::size_t(largura) * 3;
    std::fill_n(r.amostras.begin() + std::ptrdiff_t(linha), largura * 3, std::uint8_t(20));
    return r;
}

TEST(ReduzirParaCaber, whitePageWithMarks_matchesReferenceAndStaysWhiteWhereBlank) {
    struct Caso {
        const char* nome;
        int largura, altura, largura_max, altura_max;
    };
    const Caso casos[] = {
        {"A4-like", 179, 253, 142, 200}, // the preview's 1.263 ratio
        {"wide, in many bands", 400, 300, 300, 300},
        {"strong shrink", 300, 400, 60, 80},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Raster origem = pagina_com_marcas(caso.largura, caso.altura);
        const Raster r = reduzir_para_caber(origem, caso.largura_max, caso.altura_max);
        const Raster ref = lanczos_referencia(origem, r.largura, r.altura);
        ASSERT_EQ(r.amostras.size(), ref.amostras.size());
        int maior = 0;
        for (std::size_t i = 0; i < r.amostras.size(); ++i)
            maior = std::max(maior, std::abs(int(r.amostras[i]) - int(ref.amostras[i])));
        EXPECT_LE(maior, 1);
        // The lone dark pixel still shows, and the paper far from every mark
        // is exactly white.
        const int x = (caso.largura / 3) * r.largura / caso.largura;
        const int y = (caso.altura * 6 / 10) * r.altura / caso.altura;
        int mais_escuro = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                mais_escuro = std::min(mais_escuro, pixel(r, x + dx, y + dy)[0]);
        // A red level below 250 shows the dark pixel survived the shrink and was not averaged away
        // to white.
        EXPECT_LT(mais_escuro, 250);
        // Row 8/10 lies between the block's last row, at 3/4, and the dark line near the bottom.
        // An exact 255 there shows that no ringing from either mark leaks into blank paper.
        EXPECT_EQ(pixel(r, r.largura - 2, r.altura * 8 / 10), (std::array<int, 3>{255, 255, 255}));
        // Beside the block of noise, on its rows, the paper is white too.
        EXPECT_EQ(pixel(r, r.largura - 2, r.altura * 29 / 40), (std::array<int, 3>{255, 255, 255}));
        // Two adjacent pixels inside the block summing to less than 2 * 255 shows the noise is
        // really there, so the white check beside it means something.
        EXPECT_LT(pixel(r, r.largura / 8, r.altura * 29 / 40)[0] +
                      pixel(r, r.largura / 8 + 1, r.altura * 29 / 40)[0],
                  2 * 255);
    }
}

TEST(ReduzirParaQImage, samePixelsAsTheRasterShrinkInThePixmapFormat) {
    struct Caso {
        const char* nome;
        Raster origem;
        int largura_max, altura_max;
    };
    // The QImage path must give exactly the pixels reduzir_para_caber gives, stored as RGB32
    // words. The already-fits case checks that it still converts when no shrink happens.
    const Caso casos[] = {
        {"page with marks", pagina_com_marcas(179, 253), 142, 200},
        {"noise, many bands", raster_aleatorio(400, 300, 13), 300, 300},
        {"odd width", raster_aleatorio(83, 40, 5), 41, 40},
        {"already fits", raster_aleatorio(7, 5, 2), 800, 1000},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Raster r = reduzir_para_caber(caso.origem, caso.largura_max, caso.altura_max);
        const QImage imagem = reduzir_para_qimage(caso.origem, caso.largura_max, caso.altura_max);
        ASSERT_EQ(imagem.format(), QImage::Format_RGB32);
        ASSERT_EQ(imagem.size(), QSize(r.largura, r.altura));
        int diferentes = 0;
        for (int y = 0; y < r.altura; ++y)
            for (int x = 0; x < r.largura; ++x) {
                const auto [vr, vg, vb] = pixel(r, x, y);
                // qRgb adds an opaque alpha, which is what QImage::pixel returns for an RGB32
                // image.
                diferentes += imagem.pixel(x, y) != qRgb(vr, vg, vb);
            }
        EXPECT_EQ(diferentes, 0);
    }
    EXPECT_THROW(reduzir_para_qimage(Raster{}, 5, 5), ErroPreview);
    EXPECT_THROW(reduzir_para_qimage(raster_aleatorio(10, 10, 1), 0, 5), ErroPreview);
}

TEST(ReduzirParaCaber, badInput_throws) {
    Raster curto = raster_aleatorio(10, 10, 1);
    // One sample short of 10 * 10 * 3 is enough to be refused, since the sizes no longer agree
    // with the buffer.
    curto.amostras.pop_back();
    EXPECT_THROW(reduzir_para_caber(curto, 5, 5), ErroPreview);
    EXPECT_THROW(reduzir_para_caber(Raster{}, 5, 5), ErroPreview);
    EXPECT_THROW(reduzir_para_caber(raster_aleatorio(10, 10, 1), 0, 5), ErroPreview);
    EXPECT_THROW(reduzir_para_caber(raster_aleatorio(10, 10, 1), 5, -1), ErroPreview);
}

// ---- conversion --------------------------------------------------------------

TEST(ParaQImage, oddWidth_copiesEveryPixelIntoPaddedRows) {
    QImage imagem;
    {
        const Raster r = raster_aleatorio(5, 3, 2); // 15 bytes a row, QImage pads to 16
        imagem = para_qimage(r);
        // The test reads every pixel of every row, so a copy that ignored the 16-byte row stride
        // would shift rows 1 and 2.
        ASSERT_EQ(imagem.format(), QImage::Format_RGB888);
        ASSERT_EQ(imagem.size(), QSize(5, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const auto [vr, vg, vb] = pixel(r, x, y);
                EXPECT_EQ(imagem.pixel(x, y), qRgb(vr, vg, vb)) << x << "," << y;
            }
    }
    // The picture owns its samples: the raster is gone, the pixels stay.
    const Raster de_novo = raster_aleatorio(5, 3, 2);
    // The same seed rebuilds the same samples, giving the expected value of the last pixel without
    // the discarded raster.
    const auto [vr, vg, vb] = pixel(de_novo, 4, 2);
    EXPECT_EQ(imagem.pixel(4, 2), qRgb(vr, vg, vb));
}

TEST(ParaQImage, inconsistentRaster_throws) {
    Raster r = raster_aleatorio(4, 4, 1);
    // Ten samples for a 4 x 4 raster, which needs 48.
    r.amostras.resize(10);
    EXPECT_THROW(para_qimage(r), ErroPreview);
    EXPECT_THROW(para_qimage(Raster{}), ErroPreview);
}

// ---- the pane ----------------------------------------------------------------

namespace {

// Places a real np::PainelPreview alone in a 1000 x 1200 window with no margins, so the pane's
// size equals the window's, and writes a good PDF and a junk one into a temporary folder. Members
// are built in declaration order: janela, then its layout, then the lambda that adds the pane to
// that layout. The window then owns and deletes both.
class PainelPreview : public testing::Test {
  protected:
    void SetUp() override {
        escrever_arquivo(pasta / "preview_cache.pdf", pdf_com_paginas({PAGINA_MARCADA}));
        escrever_arquivo(pasta / "lixo.pdf", "isto não é um PDF");
        janela.resize(1000, 1200);
        // The window is shown so that layout and scroll bars get real sizes; in Qt, a child of a
        // hidden window never reports itself visible.
        janela.show();
    }

    std::string pdf() const { return (pasta / "preview_cache.pdf").string(); }

    QList<QLabel*> rotulos() const { return painel->findChildren<QLabel*>(); }
    QScrollArea* rolagem() const { return painel->findChild<QScrollArea*>(); }

    // Processes pending events first so that layouts and paints from the last call are done, then
    // paints the pane into an image and reads the pixel in pane coordinates.
    QColor cor_em(int x, int y) {
        QApplication::processEvents();
        return QColor(painel->grab().toImage().pixel(x, y));
    }

    PastaTemporaria pasta;
    QWidget janela;
    QHBoxLayout* layout_janela = new QHBoxLayout(&janela);
    // Created without a parent and reparented by addWidget, so janela's destruction deletes it;
    // the raw pointer is never deleted here.
    np::PainelPreview* painel = [this] {
        auto* p = new np::PainelPreview;
        layout_janela->setContentsMargins(0, 0, 0, 0);
        layout_janela->addWidget(p);
        return p;
    }();
};

} // namespace

TEST_F(PainelPreview, twoRefreshes_leaveExactlyOneLabelAtTheTopCentredSidewaysOnDarkGrey) {
    ASSERT_TRUE(painel->mostrar(pdf()));
    // Calling mostrar twice checks that the old label is replaced, not stacked beside the new one.
    ASSERT_TRUE(painel->mostrar(pdf()));
    QApplication::processEvents();

    ASSERT_EQ(rotulos().size(), 1);
    QLabel* rotulo = rotulos().front();
    // The same size that fitting 893 x 1263 into 800 x 1000 gives in the shrink tests.
    EXPECT_EQ(rotulo->pixmap().size(), QSize(707, 1000));
    EXPECT_FALSE(rolagem()->verticalScrollBar()->isVisible()) << "a tall pane doesn't scroll";

    // The 707 x 1000 picture at the top of the 1000 x 1200 pane, 146 px of
    // background each side and 200 below.
    EXPECT_EQ(cor_em(5, 5), QColor("#404040"));
    EXPECT_EQ(cor_em(995, 600), QColor("#404040"));
    EXPECT_EQ(cor_em(500, 1150), QColor("#404040"));
    EXPECT_EQ(cor_em(160, 2), QColor("white"));
    // 237 and 108 are the black block's (300, 137) on the 893 x 1263 page times 707 / 893 = 0.792,
    // rounded down.
    EXPECT_EQ(cor_em(146 + 237, 108), QColor(0, 0, 0)); // the black block, top left
    EXPECT_EQ(cor_em(146 + 353, 500), QColor(0, 0, 255)); // the page's centre
}

TEST_F(PainelPreview, widerPane_keepsThePictureAtTheTopInTheMiddle) {
    ASSERT_TRUE(painel->mostrar(pdf()));
    // A 1400-wide pane leaves (1400 - 707) / 2 = 346 px each side, so the page's centre moves to
    // 346 + 353 at the same scale.
    janela.resize(1400, 1500);
    QApplication::processEvents();
    EXPECT_EQ(painel->size(), QSize(1400, 1500));
    EXPECT_EQ(cor_em(346 + 353, 500), QColor(0, 0, 255));
    // Row 1400 is below the 1000-row picture, so it shows the background.
    EXPECT_EQ(cor_em(700, 1400), QColor("#404040"));
}

TEST_F(PainelPreview, smallerPane_showsThePicturesTopUnscaledScrollsToTheRestAndDoesNotGrow) {
    // Resizing before the first mostrar checks that the pane does not push the window larger once
    // a tall picture arrives.
    janela.resize(300, 200);
    QApplication::processEvents();
    ASSERT_TRUE(painel->mostrar(pdf()));
    QApplication::processEvents();

    EXPECT_EQ(janela.size(), QSize(300, 200));
    EXPECT_EQ(painel->size(), QSize(300, 200));
    ASSERT_EQ(rotulos().size(), 1);
    EXPECT_EQ(rotulos().front()->pixmap().size(), QSize(707, 1000));
    // The page's top left corner, where the note begins: white page and the
    // black block in its unshrunk place, no background.
    EXPECT_EQ(cor_em(0, 0), QColor("white"));
    EXPECT_EQ(cor_em(237, 108), QColor(0, 0, 0));

    // Both bars reach every pixel of the picture; scrolled to its centre, the
    // blue square keeps its shrunk size (about 47 px).
    QScrollBar* vertical = rolagem()->verticalScrollBar();
    QScrollBar* lateral = rolagem()->horizontalScrollBar();
    ASSERT_TRUE(vertical->isVisible());
    ASSERT_TRUE(lateral->isVisible());
    const QWidget* vista = rolagem()->viewport();
    EXPECT_EQ(vertical->maximum(), 1000 - vista->height());
    EXPECT_EQ(lateral->maximum(), 707 - vista->width());
    // Scrolled to 450 and 303, viewport point (50, 50) shows picture point (353, 500), the page's
    // centre. The 40 pt square is 40 * 1.5 * 0.792 = 47.5 px wide, so 20 px right of the centre is
    // still blue and 30 px is past its edge.
    vertical->setValue(500 - 50);
    lateral->setValue(353 - 50);
    EXPECT_EQ(cor_em(50, 50), QColor(0, 0, 255));
    EXPECT_EQ(cor_em(50 + 20, 50), QColor(0, 0, 255));
    EXPECT_EQ(cor_em(50 + 30, 50), QColor("white"));

    // A refresh replaces the picture where the person scrolled to.
    ASSERT_TRUE(painel->mostrar(pdf()));
    QApplication::processEvents();
    EXPECT_EQ(vertical->value(), 450);
    EXPECT_EQ(cor_em(50, 50), QColor(0, 0, 255));
}

TEST_F(PainelPreview, failedRefresh_leavesPaneAsItWasSilently) {
    ASSERT_TRUE(painel->mostrar(pdf()));
    QLabel* anterior = painel->findChild<QLabel*>();
    ASSERT_NE(anterior, nullptr);
    // cacheKey identifies the pixmap's data, so an unchanged key shows that no new picture was
    // set, not just one that looks the same.
    const qint64 chave = anterior->pixmap().cacheKey();

    for (const std::string& caminho :
         {(pasta / "nao_existe.pdf").string(), (pasta / "lixo.pdf").string()}) {
        SCOPED_TRACE(caminho);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(painel->mostrar(caminho));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_EQ(rotulos().size(), 1);
        EXPECT_EQ(rotulos().front(), anterior);
        EXPECT_EQ(anterior->pixmap().cacheKey(), chave);
    }
}

TEST_F(PainelPreview, failedFirstRefresh_leavesPaneEmpty) {
    EXPECT_FALSE(painel->mostrar((pasta / "lixo.pdf").string()));
    EXPECT_TRUE(rotulos().isEmpty());
    // With no picture ever shown, the whole pane is the #404040 background.
    EXPECT_EQ(cor_em(500, 600), QColor("#404040"));
}
