#include "document/nota_pdf.h"

#include "platform/arquivo.h"
#include "platform/tarefas.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QRectF>
#include <QSize>

#include <hpdf.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>
#include <system_error>

namespace np::documento {

namespace {

constexpr double CM = 72.0 / 2.54;

// The page's height in points, as libharu sizes A4.
constexpr double ALTURA_A4 = 841.89;

// A line holds words while it stays below this many code points.
constexpr std::size_t LIMITE_LINHA = 65;

std::filesystem::path caminho_utf8(const std::string& texto) {
    return std::filesystem::path(std::u8string(texto.begin(), texto.end()));
}

std::string entre_aspas(const std::string& caminho) {
    return "\"" + caminho + "\"";
}

std::string_view valor(const ValoresCampos& valores, std::string_view chave) {
    auto it = valores.find(chave);
    return it == valores.end() ? std::string_view{} : std::string_view{it->second};
}

// ---------------------------------------------------------------------------
// libharu reports errors through a C callback. Throwing through its C frames
// would leave it in an undefined state, so the callback only records the first
// error; the caller checks after each step and throws from C++ code.

struct ErroHaru {
    HPDF_STATUS codigo = HPDF_OK;
    HPDF_STATUS detalhe = 0;
};

void registrar_erro_haru(HPDF_STATUS codigo, HPDF_STATUS detalhe, void* dados) noexcept {
    auto* erro = static_cast<ErroHaru*>(dados);
    if (erro->codigo == HPDF_OK) {
        erro->codigo = codigo;
        erro->detalhe = detalhe;
    }
}

std::string descrever_erro_haru(const ErroHaru& erro) {
    char codigo[48];
    std::snprintf(codigo, sizeof codigo, "código 0x%04X, detalhe %u",
                  static_cast<unsigned>(erro.codigo), static_cast<unsigned>(erro.detalhe));
    std::string causa;
    switch (erro.codigo) {
    case HPDF_FAILD_TO_ALLOC_MEM:
        causa = "memória insuficiente";
        break;
    case HPDF_UNSUPPORTED_JPEG_FORMAT:
    case HPDF_INVALID_JPEG_DATA:
        causa = "JPEG em formato não suportado";
        break;
    case HPDF_INVALID_IMAGE:
        causa = "imagem inválida";
        break;
    default:
        causa = "falha na biblioteca de PDF";
        break;
    }
    return causa + " (" + codigo + ")";
}

class DocumentoHaru {
  public:
    DocumentoHaru() : doc_(HPDF_New(registrar_erro_haru, &erro_)) {
        if (!doc_)
            throw ErroComposicao("não foi possível iniciar o documento PDF: memória insuficiente");
    }
    ~DocumentoHaru() { HPDF_Free(doc_); }
    DocumentoHaru(const DocumentoHaru&) = delete;
    DocumentoHaru& operator=(const DocumentoHaru&) = delete;

    HPDF_Doc get() const { return doc_; }

    bool falhou() const { return erro_.codigo != HPDF_OK; }

    // Throws if any libharu call since the last check went wrong.
    void verificar(const std::string& o_que) const {
        if (falhou())
            throw ErroComposicao(o_que + ": " + descrever_erro_haru(erro_));
    }

    // Forgets a failure that the caller recovers from.
    std::string esquecer_erro() {
        std::string descricao = descrever_erro_haru(erro_);
        erro_ = {};
        HPDF_ResetError(doc_);
        return descricao;
    }

  private:
    ErroHaru erro_;
    HPDF_Doc doc_;
};

// ---------------------------------------------------------------------------
// Images

struct ErroImagem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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
void exigir_pdf_14(HPDF_Doc pdf) {
#ifndef HPDF_SHARED
    if (pdf->pdf_version < HPDF_VER_14)
        pdf->pdf_version = HPDF_VER_14;
#else
    // The document is opaque here; creating an ExtGState raises the version.
    HPDF_CreateExtGState(pdf);
#endif
}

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

// A picture's 8-bit samples as they go into the document: colour (or grey)
// and, for a picture with transparency, its alpha as a soft mask.
struct Amostras {
    int largura = 0;
    int altura = 0;
    bool cinza = false;
    bool comprimidas = false; // Flate, done here rather than by libharu
    std::vector<std::uint8_t> cor;
    std::vector<std::uint8_t> alfa; // empty when the picture is opaque
};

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
#ifndef HPDF_SHARED
    resultado.comprimidas = compressao == Compressao::Flate;
#else
    // Only libharu itself can compress behind its opaque API.
    (void)compressao;
#endif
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

#ifndef HPDF_SHARED
// libharu writes a stream's Filter entry only for filters it applies itself;
// for data that is already compressed the entry is added while the dictionary
// is written.
HPDF_STATUS declarar_flate(HPDF_Dict, HPDF_Stream destino) {
    return HPDF_Stream_WriteStr(destino, "/Filter /FlateDecode\012");
}
#endif

// An image XObject of 8-bit samples, Flate-compressed or not.
HPDF_Image carregar_cru(DocumentoHaru& doc, const std::vector<std::uint8_t>& dados, int largura,
                        int altura, bool cinza, bool comprimidas) {
    HPDF_Doc pdf = doc.get();
#ifndef HPDF_SHARED
    HPDF_Dict imagem = HPDF_DictStream_New(pdf->mmgr, pdf->xref);
    if (!imagem)
        return nullptr;
    imagem->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
    HPDF_STATUS estado = HPDF_Dict_AddName(imagem, "Type", "XObject");
    estado += HPDF_Dict_AddName(imagem, "Subtype", "Image");
    estado += HPDF_Dict_AddNumber(imagem, "Width", static_cast<HPDF_UINT>(largura));
    estado += HPDF_Dict_AddNumber(imagem, "Height", static_cast<HPDF_UINT>(altura));
    estado += HPDF_Dict_AddName(imagem, "ColorSpace", cinza ? "DeviceGray" : "DeviceRGB");
    estado += HPDF_Dict_AddNumber(imagem, "BitsPerComponent", 8);
    if (estado != HPDF_OK)
        return nullptr;
    if (HPDF_Stream_Write(imagem->stream, dados.data(), static_cast<HPDF_UINT>(dados.size())) !=
        HPDF_OK)
        return nullptr;
    imagem->filter = HPDF_STREAM_FILTER_NONE;
    if (comprimidas)
        imagem->write_fn = declarar_flate;
    return imagem;
#else
    (void)comprimidas;
    return HPDF_LoadRawImageFromMem(pdf, dados.data(), largura, altura,
                                    cinza ? HPDF_CS_DEVICE_GRAY : HPDF_CS_DEVICE_RGB, 8);
#endif
}

HPDF_Image carregar_amostras(DocumentoHaru& doc, const Amostras& amostras) {
    HPDF_Image resultado = carregar_cru(doc, amostras.cor, amostras.largura, amostras.altura,
                                        amostras.cinza, amostras.comprimidas);
    if (resultado && !amostras.alfa.empty()) {
        HPDF_Image mascara = carregar_cru(doc, amostras.alfa, amostras.largura, amostras.altura,
                                          /*cinza=*/true, amostras.comprimidas);
        if (mascara && HPDF_Image_AddSMask(resultado, mascara) == HPDF_OK)
            exigir_pdf_14(doc.get());
    }
    return resultado;
}

// A picture file read and decoded, not yet in any document.
struct ImagemLida {
    std::string nome;
    // The file's bytes when it is a JPEG that goes in as it is.
    std::string jpeg;
    // Otherwise the decoded samples.
    Amostras amostras;
    // The picture's upright size in the file. Its place on the page follows
    // from this, also when fewer pixels of it go into the document.
    QSize tamanho;
};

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

enum class Posicao { CantoSuperiorEsquerdo, Centro };

// A box on the page, in points from the bottom left as PDF counts them.
struct Caixa {
    double x, y, largura, altura;
    Posicao posicao;
};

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

// Reads the picture for `caixa` on a page `altura_pagina` points high. With
// `pixels_por_ponto` set, a picture with more pixels than its place on the page
// touches at that scale is decoded straight to those pixels instead of whole.
// Throws ErroImagem with a description of why it can't be drawn.
ImagemLida ler_imagem(const std::string& nome, const Caixa& caixa, double altura_pagina,
                      double pixels_por_ponto) {
    ImagemLida lida;
    lida.nome = nome;
    std::string bytes = ler_bytes(caminho_utf8(nome), nome);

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
        lida.jpeg = std::move(bytes);
        return lida;
    }
    const QImage imagem = decodificar(leitor, nome);
    lida.amostras = separar_amostras(imagem, Compressao::Flate);
    lida.tamanho = imagem.size();
    return lida;
}

// Puts a picture read by ler_imagem into the document. Throws ErroImagem; the
// document is left free of errors either way.
HPDF_Image carregar_imagem(DocumentoHaru& doc, ImagemLida& lida) {
    if (!lida.jpeg.empty()) {
        HPDF_Image imagem = HPDF_LoadJpegImageFromMem(
            doc.get(), reinterpret_cast<const HPDF_BYTE*>(lida.jpeg.data()),
            static_cast<HPDF_UINT>(lida.jpeg.size()));
        if (imagem && !doc.falhou()) {
            if (lida.tamanho.isEmpty())
                lida.tamanho = QSize(static_cast<int>(HPDF_Image_GetWidth(imagem)),
                                     static_cast<int>(HPDF_Image_GetHeight(imagem)));
            return imagem;
        }
        // libharu's own header parser is stricter than libjpeg's: let Qt try.
        doc.esquecer_erro();
        const QImage decodificada = decodificar_inteira(lida.jpeg, lida.nome);
        lida.amostras = separar_amostras(decodificada, Compressao::Flate);
        lida.tamanho = decodificada.size();
    }
    HPDF_Image resultado = carregar_amostras(doc, lida.amostras);
    if (!resultado || doc.falhou()) {
        const std::string descricao = doc.esquecer_erro();
        throw ErroImagem("não foi possível incluir a imagem " + entre_aspas(lida.nome) +
                         " no PDF: " + descricao);
    }
    return resultado;
}

// Draws the image, a picture of `tamanho` pixels (whatever number of them the
// document holds), in its place in `caixa`.
void desenhar_na_caixa(HPDF_Page pagina, HPDF_Image imagem, QSize tamanho, const Caixa& caixa) {
    const QRectF lugar = lugar_na_caixa(tamanho, caixa);
    HPDF_Page_DrawImage(pagina, imagem, static_cast<HPDF_REAL>(lugar.x()),
                        static_cast<HPDF_REAL>(lugar.y()), static_cast<HPDF_REAL>(lugar.width()),
                        static_cast<HPDF_REAL>(lugar.height()));
}

// Whether the path names something at all: a file or a directory both count.
// Only a path that certainly leads nowhere is "nothing"; one that can't even
// be inspected exists as far as the note is concerned, and fails to load.
bool existe(const std::string& nome) {
    if (nome.empty())
        return false;
    std::error_code ec;
    const auto estado = std::filesystem::status(caminho_utf8(nome), ec);
    return estado.type() != std::filesystem::file_type::not_found;
}

// ---------------------------------------------------------------------------
// Text

struct Texto {
    HPDF_Page pagina;
    HPDF_Font fonte;
    float tamanho;

    void esquerda(double x, double y, const std::string& utf8) const {
        desenhar(x, y, para_win1252(utf8), 0.0);
    }
    void direita(double x, double y, const std::string& utf8) const {
        desenhar(x, y, para_win1252(utf8), 1.0);
    }
    void centro(double x, double y, const std::string& utf8) const {
        desenhar(x, y, para_win1252(utf8), 0.5);
    }

  private:
    void desenhar(double x, double y, const std::string& win1252, double recuo) const {
        HPDF_Page_BeginText(pagina);
        HPDF_Page_SetFontAndSize(pagina, fonte, tamanho);
        if (recuo != 0.0)
            x -= recuo * HPDF_Page_TextWidth(pagina, win1252.c_str());
        HPDF_Page_TextOut(pagina, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y),
                          win1252.c_str());
        HPDF_Page_EndText(pagina);
    }
};

std::string ler_documento(DocumentoHaru& doc) {
    HPDF_SaveToStream(doc.get());
    doc.verificar("não foi possível montar o PDF");
    std::string bytes(HPDF_GetStreamSize(doc.get()), '\0');
    std::size_t lidos = 0;
    while (lidos < bytes.size()) {
        auto pedido = static_cast<HPDF_UINT32>(bytes.size() - lidos);
        const HPDF_STATUS estado = HPDF_ReadFromStream(
            doc.get(), reinterpret_cast<HPDF_BYTE*>(bytes.data() + lidos), &pedido);
        lidos += pedido;
        if (estado == HPDF_STREAM_EOF || pedido == 0) {
            doc.esquecer_erro();
            break;
        }
        doc.verificar("não foi possível montar o PDF");
    }
    if (lidos != bytes.size())
        throw ErroComposicao("não foi possível montar o PDF: o documento em memória está "
                             "incompleto");
    return bytes;
}

} // namespace

// ---------------------------------------------------------------------------

void construir_pdf(const std::string& caminho, const ValoresCampos& valores,
                   const std::string& logo_path, const std::string& watermark_path,
                   const OpcoesPdf& opcoes) {
    construir_pdf(caminho, valores, logo_path, watermark_path, std::cout, opcoes);
}

void construir_pdf(const std::string& caminho, const ValoresCampos& valores,
                   const std::string& logo_path, const std::string& watermark_path,
                   std::ostream& saida_logo, const OpcoesPdf& opcoes) {
    auto v = [&](std::string_view chave) { return std::string(valor(valores, chave)); };

    // Decoding the pictures is most of the work of composing a page that has
    // them, so the watermark is read on a second thread, started first, while
    // the page is begun and the logo read here. Nothing is kept between calls:
    // both files are read again each time.
    const Caixa caixa_logo{1.7 * CM, ALTURA_A4 - 4.2 * CM, 4 * CM, 2 * CM,
                           Posicao::CantoSuperiorEsquerdo};
    const Caixa caixa_marca{3 * CM, 18.3 * CM, 15 * CM, 9 * CM, Posicao::Centro};
    const bool com_logo = existe(logo_path);
    const bool com_marca = existe(watermark_path);
    std::future<ImagemLida> marca_lida;
    if (com_marca)
        marca_lida = plataforma::em_segundo_plano(
            [nome = watermark_path, caixa_marca, p = opcoes.pixels_por_ponto] {
                return ler_imagem(nome, caixa_marca, ALTURA_A4, p);
            });

    DocumentoHaru doc;
    HPDF_Doc pdf = doc.get();
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_Page pagina = HPDF_AddPage(pdf);
    HPDF_Page_SetSize(pagina, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    HPDF_Font helvetica = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    HPDF_Font helvetica_negrito = HPDF_GetFont(pdf, "Helvetica-Bold", "WinAnsiEncoding");
    doc.verificar("não foi possível iniciar a página do PDF");
    const double h = HPDF_Page_GetHeight(pagina);

    if (com_logo) {
        try {
            ImagemLida lido = ler_imagem(logo_path, caixa_logo, ALTURA_A4, opcoes.pixels_por_ponto);
            HPDF_Image logo = carregar_imagem(doc, lido);
            desenhar_na_caixa(pagina, logo, lido.tamanho, caixa_logo);
            doc.verificar("não foi possível desenhar o logo");
        } catch (const std::exception& erro) {
            doc.esquecer_erro();
            saida_logo << "Erro ao carregar a imagem do logo: " << erro.what() << '\n'
                       << std::flush;
        }
    }

    if (com_marca) {
        HPDF_Image marca = nullptr;
        ImagemLida lida;
        try {
            lida = marca_lida.get();
            marca = carregar_imagem(doc, lida);
        } catch (const ErroImagem& erro) {
            throw ErroComposicao(std::string("não foi possível carregar a marca d'água: ") +
                                 erro.what());
        } catch (const std::bad_alloc&) {
            throw ErroComposicao("não foi possível carregar a marca d'água " +
                                 entre_aspas(watermark_path) + ": memória insuficiente");
        }
        HPDF_Page_GSave(pagina);
        HPDF_ExtGState transparencia = HPDF_CreateExtGState(pdf);
        HPDF_ExtGState_SetAlphaFill(transparencia, 0.08f);
        HPDF_Page_SetExtGState(pagina, transparencia);
        desenhar_na_caixa(pagina, marca, lida.tamanho, caixa_marca);
        HPDF_Page_GRestore(pagina);
        doc.verificar("não foi possível desenhar a marca d'água");
    }

    HPDF_Page_SetLineWidth(pagina, 1.5f);
    HPDF_Page_Rectangle(pagina, 1.5 * CM, h - 12 * CM, 18 * CM, 10 * CM);
    HPDF_Page_Stroke(pagina);

    const Texto titulo{pagina, helvetica_negrito, 14};
    titulo.esquerda(4 * CM, h - 3.5 * CM, "NOTA PROMISSÓRIA Nº " + v(CHAVE_NUMERO));
    titulo.direita(19 * CM, h - 3.5 * CM, "VENCIMENTO: " + v(CHAVE_VENCIMENTO));

    const Texto destaque{pagina, helvetica_negrito, 12};
    destaque.esquerda(4 * CM, h - 4.5 * CM, "VALOR: R$ " + v(CHAVE_VALOR));

    HPDF_Page_BeginText(pagina);
    HPDF_Page_SetFontAndSize(pagina, helvetica, 12);
    HPDF_Page_SetTextLeading(pagina, 18);
    HPDF_Page_MoveTextPos(pagina, 2 * CM, h - 6 * CM);
    bool primeira = true;
    for (const std::string& linha : quebrar_linhas(montar_corpo(valores))) {
        const std::string bytes = para_win1252(linha);
        if (primeira)
            HPDF_Page_ShowText(pagina, bytes.c_str());
        else
            HPDF_Page_ShowTextNextLine(pagina, bytes.c_str());
        primeira = false;
    }
    HPDF_Page_EndText(pagina);

    const Texto corpo{pagina, helvetica, 12};
    corpo.esquerda(2 * CM, h - 9.5 * CM, "Emissão: " + v(CHAVE_CIDADE) + ", " + v(CHAVE_EMISSAO));

    HPDF_Page_MoveTo(pagina, 11 * CM, h - 10.5 * CM);
    HPDF_Page_LineTo(pagina, 18.5 * CM, h - 10.5 * CM);
    HPDF_Page_Stroke(pagina);

    corpo.centro(14.75 * CM, h - 11 * CM, "Assinatura do Emitente (Devedor)");

    const Texto rodape{pagina, helvetica, 9};
    rodape.esquerda(11 * CM, h - 11.4 * CM, "Nome: " + v(CHAVE_DEVEDOR));
    rodape.esquerda(11 * CM, h - 11.8 * CM, "CPF/CNPJ: " + v(CHAVE_CPF_DEVEDOR));
    doc.verificar("não foi possível desenhar a página do PDF");

    const std::string bytes = ler_documento(doc);
    plataforma::gravar_arquivo_inteiro(caminho_utf8(caminho), bytes, opcoes.durabilidade);
}

std::string montar_corpo(const ValoresCampos& valores) {
    std::string frase = "Aos ";
    frase += valor(valores, CHAVE_VENCIMENTO);
    frase += ", pagarei por esta única via de NOTA PROMISSÓRIA a ";
    frase += valor(valores, CHAVE_CREDOR);
    frase += ", CPF/CNPJ ";
    frase += valor(valores, CHAVE_CPF_CREDOR);
    frase += ", ou à sua ordem, a quantia de ";
    frase += valor(valores, CHAVE_EXTENSO);
    frase += " em moeda nacional, pagável em ";
    frase += valor(valores, CHAVE_CIDADE);
    frase += ".";
    return frase;
}

std::vector<std::string> quebrar_linhas(std::string_view frase) {
    struct Palavra {
        std::string_view texto;
        std::size_t tamanho; // code points
    };
    std::vector<Palavra> palavras;
    const auto* s = reinterpret_cast<const uint8_t*>(frase.data());
    const auto n = static_cast<int32_t>(frase.size());
    int32_t i = 0;
    int32_t inicio = -1;
    std::size_t tamanho = 0;
    while (i < n) {
        const int32_t antes = i;
        UChar32 c;
        // An ill-formed sequence comes back as c < 0 and counts as one
        // character, like the "?" it will print as.
        U8_NEXT(s, i, n, c);
        if (c >= 0 && u_isUWhiteSpace(c)) {
            if (inicio >= 0)
                palavras.push_back({frase.substr(inicio, antes - inicio), tamanho});
            inicio = -1;
        } else {
            if (inicio < 0) {
                inicio = antes;
                tamanho = 0;
            }
            ++tamanho;
        }
    }
    if (inicio >= 0)
        palavras.push_back({frase.substr(inicio), tamanho});

    std::vector<std::string> linhas;
    std::string atual;
    std::size_t tamanho_atual = 0;
    for (const Palavra& palavra : palavras) {
        // An empty line is never flushed, so a first word too long for any
        // line stands alone on the first line rather than after a blank one.
        if (tamanho_atual + palavra.tamanho >= LIMITE_LINHA && !atual.empty()) {
            linhas.push_back(std::move(atual));
            atual.clear();
            tamanho_atual = 0;
        }
        atual.append(palavra.texto);
        atual += ' ';
        tamanho_atual += palavra.tamanho + 1;
    }
    if (!atual.empty())
        linhas.push_back(std::move(atual));
    return linhas;
}

std::string para_win1252(std::string_view utf8) {
    UErrorCode erro = U_ZERO_ERROR;

    // Every UTF-8 byte yields at most one UTF-16 unit. Ill-formed input becomes
    // U+FFFD, which has no Windows-1252 byte and so prints as "?".
    std::u16string utf16(utf8.size(), u'\0');
    int32_t tamanho = 0;
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &tamanho, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &erro);
    if (U_FAILURE(erro))
        throw ErroComposicao("não foi possível converter o texto para Windows-1252");
    utf16.resize(static_cast<std::size_t>(tamanho));

    // Decomposed letters ("e" followed by a combining acute) are composed first,
    // so they print as the single letter the font has.
    const UNormalizer2* nfc = unorm2_getNFCInstance(&erro);
    if (U_SUCCESS(erro) &&
        !unorm2_isNormalized(nfc, utf16.data(), static_cast<int32_t>(utf16.size()), &erro) &&
        U_SUCCESS(erro)) {
        const int32_t necessario = unorm2_normalize(nfc, utf16.data(), tamanho, nullptr, 0, &erro);
        if (erro == U_BUFFER_OVERFLOW_ERROR) {
            erro = U_ZERO_ERROR;
            std::u16string composto(static_cast<std::size_t>(necessario), u'\0');
            unorm2_normalize(nfc, utf16.data(), tamanho, composto.data(), necessario, &erro);
            if (U_SUCCESS(erro))
                utf16 = std::move(composto);
        }
    }
    erro = U_ZERO_ERROR;

    std::unique_ptr<UConverter, decltype(&ucnv_close)> conversor(ucnv_open("windows-1252", &erro),
                                                                 &ucnv_close);
    if (U_SUCCESS(erro))
        ucnv_setSubstChars(conversor.get(), "?", 1, &erro);
    if (U_FAILURE(erro))
        throw ErroComposicao("o conversor de texto para Windows-1252 não está disponível");

    std::string resultado(utf16.size(), '\0');
    const int32_t bytes =
        ucnv_fromUChars(conversor.get(), resultado.data(), static_cast<int32_t>(resultado.size()),
                        utf16.data(), static_cast<int32_t>(utf16.size()), &erro);
    if (U_FAILURE(erro) && erro != U_STRING_NOT_TERMINATED_WARNING)
        throw ErroComposicao("não foi possível converter o texto para Windows-1252");
    resultado.resize(static_cast<std::size_t>(bytes));
    // The PDF writer takes C strings: a NUL would cut the text short.
    for (char& c : resultado)
        if (c == '\0')
            c = '?';
    return resultado;
}

} // namespace np::documento
