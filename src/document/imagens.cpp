#include "document/imagens.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace np::documento {

namespace {

std::filesystem::path caminho_utf8(const std::string& texto) {
    return std::filesystem::path(std::u8string(texto.begin(), texto.end()));
}

std::string entre_aspas(const std::string& caminho) {
    return "\"" + caminho + "\"";
}

std::string ler_bytes(const std::filesystem::path& caminho, const std::string& nome) {
    std::error_code ec;
    if (std::filesystem::is_directory(caminho, ec))
        throw ErroImagem(entre_aspas(nome) + " é uma pasta, não um arquivo de imagem");
    std::ifstream entrada(caminho, std::ios::binary);
    if (!entrada)
        throw ErroImagem("não foi possível abrir " + entre_aspas(nome) + " para leitura");
    std::ostringstream bytes;
    bytes << entrada.rdbuf();
    if (entrada.bad())
        throw ErroImagem("não foi possível ler " + entre_aspas(nome));
    return std::move(bytes).str();
}

// The EXIF orientation in an APP1 segment's payload, 1 (upright) when absent.
unsigned orientacao_exif(const unsigned char* p, std::size_t n) {
    if (n < 14 || std::memcmp(p, "Exif\0\0", 6) != 0)
        return 1;
    p += 6;
    n -= 6;
    const bool intel = p[0] == 'I' && p[1] == 'I';
    if (!intel && !(p[0] == 'M' && p[1] == 'M'))
        return 1;
    auto u16 = [&](std::size_t i) -> unsigned {
        return intel ? p[i] | (p[i + 1] << 8) : (p[i] << 8) | p[i + 1];
    };
    auto u32 = [&](std::size_t i) -> std::size_t {
        return intel ? std::size_t{u16(i)} | (std::size_t{u16(i + 2)} << 16)
                     : (std::size_t{u16(i)} << 16) | u16(i + 2);
    };
    const std::size_t ifd = u32(4);
    if (ifd + 2 > n)
        return 1;
    const unsigned entradas = u16(ifd);
    for (unsigned k = 0; k < entradas; ++k) {
        const std::size_t e = ifd + 2 + std::size_t{k} * 12;
        if (e + 12 > n)
            break;
        if (u16(e) == 0x0112)
            return u16(e + 8);
    }
    return 1;
}

// Whether the JPEG's compressed data can go into the PDF unchanged: PDF's
// DCTDecode takes baseline and progressive Huffman JPEGs with 8-bit gray or
// colour samples, and viewers ignore EXIF orientation. CMYK (often stored
// inverted by Adobe software), rotated photos and anything rarer are decoded
// and stored as samples instead.
bool jpeg_embutivel(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    std::size_t i = 2;
    bool girada = false;
    while (i + 4 <= n) {
        if (p[i] != 0xFF)
            return false;
        const unsigned marcador = p[i + 1];
        if (marcador == 0xFF) {
            ++i;
            continue;
        }
        const std::size_t tamanho = (std::size_t{p[i + 2]} << 8) | p[i + 3];
        if (tamanho < 2 || i + 2 + tamanho > n)
            return false;
        if (marcador == 0xE1)
            girada |= orientacao_exif(p + i + 4, tamanho - 2) != 1;
        if (marcador == 0xC0 || marcador == 0xC1 || marcador == 0xC2) {
            if (tamanho < 8)
                return false;
            const unsigned precisao = p[i + 4];
            const unsigned componentes = p[i + 9];
            return !girada && precisao == 8 && (componentes == 1 || componentes == 3);
        }
        if ((marcador >= 0xC3 && marcador <= 0xCF && marcador != 0xC4 && marcador != 0xC8 &&
             marcador != 0xCC) ||
            marcador == 0xDA)
            return false;
        i += 2 + tamanho;
    }
    return false;
}

std::string descrever_erro_qt(QImageReader::ImageReaderError erro, const std::string& nome) {
    switch (erro) {
    case QImageReader::UnsupportedFormatError:
        return entre_aspas(nome) + " não é uma imagem em formato suportado (PNG, JPEG, BMP ou GIF)";
    case QImageReader::InvalidDataError:
        return "a imagem " + entre_aspas(nome) + " está corrompida ou incompleta";
    case QImageReader::DeviceError:
        return "não foi possível ler " + entre_aspas(nome);
    default:
        return "não foi possível decodificar a imagem " + entre_aspas(nome);
    }
}

// Soft masks came with PDF 1.4, but libharu raises the file's version only for
// ExtGState objects.

// Decoded samples are Flate-compressed here at zlib's fastest level rather
// than by libharu at the default one: on a photo-sized or logo-sized picture
// that is several times faster (the preview recomposes the page at every
// refresh) for a file a little larger, and the samples stay exactly the same.
std::vector<std::uint8_t> comprimir(const std::vector<std::uint8_t>& amostras) {
    uLongf tamanho = compressBound(static_cast<uLong>(amostras.size()));
    std::vector<std::uint8_t> comprimidas(tamanho);
    if (compress2(comprimidas.data(), &tamanho, amostras.data(),
                  static_cast<uLong>(amostras.size()), Z_BEST_SPEED) != Z_OK)
        throw std::bad_alloc();
    comprimidas.resize(tamanho);
    return comprimidas;
}

// How a picture's samples are stored in the file.
enum class Compressao {
    Flate,
    // For a picture already cut down to the pixels a screen shows: a photo's
    // noise makes even zlib's fastest level slower than decoding the photo,
    // for a file that is only read back once.
    Nenhuma,
};

// Splits a decoded picture into the samples the PDF holds. Touches no libharu
// object, so it can run away from the thread that composes the page.
Amostras separar_amostras(const QImage& imagem, Compressao compressao) {
    Amostras resultado;
    resultado.comprimidas = compressao == Compressao::Flate;
    auto para_o_documento = [&](std::vector<std::uint8_t> cruas) {
        return resultado.comprimidas ? comprimir(cruas) : cruas;
    };
    const int largura = resultado.largura = imagem.width();
    const int altura = resultado.altura = imagem.height();
    const auto pixels = static_cast<std::size_t>(largura) * static_cast<std::size_t>(altura);

    if (imagem.hasAlphaChannel()) {
        // Straight (not premultiplied) alpha, as a soft mask expects; a PNG
        // with alpha usually decodes to this format already.
        const QImage argb = imagem.convertToFormat(QImage::Format_ARGB32);
        std::vector<std::uint8_t> cor(pixels * 3);
        std::vector<std::uint8_t> alfa(pixels);
        bool transparente = false;
        std::size_t k = 0;
        for (int y = 0; y < altura; ++y) {
            const auto* linha = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            std::uint8_t* c = cor.data() + k * 3;
            std::uint8_t* a = alfa.data() + k;
            unsigned opaco = 0xFF;
            for (int x = 0; x < largura; ++x) {
                const QRgb p = linha[x];
                c[x * 3] = static_cast<std::uint8_t>(qRed(p));
                c[x * 3 + 1] = static_cast<std::uint8_t>(qGreen(p));
                c[x * 3 + 2] = static_cast<std::uint8_t>(qBlue(p));
                a[x] = static_cast<std::uint8_t>(qAlpha(p));
                opaco &= a[x];
            }
            transparente |= opaco != 0xFF;
            k += static_cast<std::size_t>(largura);
        }
        resultado.cor = para_o_documento(std::move(cor));
        if (transparente)
            resultado.alfa = para_o_documento(std::move(alfa));
        return resultado;
    }

    const bool cinza = resultado.cinza = imagem.isGrayscale();
    const QImage convertida =
        imagem.convertToFormat(cinza ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const std::size_t por_linha = static_cast<std::size_t>(largura) * (cinza ? 1 : 3);
    std::vector<std::uint8_t> amostras(por_linha * static_cast<std::size_t>(altura));
    for (int y = 0; y < altura; ++y)
        std::copy_n(convertida.constScanLine(y), por_linha,
                    amostras.begin() + static_cast<std::ptrdiff_t>(por_linha * y));
    resultado.cor = para_o_documento(std::move(amostras));
    return resultado;
}

QImage decodificar(QImageReader& leitor, const std::string& nome) {
    QImage imagem;
    if (!leitor.read(&imagem) || imagem.isNull())
        throw ErroImagem(descrever_erro_qt(leitor.error(), nome));
    return imagem;
}

QImage decodificar_inteira(const std::string& bytes, const std::string& nome) {
    QByteArray dados = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&dados);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    leitor.setAutoTransform(true);
    return decodificar(leitor, nome);
}

// How many pixels across and down a rectangle of the page touches when the
// page is rasterized at `pixels_por_ponto`, partly covered ones included. A
// picture with exactly that many pixels is painted one to one, without being
// resampled again, and shows all the detail that scale can show.
QSize pixels_tocados(const QRectF& lugar, double altura_pagina, double pixels_por_ponto) {
    // Positions written into the page lose digits; a pixel boundary crossed
    // by less than this is not crossed.
    constexpr double FOLGA = 1e-3;
    auto tocados = [&](double inicio, double fim) {
        return std::max(1, static_cast<int>(std::ceil(fim * pixels_por_ponto - FOLGA) -
                                            std::floor(inicio * pixels_por_ponto + FOLGA)));
    };
    const double topo = altura_pagina - (lugar.y() + lugar.height());
    return {tocados(lugar.x(), lugar.x() + lugar.width()), tocados(topo, topo + lugar.height())};
}

} // namespace

bool FonteImagem::presente() const {
    if (bytes)
        return true;
    if (nome.empty())
        return false;
    std::error_code ec;
    const auto estado = std::filesystem::status(caminho_utf8(nome), ec);
    return estado.type() != std::filesystem::file_type::not_found;
}

// Where a picture of `tamanho` pixels goes in `caixa`: at the largest size that
// fits with its aspect ratio unchanged (small pictures grow, large ones
// shrink), against the box's top left corner or in its middle.
QRectF lugar_na_caixa(QSize tamanho, const Caixa& caixa) {
    const double escala =
        std::min(caixa.largura / tamanho.width(), caixa.altura / tamanho.height());
    const double dw = tamanho.width() * escala;
    const double dh = tamanho.height() * escala;
    double px = caixa.x;
    double py = caixa.y + caixa.altura - dh;
    if (caixa.posicao == Posicao::Centro) {
        px = caixa.x + (caixa.largura - dw) / 2;
        py = caixa.y + (caixa.altura - dh) / 2;
    }
    return {px, py, dw, dh};
}

// Reads the picture for `caixa` on a page `altura_pagina` points high. With
// `pixels_por_ponto` set, a picture with more pixels than its place on the page
// touches at that scale is decoded straight to those pixels instead of whole.
// Throws ErroImagem with a description of why it can't be drawn.
ImagemLida ler_imagem(const FonteImagem& fonte, const Caixa& caixa, double altura_pagina,
                      const OpcoesLeitura& opcoes) {
    const std::string& nome = fonte.nome;
    const double pixels_por_ponto = opcoes.pixels_por_ponto;
    ImagemLida lida;
    lida.nome = nome;
    lida.bytes = fonte.bytes
                     ? fonte.bytes
                     : std::make_shared<const std::string>(ler_bytes(caminho_utf8(nome), nome));
    const std::string& bytes = *lida.bytes;

    QByteArray dados = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&dados);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    leitor.setAutoTransform(true);

    if (pixels_por_ponto > 0) {
        const QSize guardado = leitor.size();
        const bool deitada = leitor.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize em_pe = deitada ? guardado.transposed() : guardado;
        if (!em_pe.isEmpty()) {
            const QSize alvo =
                pixels_tocados(lugar_na_caixa(em_pe, caixa), altura_pagina, pixels_por_ponto);
            if (alvo.width() < em_pe.width() && alvo.height() < em_pe.height()) {
                // A JPEG decodes straight to 1/2, 1/4 or 1/8 of its size, with
                // the fast transforms of those scales, at a fraction of the
                // work of decoding it whole: the largest of those that still
                // has the pixels needed. Other formats decode whole. The
                // reader scales before it turns the picture upright.
                if (leitor.format() == "jpeg") {
                    int divisor = 1;
                    while (divisor < 8 && em_pe.width() / (2 * divisor) >= alvo.width() &&
                           em_pe.height() / (2 * divisor) >= alvo.height())
                        divisor *= 2;
                    // Rounded down: rounded up, a size that doesn't divide
                    // would ask the reader for a little more than 1/divisor,
                    // which it decodes at the next, slower, scale.
                    if (divisor > 1)
                        leitor.setScaledSize(
                            QSize(guardado.width() / divisor, guardado.height() / divisor));
                }
                QImage imagem = decodificar(leitor, nome);
                if (imagem.size() != alvo)
                    imagem = imagem.scaled(alvo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                lida.amostras = separar_amostras(imagem, Compressao::Nenhuma);
                lida.tamanho = em_pe;
                return lida;
            }
        }
    }

    // A JPEG goes in as it is, which spares decoding and recompressing it.
    if (jpeg_embutivel(bytes)) {
        lida.tamanho = leitor.size();
        lida.jpeg_direto = true;
        return lida;
    }
    const QImage imagem = decodificar(leitor, nome);
    lida.amostras =
        separar_amostras(imagem, opcoes.comprimir ? Compressao::Flate : Compressao::Nenhuma);
    lida.tamanho = imagem.size();
    return lida;
}

// Puts a picture read by ler_imagem into the document. Throws ErroImagem; the
void decodificar_em_amostras(ImagemLida& lida, bool comprimir) {
    const QImage decodificada = decodificar_inteira(*lida.bytes, lida.nome);
    lida.amostras =
        separar_amostras(decodificada, comprimir ? Compressao::Flate : Compressao::Nenhuma);
    lida.tamanho = decodificada.size();
    lida.jpeg_direto = false;
}

} // namespace np::documento
