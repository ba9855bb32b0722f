#include "documento/imagens.h"

#include "documento/jpeg.h"
#include "plataforma/leitura.h"
#include "regras/texto.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

namespace np::documento {

namespace {

// Far above any picture; the file is read whole into memory.
constexpr std::uint64_t BYTES_MAXIMOS = 256ull * 1024 * 1024;
// Pictures beyond these sizes are refused before anything is decoded: no
// camera or scanner makes them, and a header that claims them is the cheap way
// to make every program that opens the note wait or run out of memory.
constexpr int LADO_MAXIMO = 30000;
constexpr qint64 PIXELS_MAXIMOS = 200'000'000;
// The most one decode may take; formats that Qt can't decode straight to a
// smaller size are decoded whole.
constexpr qint64 MEMORIA_MAXIMA_MB = 1024;
// Up to this a PNG is decoded whole before it is scaled down.
constexpr qint64 PNG_INTEIRA_MB = 32;
// Pixels per PDF point of a page that is saved or printed: 600 per inch, more
// than any printer shows.
constexpr double PIXELS_POR_PONTO_IMPRESSAO = 600.0 / 72.0;

std::string ler_bytes(const std::string& nome) {
    using plataforma::MotivoLeitura;
    try {
        return plataforma::ler_arquivo_regular(caminho_utf8(nome), BYTES_MAXIMOS);
    } catch (const plataforma::ErroLeitura& erro) {
        switch (erro.motivo) {
        case MotivoLeitura::Pasta:
            throw ErroImagem(entre_aspas(nome) + " é uma pasta, não um arquivo de imagem");
        case MotivoLeitura::NaoRegular:
            throw ErroImagem(entre_aspas(nome) +
                             " não é um arquivo comum (é um dispositivo, um FIFO ou um socket)");
        case MotivoLeitura::GrandeDemais:
            throw ErroImagem("o arquivo " + entre_aspas(nome) +
                             " é grande demais para uma imagem (mais de 256 MiB)");
        case MotivoLeitura::NaoAbriu:
            throw ErroImagem("não foi possível abrir " + entre_aspas(nome) + " para leitura");
        case MotivoLeitura::FalhaDeLeitura:
            break;
        }
        throw ErroImagem("não foi possível ler " + entre_aspas(nome));
    }
}

std::string em_pixels(QSize tamanho) {
    return std::to_string(tamanho.width()) + " × " + std::to_string(tamanho.height()) + " pixels";
}

// A size the page can be computed from and the memory can hold. Wider than
// QSize, so that a header's 32-bit size can't wrap into a plausible one.
void verificar_tamanho(std::int64_t largura, std::int64_t altura, const std::string& nome) {
    auto descrito = [&] {
        return std::to_string(largura) + " × " + std::to_string(altura) + " pixels";
    };
    if (largura <= 0 || altura <= 0)
        throw ErroImagem("a imagem " + entre_aspas(nome) + " não tem tamanho válido (" +
                         descrito() + ")");
    if (largura > LADO_MAXIMO || altura > LADO_MAXIMO || largura * altura > PIXELS_MAXIMOS)
        throw ErroImagem("a imagem " + entre_aspas(nome) + " é grande demais: " + descrito() +
                         " (o limite é 30000 pixels de lado e 200 megapixels)");
}

void verificar_tamanho(QSize tamanho, const std::string& nome) {
    verificar_tamanho(tamanho.width(), tamanho.height(), nome);
}

// The size a PNG's or a BMP's header declares, read before Qt's: libpng and
// Qt's BMP reader refuse sizes beyond their own limits (a million pixels a
// side, 2^31, a negative width) as broken data, when what is wrong is the
// size. Nothing for other formats, whose size Qt reports as declared.
std::optional<std::pair<std::int64_t, std::int64_t>> tamanho_declarado(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    auto u32_be = [&](std::size_t i) -> std::int64_t {
        return (std::int64_t{p[i]} << 24) | (p[i + 1] << 16) | (p[i + 2] << 8) | p[i + 3];
    };
    auto u32_le = [&](std::size_t i) -> std::uint32_t {
        return std::uint32_t{p[i]} | (std::uint32_t{p[i + 1]} << 8) |
               (std::uint32_t{p[i + 2]} << 16) | (std::uint32_t{p[i + 3]} << 24);
    };
    if (n >= 24 && std::memcmp(p, "\x89PNG\r\n\x1A\n", 8) == 0 &&
        std::memcmp(p + 12, "IHDR", 4) == 0)
        return std::pair{u32_be(16), u32_be(20)};
    if (n >= 26 && p[0] == 'B' && p[1] == 'M') {
        const std::uint32_t cabecalho = u32_le(14);
        if (cabecalho == 12) // OS/2's: unsigned 16-bit sizes
            return std::pair{std::int64_t{p[18] | (p[19] << 8)},
                             std::int64_t{p[20] | (p[21] << 8)}};
        if (cabecalho >= 40) {
            // A negative height is a picture stored top down.
            const auto largura = static_cast<std::int32_t>(u32_le(18));
            const auto altura = static_cast<std::int32_t>(u32_le(22));
            return std::pair{std::int64_t{largura}, std::abs(std::int64_t{altura})};
        }
    }
    return std::nullopt;
}

// Whether a PNG's chunks are all there, each with its checksum right, up to
// its end. libpng tells a file cut short or damaged on the way by a line of
// its own on the standard error, in English, which no caller can take back;
// such a file is refused here, before it reaches it.
bool png_inteira(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t pos = 8;
    while (bytes.size() - pos >= 12) {
        const std::uint32_t tamanho = (std::uint32_t{p[pos]} << 24) | (p[pos + 1] << 16) |
                                      (p[pos + 2] << 8) | p[pos + 3];
        if (tamanho > bytes.size() - pos - 12)
            return false;
        const unsigned char* tipo = p + pos + 4;
        const std::uint32_t crc = (std::uint32_t{tipo[4 + tamanho]} << 24) |
                                  (tipo[5 + tamanho] << 16) | (tipo[6 + tamanho] << 8) |
                                  tipo[7 + tamanho];
        if (crc32(crc32(0, nullptr, 0), tipo, 4 + tamanho) != crc)
            return false;
        if (std::memcmp(tipo, "IEND", 4) == 0)
            return true;
        pos += 12 + tamanho;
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

// The pixels of a picture `em_pe` pixels upright that the page uses: those its
// place touches at the one scale the page is shown at, or at the printing
// resolution. Empty when the picture has no more pixels than that.
QSize pixels_usados(QSize em_pe, const Caixa& caixa, double altura_pagina,
                    double pixels_por_ponto) {
    const double escala = pixels_por_ponto > 0 ? pixels_por_ponto : PIXELS_POR_PONTO_IMPRESSAO;
    const Caixa parte = caixa.parte_para ? caixa.parte_para(em_pe) : caixa;
    const QSize alvo = pixels_tocados(lugar_na_caixa(em_pe, parte), altura_pagina, escala);
    if (alvo.width() < em_pe.width() && alvo.height() < em_pe.height())
        return alvo;
    return {};
}

// EXIF orientation (1 to 8) as Qt's readers turn a picture upright.
QImage por_em_pe(QImage imagem, unsigned orientacao) {
    using T = QImageIOHandler::Transformation;
    static constexpr int transformacoes[] = {0,
                                             T::TransformationNone,
                                             T::TransformationMirror,
                                             T::TransformationRotate180,
                                             T::TransformationFlip,
                                             T::TransformationFlipAndRotate90,
                                             T::TransformationRotate90,
                                             T::TransformationMirrorAndRotate90,
                                             T::TransformationRotate270};
    const int t = orientacao <= 8 ? transformacoes[orientacao] : 0;
    if (t & (T::TransformationMirror | T::TransformationFlip))
        imagem = imagem.mirrored(t & T::TransformationMirror, t & T::TransformationFlip);
    if (t & T::TransformationRotate90)
        imagem = imagem.transformed(QTransform().rotate(90));
    return imagem;
}

// A JPEG decoded upright, with `alvo` pixels when that is set. It decodes
// straight to 1/2, 1/4 or 1/8 of its size, with the fast transforms of those
// scales, at a fraction of the work of decoding it whole: the largest of those
// that still has the pixels needed. It is cut to `alvo` before being turned,
// which then moves fewer pixels.
QImage decodificar_jpeg(const std::string& bytes, const jpeg::Cabecalho& cabecalho, QSize alvo,
                        const std::string& nome) {
    const bool deitada = cabecalho.orientacao >= 5;
    const QSize guardado(cabecalho.largura, cabecalho.altura);
    const QSize alvo_guardado = deitada ? alvo.transposed() : alvo;
    int divisor = 1;
    if (!alvo.isEmpty())
        while (divisor < 8 && guardado.width() / (2 * divisor) >= alvo_guardado.width() &&
               guardado.height() / (2 * divisor) >= alvo_guardado.height())
            divisor *= 2;
    QImage imagem = jpeg::decodificar(bytes, divisor, nome);
    if (!alvo.isEmpty() && imagem.size() != alvo_guardado)
        imagem = imagem.scaled(alvo_guardado, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return por_em_pe(std::move(imagem), cabecalho.orientacao);
}

ImagemLida ler_jpeg(ImagemLida lida, const jpeg::Cabecalho& cabecalho, const Caixa& caixa,
                    double altura_pagina, const OpcoesLeitura& opcoes) {
    const QSize guardado(cabecalho.largura, cabecalho.altura);
    const QSize em_pe = cabecalho.orientacao >= 5 ? guardado.transposed() : guardado;
    verificar_tamanho(em_pe, lida.nome);
    lida.tamanho = em_pe;
    lida.alvo = pixels_usados(em_pe, caixa, altura_pagina, opcoes.pixels_por_ponto);
    // A JPEG goes in as it is, which spares decoding and recompressing it,
    // unless the page is only shown at a scale that needs fewer of its pixels.
    // Its data is decoded once at 1/8 first: a viewer would otherwise be the
    // first to find it broken, and show a grey box.
    if (jpeg::embutivel(cabecalho) && (lida.alvo.isEmpty() || opcoes.pixels_por_ponto <= 0)) {
        jpeg::verificar(*lida.bytes, lida.nome);
        lida.jpeg_direto = true;
        return lida;
    }
    const QImage imagem = decodificar_jpeg(*lida.bytes, cabecalho, lida.alvo, lida.nome);
    const bool so_uma_escala = opcoes.pixels_por_ponto > 0 && !lida.alvo.isEmpty();
    lida.amostras = separar_amostras(
        imagem, opcoes.comprimir && !so_uma_escala ? Compressao::Flate : Compressao::Nenhuma);
    return lida;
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
    if (tamanho.isEmpty())
        return {};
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

// Reads the picture for `caixa` on a page `altura_pagina` points high. A
// picture with more pixels than its place on the page uses is decoded straight
// to those pixels (a JPEG that can go in as it is excepted). Throws ErroImagem
// with a description of why it can't be drawn.
namespace {

ImagemLida decodificar_lida(std::shared_ptr<const std::string> conteudo, const std::string& nome,
                            const Caixa& caixa, double altura_pagina, const OpcoesLeitura& opcoes) {
    ImagemLida lida;
    lida.nome = nome;
    lida.bytes = std::move(conteudo);
    const std::string& bytes = *lida.bytes;

    if (const auto cabecalho = jpeg::ler_cabecalho(bytes))
        return ler_jpeg(std::move(lida), *cabecalho, caixa, altura_pagina, opcoes);
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1A\n", 8) == 0 &&
        !png_inteira(bytes))
        throw ErroImagem("a imagem " + entre_aspas(nome) + " está corrompida ou incompleta");
    if (const auto declarado = tamanho_declarado(bytes))
        verificar_tamanho(declarado->first, declarado->second, nome);

    QByteArray dados = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&dados);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    leitor.setAutoTransform(true);

    const QSize guardado = leitor.size();
    const bool deitada = leitor.transformation() & QImageIOHandler::TransformationRotate90;
    if (guardado.isValid()) {
        const QSize em_pe = deitada ? guardado.transposed() : guardado;
        verificar_tamanho(em_pe, nome);
        lida.tamanho = em_pe;
        lida.alvo = pixels_usados(em_pe, caixa, altura_pagina, opcoes.pixels_por_ponto);
        // Decoding whole takes as much memory as the picture's pixels, up to
        // a bound, rather than Qt's 128 MB, which a scanned page or a photo's
        // PNG exceeds.
        // Qt's readers expand what they read to 32 bits a pixel when they
        // convert or scale (a grey or indexed scan at 600 dpi, a few hundred
        // KB of PNG, comes to 140 MB): that is what they ask the limit for.
        const int bits = QImage::toPixelFormat(leitor.imageFormat()).bitsPerPixel();
        const qint64 bytes_por_pixel = std::max<qint64>(bits > 0 ? (bits + 7) / 8 : 8, 4);
        const qint64 megabytes =
            (qint64{guardado.width()} * guardado.height() * bytes_por_pixel + (1 << 20) - 1) >> 20;
        if (megabytes > MEMORIA_MAXIMA_MB)
            throw ErroImagem("a imagem " + entre_aspas(nome) + " é grande demais: seus " +
                             em_pixels(em_pe) + " precisariam de " + std::to_string(megabytes) +
                             " MB de memória");
        if (megabytes + 1 > leitor.allocationLimit())
            leitor.setAllocationLimit(static_cast<int>(megabytes + 1));
        // Qt reads a large PNG of 8-bit samples line by line straight into
        // the smaller size, in little memory. A small one is decoded whole and
        // then scaled, which is faster. The reader scales before it turns the
        // picture upright.
        if (!lida.alvo.isEmpty() && leitor.format() == "png" && megabytes > PNG_INTEIRA_MB)
            leitor.setScaledSize(deitada ? lida.alvo.transposed() : lida.alvo);
    }
    QImage imagem = decodificar(leitor, nome);
    if (!guardado.isValid()) {
        verificar_tamanho(imagem.size(), nome);
        lida.tamanho = imagem.size();
        lida.alvo = pixels_usados(lida.tamanho, caixa, altura_pagina, opcoes.pixels_por_ponto);
    }
    if (imagem.size() != lida.tamanho && imagem.size() != lida.alvo)
        throw ErroImagem("a imagem " + entre_aspas(nome) + " está corrompida ou incompleta");
    if (!lida.alvo.isEmpty() && imagem.size() != lida.alvo)
        imagem = imagem.scaled(lida.alvo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A picture cut down to the pixels one scale shows is only read back once:
    // see Compressao::Nenhuma.
    const bool so_uma_escala = opcoes.pixels_por_ponto > 0 && !lida.alvo.isEmpty();
    lida.amostras = separar_amostras(
        imagem, opcoes.comprimir && !so_uma_escala ? Compressao::Flate : Compressao::Nenhuma);
    return lida;
}

} // namespace

namespace {

std::size_t tamanho_de(const ImagemLida& lida) {
    return lida.bytes->size() + lida.amostras.cor.size() + lida.amostras.alfa.size();
}

} // namespace

bool LeiturasRecentes::Entrada::mesma(const std::string& bytes_procurados, const Caixa& c,
                                      double altura, const OpcoesLeitura& o) const {
    return caixa.x == c.x && caixa.y == c.y && caixa.largura == c.largura &&
           caixa.altura == c.altura && caixa.posicao == c.posicao &&
           caixa.parte_para == c.parte_para && altura_pagina == altura &&
           pixels_por_ponto == o.pixels_por_ponto && comprimir == o.comprimir &&
           *lida.bytes == bytes_procurados;
}

std::optional<ImagemLida> LeiturasRecentes::achar(const std::string& bytes, const Caixa& caixa,
                                                  double altura_pagina,
                                                  const OpcoesLeitura& opcoes) {
    const std::lock_guard trava(mutex_);
    for (auto it = entradas_.begin(); it != entradas_.end(); ++it) {
        if (!it->mesma(bytes, caixa, altura_pagina, opcoes))
            continue;
        // The one found goes to the front, where the next search starts.
        std::rotate(entradas_.begin(), it, it + 1);
        return entradas_.front().lida;
    }
    return std::nullopt;
}

void LeiturasRecentes::guardar(const ImagemLida& lida, const Caixa& caixa, double altura_pagina,
                               const OpcoesLeitura& opcoes) {
    if (tamanho_de(lida) > LIMITE_BYTES)
        return;
    const std::lock_guard trava(mutex_);
    entradas_.insert(entradas_.begin(), Entrada{lida, caixa, altura_pagina,
                                                opcoes.pixels_por_ponto, opcoes.comprimir});
    std::size_t total = 0;
    for (auto it = entradas_.begin(); it != entradas_.end(); ++it) {
        total += tamanho_de(it->lida);
        if (total > LIMITE_BYTES || it - entradas_.begin() >= MAXIMO) {
            entradas_.erase(it, entradas_.end());
            break;
        }
    }
}

namespace {

QtMessageHandler mensagens_anteriores = nullptr;

// The picture libraries' own lines ("libpng error: Read Error", Qt's
// allocation notice) are English and say again what the Portuguese error
// already says: they are not passed on. Every other message is.
void filtrar_mensagens(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    const bool da_imagem = (contexto.category && std::string_view(contexto.category) ==
                                                     "qt.gui.imageio") ||
                           texto.startsWith(QStringLiteral("libpng")) ||
                           texto.startsWith(QStringLiteral("QImageIOHandler"));
    if (da_imagem && tipo != QtFatalMsg)
        return;
    if (mensagens_anteriores)
        mensagens_anteriores(tipo, contexto, texto);
}

} // namespace

ImagemLida ler_imagem(const FonteImagem& fonte, const Caixa& caixa, double altura_pagina,
                      const OpcoesLeitura& opcoes) {
    static std::once_flag filtro;
    std::call_once(filtro, [] { mensagens_anteriores = qInstallMessageHandler(filtrar_mensagens); });
    auto bytes =
        fonte.bytes ? fonte.bytes : std::make_shared<const std::string>(ler_bytes(fonte.nome));
    if (opcoes.recentes) {
        if (std::optional<ImagemLida> guardada =
                opcoes.recentes->achar(*bytes, caixa, altura_pagina, opcoes)) {
            guardada->nome = fonte.nome;
            guardada->bytes = std::move(bytes);
            return std::move(*guardada);
        }
    }
    ImagemLida lida = decodificar_lida(std::move(bytes), fonte.nome, caixa, altura_pagina, opcoes);
    if (opcoes.recentes)
        opcoes.recentes->guardar(lida, caixa, altura_pagina, opcoes);
    return lida;
}

// Decodes a JPEG the PDF writer refused to take as it is; it then goes in as
// samples, with the pixels the page uses. Throws ErroImagem.
void decodificar_em_amostras(ImagemLida& lida, bool comprimir) {
    const auto cabecalho = jpeg::ler_cabecalho(*lida.bytes);
    if (!cabecalho)
        throw ErroImagem("a imagem " + entre_aspas(lida.nome) + " está corrompida ou incompleta");
    const QImage imagem = decodificar_jpeg(*lida.bytes, *cabecalho, lida.alvo, lida.nome);
    lida.amostras = separar_amostras(imagem, comprimir ? Compressao::Flate : Compressao::Nenhuma);
    lida.jpeg_direto = false;
}

} // namespace np::documento
