#include "preview/motor_interno.h"

#include "comum/tarefas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define NP_SSE2 1
#else
#define NP_SSE2 0
#endif

namespace np::preview {

// For each output index: the first input index and the fixed-point weights of
// the inputs from there on, all rows padded to the same number of taps.
struct PesosLanczos {
    int taps = 0;
    std::vector<int> inicio;
    std::vector<std::int16_t> valores; // saida * taps
};

namespace {

// Fixed point: weights carry 14 fractional bits; the picture between the two
// passes is kept as int16 with 6 fractional bits and without clamping, so the
// ringing of the first pass reaches the second one intact (as a floating-point
// resampler would have it) and only the final value is clamped to 0..255.
constexpr int BITS_PESO = 14;
constexpr int BITS_INTERMEDIO = 6;
constexpr double LOBOS = 3.0;

double lanczos3(double x) {
    x = std::abs(x);
    if (x < 1e-12)
        return 1.0;
    if (x >= LOBOS)
        return 0.0;
    const double px = std::numbers::pi * x;
    // sin(3t) = sin(t) (3 - 4 sin²(t)): one sine instead of two, for the
    // thousands of weights computed at every shrink.
    const double s = std::sin(px / LOBOS);
    return LOBOS * (s * (3.0 - 4.0 * s * s)) * s / (px * px);
}

using Pesos = PesosLanczos;

Pesos calcular_pesos(int entrada, int saida) {
    const double escala = double(entrada) / double(saida);
    // When shrinking, the kernel is stretched so that it covers every input
    // pixel that falls under one output pixel.
    const double alargamento = std::max(1.0, escala);
    const double suporte = LOBOS * alargamento;

    Pesos pesos;
    pesos.taps = int(std::ceil(suporte)) * 2 + 1;
    pesos.inicio.resize(std::size_t(saida));
    pesos.valores.assign(std::size_t(saida) * std::size_t(pesos.taps), 0);
    std::vector<double> reais(std::size_t(pesos.taps));

    for (int x = 0; x < saida; ++x) {
        // Pixel centres line up: output pixel x covers input [x, x+1) * escala.
        const double centro = (x + 0.5) * escala;
        const int primeiro = std::max(0, int(std::floor(centro - suporte + 0.5)));
        const int fim = std::min(entrada, int(std::floor(centro + suporte + 0.5)));
        const int quantos = std::min(fim - primeiro, pesos.taps);

        // Taps that would fall outside the picture are dropped and the others
        // renormalised, so that the edges keep their brightness.
        double soma = 0.0;
        for (int k = 0; k < quantos; ++k) {
            reais[std::size_t(k)] = lanczos3((primeiro + k + 0.5 - centro) / alargamento);
            soma += reais[std::size_t(k)];
        }
        if (!(soma > 0.0))
            throw ErroPreview("pesos de reamostragem inválidos");

        std::int16_t* linha = pesos.valores.data() + std::size_t(x) * std::size_t(pesos.taps);
        int total = 0;
        int maior = 0;
        for (int k = 0; k < quantos; ++k) {
            const long q = std::lround(reais[std::size_t(k)] / soma * (1 << BITS_PESO));
            if (q > INT16_MAX || q < INT16_MIN)
                throw ErroPreview("pesos de reamostragem fora do alcance");
            linha[k] = std::int16_t(q);
            total += int(q);
            if (linha[k] > linha[maior])
                maior = k;
        }
        // Rounded weights that add up to exactly one keep a flat area's sums
        // exact, whatever the number of taps.
        const int corrigido = linha[maior] + ((1 << BITS_PESO) - total);
        if (corrigido > INT16_MAX || corrigido < INT16_MIN)
            throw ErroPreview("pesos de reamostragem fora do alcance");
        linha[maior] = std::int16_t(corrigido);
        pesos.inicio[std::size_t(x)] = primeiro;
    }
    return pesos;
}

// From the accumulated sum to the stored sample. Input samples carry 0 (bytes)
// or BITS_INTERMEDIO (int16) fractional bits; the output is either the
// intermediate int16 or the final byte.
template <typename Entrada, typename Saida> struct Conversao {
    static constexpr int BITS_ENTRADA = sizeof(Entrada) == 1 ? 0 : BITS_INTERMEDIO;
    static constexpr int BITS_SAIDA = sizeof(Saida) == 1 ? 0 : BITS_INTERMEDIO;
    static constexpr int DESLOCAMENTO = BITS_PESO + BITS_ENTRADA - BITS_SAIDA;
    static constexpr std::int32_t METADE = std::int32_t(1) << (DESLOCAMENTO - 1);

    static Saida converter(std::int32_t soma) {
        const std::int32_t v = (soma + METADE) >> DESLOCAMENTO;
        if constexpr (sizeof(Saida) == 1)
            return Saida(v < 0 ? 0 : (v > 255 ? 255 : v));
        else
            return Saida(v);
    }
};

// soma[i] = the sum over k < quantas of pesos[k] * linhas[k][i], for inicio <=
// i < fim; `quantas` is even (a caller with an odd count adds a row at weight
// zero).
// With SSE2 (every x86-64) the rows go in pairs, their samples interleaved so
// that one pmaddwd multiplies and adds two rows at once, and the sums of a
// stretch of samples stay in registers over all the rows. The plain loop
// serves other processors and rows shorter than 16 samples.
template <typename Entrada>
void somar_linhas(std::int32_t* __restrict soma, const Entrada* const* linhas,
                  const std::int16_t* pesos, int quantas, std::size_t inicio, std::size_t fim) {
    std::size_t i = inicio;
#if NP_SSE2
    auto par_de_pesos = [pesos](int k) {
        return _mm_set1_epi32(std::int32_t(std::uint32_t(std::uint16_t(pesos[k + 1])) << 16 |
                                           std::uint16_t(pesos[k])));
    };
    auto carregar = [](const Entrada* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    // A row whose length is not a multiple of 16 ends with a stretch that
    // overlaps the one before; those sums are simply computed twice.
    for (std::size_t proximo = inicio; fim - inicio >= 16 && proximo < fim; proximo += 16) {
        i = std::min(proximo, fim - 16);
        __m128i s0 = _mm_setzero_si128(), s1 = s0, s2 = s0, s3 = s0;
        for (int k = 0; k < quantas; k += 2) {
            const __m128i w = par_de_pesos(k);
            const Entrada* a = linhas[k] + i;
            const Entrada* b = linhas[k + 1] + i;
            if constexpr (sizeof(Entrada) == 1) {
                const __m128i zero = _mm_setzero_si128();
                const __m128i va = carregar(a), vb = carregar(b);
                const __m128i baixo = _mm_unpacklo_epi8(va, vb); // a0 b0 a1 b1 ... a7 b7
                const __m128i alto = _mm_unpackhi_epi8(va, vb);
                s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi8(baixo, zero), w));
                s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi8(baixo, zero), w));
                s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi8(alto, zero), w));
                s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi8(alto, zero), w));
            } else {
                const __m128i va0 = carregar(a), vb0 = carregar(b);
                const __m128i va1 = carregar(a + 8), vb1 = carregar(b + 8);
                s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi16(va0, vb0), w));
                s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi16(va0, vb0), w));
                s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi16(va1, vb1), w));
                s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi16(va1, vb1), w));
            }
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(soma + i), s0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(soma + i + 4), s1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(soma + i + 8), s2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(soma + i + 12), s3);
        i += 16;
    }
#endif
    for (; i < fim; ++i) {
        std::int32_t total = 0;
        for (int k = 0; k < quantas; ++k)
            total += std::int32_t(pesos[k]) * std::int32_t(linhas[k][i]);
        soma[i] = total;
    }
}

// A stretch [inicio, fim) of pixels along a row.
struct Trecho {
    std::size_t inicio, fim;
};

// Resamples down the columns of `altura_entrada` rows of `pixels_linha` RGB
// pixels. The sums run along whole rows, as vector code; output row y, pixel p
// goes to gravar(p, y, samples), which stores it transposed, so that a second
// call does the other direction the same way. Output rows are transposed a few
// at a time, so that every store to the column-major result writes a run of
// pixels rather than a lone one.
//
// White paper is cheap. Only the output rows in `saidas` are made (all when
// null), and of each only the stretches in `ao_longo` (all when null); an
// output row marked in `linha_branca` (all of its input rows white) is white
// without summing anything. Weights that add up to exactly one make that the
// very value the sums would give.
template <typename Entrada, typename Saida, typename Gravar>
void reamostrar_e_transpor(const Entrada* origem, std::size_t passo_origem,
                           std::size_t pixels_linha, int altura_entrada, const Pesos& pesos,
                           const std::vector<Trecho>* saidas, const std::vector<Trecho>* ao_longo,
                           const std::uint8_t* linha_branca, const Gravar& gravar) {
    using C = Conversao<Entrada, Saida>;
    constexpr std::size_t FAIXA = 8;
    constexpr std::int32_t BRANCO_ENTRADA = sizeof(Entrada) == 1 ? 255 : 255 << BITS_INTERMEDIO;
    const Saida branco = C::converter(BRANCO_ENTRADA << BITS_PESO);
    const std::size_t elementos = pixels_linha * 3;
    std::vector<std::int32_t> soma(elementos);
    std::vector<Saida> faixa(FAIXA * elementos);
    std::vector<const Entrada*> linhas_usadas(std::size_t(pesos.taps) + 1);
    std::vector<std::int16_t> pesos_usados(std::size_t(pesos.taps) + 1);
    const std::vector<Trecho> todas{{0, pesos.inicio.size()}};
    const std::vector<Trecho> tudo{{0, pixels_linha}};
    const std::vector<Trecho>& trechos_saida = saidas != nullptr ? *saidas : todas;
    const std::vector<Trecho>& somados = ao_longo != nullptr ? *ao_longo : tudo;

    std::size_t ys[FAIXA];
    std::size_t linhas = 0;
    auto gravar_faixa = [&] {
        for (const Trecho& t : somados)
            for (std::size_t p = t.inicio; p < t.fim; ++p)
                for (std::size_t b = 0; b < linhas; ++b)
                    gravar(p, ys[b], faixa.data() + b * elementos + 3 * p);
        linhas = 0;
    };

    for (const Trecho& saida : trechos_saida)
        for (std::size_t y = saida.inicio; y < saida.fim; ++y) {
            Saida* __restrict convertida = faixa.data() + linhas * elementos;
            ys[linhas++] = y;
            if (linha_branca != nullptr && linha_branca[y]) {
                std::fill_n(convertida, elementos, branco);
            } else {
                const std::int16_t* w = pesos.valores.data() + y * std::size_t(pesos.taps);
                const int quantos = std::min(pesos.taps, altura_entrada - pesos.inicio[y]);
                int usados = 0;
                for (int k = 0; k < quantos; ++k) {
                    if (w[k] == 0)
                        continue;
                    linhas_usadas[std::size_t(usados)] =
                        origem + (std::size_t(pesos.inicio[y]) + std::size_t(k)) * passo_origem;
                    pesos_usados[std::size_t(usados)] = w[k];
                    ++usados;
                }
                if (usados % 2 != 0) {
                    linhas_usadas[std::size_t(usados)] = linhas_usadas[0];
                    pesos_usados[std::size_t(usados)] = 0;
                    ++usados;
                }
                const std::int32_t* __restrict s = soma.data();
                for (const Trecho& t : somados) {
                    // Bounds in locals: the byte stores below could alias them,
                    // which would keep the loop from becoming vector code.
                    const std::size_t inicio = t.inicio * 3;
                    const std::size_t fim = t.fim * 3;
                    somar_linhas(soma.data(), linhas_usadas.data(), pesos_usados.data(), usados,
                                 inicio, fim);
                    for (std::size_t i = inicio; i < fim; ++i)
                        convertida[i] = C::converter(s[i]);
                }
            }
            if (linhas == FAIXA)
                gravar_faixa();
        }
    if (linhas > 0)
        gravar_faixa();
}

bool linha_toda_branca(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    // Blocks of a fixed size, so that the AND becomes vector code.
    for (; i + 64 <= n; i += 64) {
        std::uint8_t e = 0xFF;
        for (std::size_t k = 0; k < 64; ++k)
            e &= p[i + k];
        if (e != 0xFF)
            return false;
    }
    for (; i < n; ++i)
        if (p[i] != 0xFF)
            return false;
    return true;
}

// For each output row: whether all of its taps fall on rows marked white.
std::vector<std::uint8_t> saidas_brancas(const Pesos& vertical, int altura_entrada,
                                         const std::vector<std::uint8_t>& entrada_branca) {
    std::vector<std::uint8_t> saida_branca(vertical.inicio.size());
    for (std::size_t y = 0; y < saida_branca.size(); ++y) {
        const std::int16_t* w = vertical.valores.data() + y * std::size_t(vertical.taps);
        const int quantos = std::min(vertical.taps, altura_entrada - vertical.inicio[y]);
        bool branca = true;
        for (int k = 0; k < quantos && branca; ++k)
            branca = w[k] == 0 || entrada_branca[std::size_t(vertical.inicio[y] + k)];
        saida_branca[y] = branca;
    }
    return saida_branca;
}

// The stretches of output rows within [inicio, fim) that are not white; short
// white gaps go along, so that the stretches stay long enough for vector code.
void juntar_trechos_nao_brancos(const std::vector<std::uint8_t>& saida_branca, std::size_t inicio,
                                std::size_t fim, std::vector<Trecho>& trechos) {
    const std::size_t primeiro_novo = trechos.size();
    for (std::size_t y = inicio; y < fim;) {
        if (saida_branca[y]) {
            ++y;
            continue;
        }
        std::size_t ate = y;
        while (ate < fim && !saida_branca[ate])
            ++ate;
        if (trechos.size() > primeiro_novo && y - trechos.back().fim <= 8)
            trechos.back().fim = ate;
        else
            trechos.push_back({y, ate});
        y = ate;
    }
}

struct Tamanho {
    int largura = 0, altura = 0;
};

// The size that fits the box, checking the arguments; the raster's own size
// when it already fits.
Tamanho tamanho_que_cabe(const Raster& origem, int largura_max, int altura_max) {
    if (largura_max <= 0 || altura_max <= 0)
        throw ErroPreview("caixa de destino inválida");
    if (origem.largura <= 0 || origem.altura <= 0 ||
        origem.amostras.size() != std::size_t(origem.largura) * std::size_t(origem.altura) * 3)
        throw ErroPreview("imagem inconsistente");
    if (origem.largura <= largura_max && origem.altura <= altura_max)
        return {origem.largura, origem.altura};

    // The side that overflows the box the most sets the scale; the other side
    // is rounded to the nearest pixel (integers only, so nothing drifts).
    const std::int64_t w = origem.largura;
    const std::int64_t h = origem.altura;
    std::int64_t largura, altura;
    if (w * altura_max >= h * largura_max) {
        largura = largura_max;
        altura = (2 * h * largura_max + w) / (2 * w);
    } else {
        altura = altura_max;
        largura = (2 * w * altura_max + h) / (2 * h);
    }
    return {int(std::clamp<std::int64_t>(largura, 1, largura_max)),
            int(std::clamp<std::int64_t>(altura, 1, altura_max))};
}

// Shrinks `origem` to `destino`: every output pixel goes exactly once either to
// gravar(row, column, rgb) or, where it comes out white, to branca(row) for a
// whole row or branca_na_banda(row, first column, end column) for part of one.
template <typename Gravar, typename Branca, typename BrancaNaBanda>
void reamostrar(Motor::Pesos& guardados, const Raster& origem, Tamanho destino,
                const Gravar& gravar, const Branca& branca, const BrancaNaBanda& branca_na_banda) {
    const std::shared_ptr<const Pesos> pesos_horizontais =
        guardados.para(origem.largura, destino.largura);
    const std::shared_ptr<const Pesos> pesos_verticais =
        guardados.para(origem.altura, destino.altura);
    const Pesos& horizontal = *pesos_horizontais;
    const Pesos& vertical = *pesos_verticais;

    // Output rows whose taps all fall on white input rows (the page's empty
    // lower part, most of it) are white whatever the columns.
    const std::size_t w_in = std::size_t(origem.largura);
    const std::size_t h_out = std::size_t(destino.altura);
    std::vector<std::uint8_t> entrada_branca(std::size_t(origem.altura));
    for (std::size_t y = 0; y < entrada_branca.size(); ++y)
        entrada_branca[y] = linha_toda_branca(origem.amostras.data() + y * w_in * 3, w_in * 3);
    const std::vector<std::uint8_t> saida_branca =
        saidas_brancas(vertical, origem.altura, entrada_branca);
    // Only the stretches of rows that are not white go through the two passes.
    // The rest is white paper.
    std::vector<Trecho> trechos;
    juntar_trechos_nao_brancos(saida_branca, 0, h_out, trechos);
    std::size_t feita = 0;
    for (const Trecho& t : trechos) {
        for (std::size_t y = feita; y < t.inicio; ++y)
            branca(y);
        feita = t.fim;
    }
    for (std::size_t y = feita; y < h_out; ++y)
        branca(y);
    if (trechos.empty())
        return;

    // Heights first, on the page's bytes, into int16 columns; then the widths,
    // down those columns, back into rows. The picture goes through in bands of
    // output columns, each with the input columns its taps reach (a few are
    // done twice, at the bands' borders), so that the intermediate columns stay
    // small enough for the cache. Bands share nothing but the output, where
    // each writes its own columns, so the second half of them is done on a
    // second thread.
    constexpr int BANDA = 64;
    const std::size_t tamanho_colunas =
        std::min<std::size_t>(w_in, std::size_t(BANDA + 1) * std::size_t(horizontal.taps)) * h_out *
        3;
    auto fazer_bandas = [&](int de, int ate) {
        const auto colunas = std::make_unique_for_overwrite<std::int16_t[]>(tamanho_colunas);
        std::vector<std::uint8_t> entrada_banda(entrada_branca.size());
        std::vector<Trecho> trechos_banda;
        std::vector<std::uint8_t> coberta(h_out);
        Pesos banda;
        banda.taps = horizontal.taps;
        for (int x0 = de; x0 < ate; x0 += BANDA) {
            const int x1 = std::min(ate, x0 + BANDA);
            const int primeira = horizontal.inicio[std::size_t(x0)];
            const int fim =
                std::min(origem.largura, horizontal.inicio[std::size_t(x1 - 1)] + horizontal.taps);
            banda.inicio.clear();
            for (int x = x0; x < x1; ++x)
                banda.inicio.push_back(horizontal.inicio[std::size_t(x)] - primeira);
            banda.valores.assign(horizontal.valores.begin() + std::ptrdiff_t(x0) * horizontal.taps,
                                 horizontal.valores.begin() + std::ptrdiff_t(x1) * horizontal.taps);

            // Within the band, more is white: the margins beside the text, the
            // gaps between its lines. Rows whose taps see only white in the
            // band's input columns are white there, without any sum.
            const std::uint8_t* const inicio_banda =
                origem.amostras.data() + std::size_t(primeira) * 3;
            const std::size_t bytes_banda = std::size_t(fim - primeira) * 3;
            for (std::size_t y = 0; y < entrada_banda.size(); ++y)
                entrada_banda[y] = entrada_branca[y] ||
                                   linha_toda_branca(inicio_banda + y * w_in * 3, bytes_banda);
            const std::vector<std::uint8_t> saida_banda =
                saidas_brancas(vertical, origem.altura, entrada_banda);
            trechos_banda.clear();
            for (const Trecho& t : trechos)
                juntar_trechos_nao_brancos(saida_banda, t.inicio, t.fim, trechos_banda);
            std::fill(coberta.begin(), coberta.end(), std::uint8_t(0));
            for (const Trecho& t : trechos_banda)
                std::fill(coberta.begin() + std::ptrdiff_t(t.inicio),
                          coberta.begin() + std::ptrdiff_t(t.fim), std::uint8_t(1));
            for (const Trecho& t : trechos)
                for (std::size_t y = t.inicio; y < t.fim; ++y)
                    if (!coberta[y])
                        branca_na_banda(y, std::size_t(x0), std::size_t(x1));
            if (trechos_banda.empty())
                continue;

            std::int16_t* const intermedio = colunas.get();
            reamostrar_e_transpor<std::uint8_t, std::int16_t>(
                inicio_banda, w_in * 3, std::size_t(fim - primeira), origem.altura, vertical,
                &trechos_banda, nullptr, saida_banda.data(),
                [intermedio, h_out](std::size_t p, std::size_t y, const std::int16_t* rgb) {
                    std::int16_t* para = intermedio + (p * h_out + y) * 3;
                    para[0] = rgb[0];
                    para[1] = rgb[1];
                    para[2] = rgb[2];
                });
            const std::size_t coluna0 = std::size_t(x0);
            reamostrar_e_transpor<std::int16_t, std::uint8_t>(
                intermedio, h_out * 3, h_out, fim - primeira, banda, nullptr, &trechos_banda,
                nullptr, [&gravar, coluna0](std::size_t y, std::size_t x, const std::uint8_t* rgb) {
                    gravar(y, coluna0 + x, rgb);
                });
        }
    };
    const int bandas = (destino.largura + BANDA - 1) / BANDA;
    const int meio = std::min(destino.largura, (bandas + 1) / 2 * BANDA);
    auto segunda_metade =
        comum::em_segundo_plano([&] { fazer_bandas(meio, destino.largura); });
    // The second half uses what this frame holds: it must end before the frame
    // does, also when the first half throws.
    try {
        fazer_bandas(0, meio);
    } catch (...) {
        segunda_metade.wait();
        throw;
    }
    segunda_metade.get();
}

} // namespace

// Every refresh shrinks the same page to the same size, so the few pairs in
// use stay; the most recently used goes last, the oldest makes room for a new one.
std::shared_ptr<const PesosLanczos> Motor::Pesos::para(int entrada, int saida) {
    constexpr std::size_t PARES_GUARDADOS = 8;
    {
        const std::lock_guard<std::mutex> travado(trava_);
        for (std::size_t i = 0; i < guardados_.size(); ++i) {
            if (guardados_[i].entrada == entrada && guardados_[i].saida == saida) {
                std::rotate(guardados_.begin() + std::ptrdiff_t(i),
                            guardados_.begin() + std::ptrdiff_t(i) + 1, guardados_.end());
                return guardados_.back().pesos;
            }
        }
    }
    auto pesos = std::make_shared<const PesosLanczos>(calcular_pesos(entrada, saida));
    const std::lock_guard<std::mutex> travado(trava_);
    if (guardados_.size() == PARES_GUARDADOS)
        guardados_.erase(guardados_.begin());
    guardados_.push_back({entrada, saida, pesos});
    return pesos;
}

QImage para_qimage(const Raster& raster) {
    if (raster.largura <= 0 || raster.altura <= 0 ||
        raster.amostras.size() != std::size_t(raster.largura) * std::size_t(raster.altura) * 3)
        throw ErroPreview("imagem inconsistente");
    QImage imagem(raster.largura, raster.altura, QImage::Format_RGB888);
    if (imagem.isNull())
        throw ErroPreview("sem memória para a imagem");
    // QImage pads every row to four bytes, so the rows go one by one.
    const std::size_t bytes_linha = std::size_t(raster.largura) * 3;
    for (int y = 0; y < raster.altura; ++y)
        std::memcpy(imagem.scanLine(y), raster.amostras.data() + bytes_linha * std::size_t(y),
                    bytes_linha);
    return imagem;
}

Raster reduzir_para_caber(const Raster& origem, int largura_max, int altura_max) {
    Motor motor;
    return motor.reduzir_para_caber(origem, largura_max, altura_max);
}

QImage reduzir_para_qimage(const Raster& origem, int largura_max, int altura_max) {
    Motor motor;
    return motor.reduzir_para_qimage(origem, largura_max, altura_max);
}

void reduzir_para_qimage(const Raster& origem, int largura_max, int altura_max, QImage& imagem) {
    Motor motor;
    motor.reduzir_para_qimage(origem, largura_max, altura_max, imagem);
}

Raster Motor::reduzir_para_caber(const Raster& origem, int largura_max, int altura_max) {
    const Tamanho tamanho = tamanho_que_cabe(origem, largura_max, altura_max);
    if (tamanho.largura == origem.largura && tamanho.altura == origem.altura)
        return origem;
    Raster destino;
    destino.largura = tamanho.largura;
    destino.altura = tamanho.altura;
    destino.amostras.resize(std::size_t(destino.largura) * std::size_t(destino.altura) * 3);
    std::uint8_t* const base = destino.amostras.data();
    const std::size_t passo = std::size_t(destino.largura) * 3;
    reamostrar(
        *pesos_, origem, tamanho,
        [base, passo](std::size_t y, std::size_t x, const std::uint8_t* rgb) {
            std::uint8_t* para = base + y * passo + x * 3;
            para[0] = rgb[0];
            para[1] = rgb[1];
            para[2] = rgb[2];
        },
        [base, passo](std::size_t y) { std::fill_n(base + y * passo, passo, std::uint8_t(255)); },
        [base, passo](std::size_t y, std::size_t x0, std::size_t x1) {
            std::fill(base + y * passo + x0 * 3, base + y * passo + x1 * 3, std::uint8_t(255));
        });
    return destino;
}

QImage Motor::reduzir_para_qimage(const Raster& origem, int largura_max, int altura_max) {
    QImage imagem;
    reduzir_para_qimage(origem, largura_max, altura_max, imagem);
    return imagem;
}

void Motor::reduzir_para_qimage(const Raster& origem, int largura_max, int altura_max,
                                QImage& imagem) {
    const Tamanho tamanho = tamanho_que_cabe(origem, largura_max, altura_max);
    // Pixels shared with a pixmap still on screen are left alone: writing them
    // would change that picture. Every pixel is written below, so memory used
    // again needs no clearing.
    if (imagem.isNull() || !imagem.isDetached() || imagem.width() != tamanho.largura ||
        imagem.height() != tamanho.altura || imagem.format() != QImage::Format_RGB32)
        imagem = QImage(tamanho.largura, tamanho.altura, QImage::Format_RGB32);
    if (imagem.isNull())
        throw ErroPreview("sem memória para a imagem");
    uchar* const base = imagem.bits();
    const auto passo = std::size_t(imagem.bytesPerLine());
    auto gravar = [base, passo](std::size_t y, std::size_t x, const std::uint8_t* rgb) {
        reinterpret_cast<QRgb*>(base + y * passo)[x] = qRgb(rgb[0], rgb[1], rgb[2]);
    };
    if (tamanho.largura == origem.largura && tamanho.altura == origem.altura) {
        const std::uint8_t* de = origem.amostras.data();
        for (std::size_t y = 0; y < std::size_t(tamanho.altura); ++y)
            for (std::size_t x = 0; x < std::size_t(tamanho.largura); ++x, de += 3)
                gravar(y, x, de);
    } else {
        const QRgb branco = qRgb(255, 255, 255);
        const auto largura = std::size_t(tamanho.largura);
        reamostrar(
            *pesos_, origem, tamanho, gravar,
            [base, passo, largura, branco](std::size_t y) {
                std::fill_n(reinterpret_cast<QRgb*>(base + y * passo), largura, branco);
            },
            [base, passo, branco](std::size_t y, std::size_t x0, std::size_t x1) {
                auto* linha = reinterpret_cast<QRgb*>(base + y * passo);
                std::fill(linha + x0, linha + x1, branco);
            });
    }
}

} // namespace np::preview
