#include "documento/jpeg.h"

#include "documento/imagens.h"
#include "regras/texto.h"

#include <QtEndian>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

// jpeglib.h needs FILE and size_t declared first; jerror.h's list of codes
// depends on jpeglib.h's configuration, so it comes after it.
#include <jpeglib.h>

#include <jerror.h>

namespace np::documento::jpeg {

namespace {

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
        if (u16(e) == 0x0112) {
            const unsigned valor = u16(e + 8);
            return valor >= 1 && valor <= 8 ? valor : 1;
        }
    }
    return 1;
}

// More than a photo of the largest size accepted needs, even progressive (whose
// every coefficient libjpeg keeps until the last scan).
constexpr long MEMORIA_MAXIMA = 1024L * 1024 * 1024;

// libjpeg reports a fatal error through error_exit, which must not return:
// it jumps back to the call that started the step, in this file, whose frame
// holds nothing with a destructor. Warnings that mean lost data end the
// decoding the same way; the others (extra bytes between markers, an unknown
// JFIF revision...) leave a sound picture and are let pass.
struct Gerente {
    jpeg_error_mgr pub;
    std::jmp_buf salto;
};

[[noreturn]] void sair(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Gerente*>(info->err)->salto, 1);
}

void avisar(j_common_ptr info, int nivel) {
    if (nivel >= 0)
        return; // trace messages
    switch (info->err->msg_code) {
    case JWRN_HIT_MARKER:
    case JWRN_JPEG_EOF:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        sair(info);
    default:
        ++info->err->num_warnings;
    }
}

class Descompressor {
  public:
    Descompressor(const std::string& bytes, const std::string& nome) : nome_(nome) {
        info_.err = jpeg_std_error(&gerente_.pub);
        gerente_.pub.error_exit = sair;
        gerente_.pub.emit_message = avisar;
        if (!criar(bytes))
            falhar();
    }
    ~Descompressor() {
        if (criado_)
            jpeg_destroy_decompress(&info_);
    }
    Descompressor(const Descompressor&) = delete;
    Descompressor& operator=(const Descompressor&) = delete;

    // Reads the header: the colour space and the size are known afterwards.
    void ler_cabecalho() {
        if (!cabecalho_c())
            falhar();
    }
    // Starts decoding at 1/`divisor` into `espaco`.
    void iniciar(int divisor, J_COLOR_SPACE espaco) {
        if (!iniciar_c(divisor, espaco))
            falhar();
    }
    // Reads the next scanlines into `linhas`; returns how many.
    int ler(unsigned char** linhas, int quantas) {
        int lidas = 0;
        if (!ler_c(linhas, quantas, &lidas))
            falhar();
        return lidas;
    }
    void terminar() {
        if (!terminar_c())
            falhar();
    }
    const jpeg_decompress_struct& info() const { return info_; }

  private:
    // Each step that may call error_exit sets the jump target first. Between
    // the setjmp and its return the frame holds only plain values.
    bool criar(const std::string& bytes) {
        if (setjmp(gerente_.salto))
            return false;
        jpeg_create_decompress(&info_);
        criado_ = true;
        info_.mem->max_memory_to_use = MEMORIA_MAXIMA;
        jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
        return true;
    }
    bool cabecalho_c() {
        if (setjmp(gerente_.salto))
            return false;
        jpeg_read_header(&info_, TRUE);
        return true;
    }
    bool iniciar_c(int divisor, J_COLOR_SPACE espaco) {
        if (setjmp(gerente_.salto))
            return false;
        info_.scale_num = 1;
        info_.scale_denom = static_cast<unsigned>(divisor);
        info_.out_color_space = espaco;
        jpeg_start_decompress(&info_);
        return true;
    }
    bool ler_c(unsigned char** linhas, int quantas, int* lidas) {
        if (setjmp(gerente_.salto))
            return false;
        *lidas =
            static_cast<int>(jpeg_read_scanlines(&info_, linhas, static_cast<JDIMENSION>(quantas)));
        return true;
    }
    bool terminar_c() {
        if (setjmp(gerente_.salto))
            return false;
        jpeg_finish_decompress(&info_);
        return true;
    }

    [[noreturn]] void falhar() const {
        const int codigo = gerente_.pub.msg_code;
        switch (codigo) {
        case JERR_OUT_OF_MEMORY:
        case JERR_NO_BACKING_STORE:
        case JERR_IMAGE_TOO_BIG:
        case JERR_WIDTH_OVERFLOW:
            throw ErroImagem("a imagem " + entre_aspas(nome_) + " é grande demais para ser lida");
        case JERR_BAD_PRECISION:
        case JERR_NOTIMPL:
        case JERR_CONVERSION_NOTIMPL:
        case JERR_NOT_COMPILED:
            throw ErroImagem("a imagem " + entre_aspas(nome_) +
                             " é um JPEG de um tipo não suportado");
        default:
            throw ErroImagem("a imagem " + entre_aspas(nome_) + " está corrompida ou incompleta");
        }
    }

    const std::string& nome_;
    Gerente gerente_{};
    jpeg_decompress_struct info_{};
    bool criado_ = false;
};

// Qt's own reading of CMYK JPEGs: Adobe software, which writes nearly all of
// them, stores the inks inverted.
void cmyk_para_rgb(const unsigned char* cmyk, QRgb* rgb, int largura) {
    for (int x = 0; x < largura; ++x, cmyk += 4) {
        const int k = cmyk[3];
        rgb[x] = qRgb(k * cmyk[0] / 255, k * cmyk[1] / 255, k * cmyk[2] / 255);
    }
}

} // namespace

std::optional<Cabecalho> ler_cabecalho(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return std::nullopt;
    Cabecalho cabecalho;
    std::size_t i = 2;
    while (i + 4 <= n) {
        // Bytes between segments are skipped, as libjpeg does: some cameras
        // write them.
        if (p[i] != 0xFF) {
            ++i;
            continue;
        }
        const unsigned marcador = p[i + 1];
        if (marcador == 0xFF) {
            ++i;
            continue;
        }
        const std::size_t tamanho = (std::size_t{p[i + 2]} << 8) | p[i + 3];
        if (tamanho < 2 || i + 2 + tamanho > n)
            return std::nullopt;
        if (marcador == 0xE1 && cabecalho.orientacao == 1)
            cabecalho.orientacao = orientacao_exif(p + i + 4, tamanho - 2);
        const bool quadro = marcador >= 0xC0 && marcador <= 0xCF && marcador != 0xC4 &&
                            marcador != 0xC8 && marcador != 0xCC;
        if (quadro) {
            if (tamanho < 8)
                return std::nullopt;
            cabecalho.quadro = marcador;
            cabecalho.precisao = p[i + 4];
            cabecalho.altura = static_cast<int>((unsigned{p[i + 5]} << 8) | p[i + 6]);
            cabecalho.largura = static_cast<int>((unsigned{p[i + 7]} << 8) | p[i + 8]);
            cabecalho.componentes = p[i + 9];
            return cabecalho;
        }
        if (marcador == 0xDA)
            return std::nullopt;
        i += 2 + tamanho;
    }
    return std::nullopt;
}

// PDF's DCTDecode takes baseline and progressive Huffman JPEGs with 8-bit gray
// or colour samples, and viewers ignore EXIF orientation. CMYK (often stored
// inverted by Adobe software), rotated photos and anything rarer are decoded
// and stored as samples instead.
bool embutivel(const Cabecalho& c) {
    return (c.quadro == 0xC0 || c.quadro == 0xC1 || c.quadro == 0xC2) && c.precisao == 8 &&
           (c.componentes == 1 || c.componentes == 3) && c.orientacao == 1;
}

QImage decodificar(const std::string& bytes, int divisor, const std::string& nome) {
    Descompressor d(bytes, nome);
    d.ler_cabecalho();
    // Gray stays gray; colour is written straight in QImage's 32-bit layout;
    // CMYK (or YCCK, which libjpeg turns into CMYK) is converted line by line.
    const J_COLOR_SPACE origem = d.info().jpeg_color_space;
    const bool cmyk = origem == JCS_CMYK || origem == JCS_YCCK;
    const bool cinza = origem == JCS_GRAYSCALE;
    J_COLOR_SPACE espaco = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    if (cmyk)
        espaco = JCS_CMYK;
    else if (cinza)
        espaco = JCS_GRAYSCALE;
    d.iniciar(divisor, espaco);

    const auto largura = static_cast<int>(d.info().output_width);
    const auto altura = static_cast<int>(d.info().output_height);
    QImage imagem(largura, altura, cinza ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (imagem.isNull())
        throw std::bad_alloc();
    std::vector<unsigned char> linha_cmyk(cmyk ? static_cast<std::size_t>(largura) * 4 : 0);
    while (static_cast<int>(d.info().output_scanline) < altura) {
        const int y = static_cast<int>(d.info().output_scanline);
        unsigned char* destino = cmyk ? linha_cmyk.data() : imagem.scanLine(y);
        if (d.ler(&destino, 1) != 1)
            break;
        if (cmyk)
            cmyk_para_rgb(linha_cmyk.data(), reinterpret_cast<QRgb*>(imagem.scanLine(y)), largura);
    }
    d.terminar();
    return imagem;
}

void verificar(const std::string& bytes, const std::string& nome) {
    Descompressor d(bytes, nome);
    d.ler_cabecalho();
    // Gray output skips the colour conversion; every scan is still decoded.
    const J_COLOR_SPACE origem = d.info().jpeg_color_space;
    const bool sem_cinza = origem == JCS_CMYK || origem == JCS_YCCK;
    d.iniciar(8, sem_cinza ? JCS_CMYK : JCS_GRAYSCALE);
    std::vector<unsigned char> linha(static_cast<std::size_t>(d.info().output_width) *
                                     static_cast<std::size_t>(d.info().output_components));
    unsigned char* destino = linha.data();
    while (d.info().output_scanline < d.info().output_height) {
        if (d.ler(&destino, 1) != 1)
            break;
    }
    d.terminar();
}

} // namespace np::documento::jpeg
