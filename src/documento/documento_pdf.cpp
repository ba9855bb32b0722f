#include "documento/documento_pdf.h"

#include "documento/disposicao.h"
#include "documento/qr.h"
#include "documento/disposicao_recibo.h"
#include "documento/recibo.h"
#include "documento/texto.h"
#include "comum/tarefas.h"
#include "regras/texto.h"

#include <hpdf.h>
#include <hpdf_doc.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <optional>
#include <ostream>

namespace np::documento {

namespace {

constexpr double CM = 72.0 / 2.54;

// libharu refuses strings longer than this; longer texts go in pieces.
constexpr std::size_t PEDACO_TEXTO = 32 * 1024;

// ---------------------------------------------------------------------------
// libharu reports errors through a C callback. Throwing through its C frames
// would leave it in an undefined state, so the callback only records the first
// error; the caller checks after each step and throws from C++ code.

struct ErroHaru {
    HPDF_STATUS codigo = HPDF_OK;
    HPDF_STATUS detalhe = 0;
};

void anotar_erro_haru(HPDF_STATUS codigo, HPDF_STATUS detalhe, void* dados) noexcept {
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
    DocumentoHaru() : doc_(HPDF_New(anotar_erro_haru, &erro_)) {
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

void exigir_pdf_14(HPDF_Doc pdf) {
#ifndef HPDF_SHARED
    if (pdf->pdf_version < HPDF_VER_14)
        pdf->pdf_version = HPDF_VER_14;
#else
    // The document is opaque here; creating an ExtGState raises the version.
    HPDF_CreateExtGState(pdf);
#endif
}
#ifndef HPDF_SHARED
// libharu writes a stream's Filter entry only for filters it applies itself;
// for data that is already compressed the entry is added while the dictionary
// is written.
HPDF_STATUS declarar_flate(HPDF_Dict, HPDF_Stream destino) {
    return HPDF_Stream_WriteStr(destino, "/Filter /FlateDecode\012");
}
#endif

// Compresses one buffer after another with the same zlib state: setting one
// up takes memory that the allocator hands out as fresh pages from the system
// each time; for thousands of pages that costs more than compressing.
class Compressor {
  public:
    // A page's drawing is a few KiB: a 4 KiB window and a small hash table
    // lose nothing on it, and they are what each reset clears.
    Compressor() {
        if (deflateInit2(&fluxo_, Z_BEST_SPEED, Z_DEFLATED, 12, 5, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
    }
    ~Compressor() { deflateEnd(&fluxo_); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // The zlib stream of `dados`, in `saida`.
    void comprimir(const std::vector<std::uint8_t>& dados, std::vector<std::uint8_t>& saida) {
        deflateReset(&fluxo_);
        saida.resize(deflateBound(&fluxo_, static_cast<uLong>(dados.size())));
        fluxo_.next_in = const_cast<Bytef*>(dados.data());
        fluxo_.avail_in = static_cast<uInt>(dados.size());
        fluxo_.next_out = saida.data();
        fluxo_.avail_out = static_cast<uInt>(saida.size());
        if (deflate(&fluxo_, Z_FINISH) != Z_STREAM_END)
            throw std::bad_alloc();
        saida.resize(fluxo_.total_out);
    }

  private:
    z_stream fluxo_{};
};

#ifndef HPDF_SHARED
// Appends what a libharu memory stream holds to `destino`, block by block
// (libharu's own reading copies it a byte at a time).
template <class Destino> void juntar_blocos(HPDF_Stream fluxo, Destino& destino) {
    for (HPDF_UINT i = 0; i < HPDF_MemStream_GetBufCount(fluxo); ++i) {
        HPDF_UINT tamanho = 0;
        const HPDF_BYTE* pedaco = HPDF_MemStream_GetBufPtr(fluxo, i, &tamanho);
        if (pedaco)
            destino.insert(destino.end(), pedaco, pedaco + tamanho);
    }
}
#endif

// A finished page's drawing, Flate-compressed now at zlib's fastest level
// rather than by libharu at its default one when the file is written: a batch
// holds thousands of pages in memory until then, each several times smaller
// this way, and the fast level takes a fraction of the time for a file a
// little larger. A DLL build hides the stream; there libharu compresses it.
void comprimir_conteudo(HPDF_Page pagina, Compressor& compressor) {
#ifndef HPDF_SHARED
    auto* atributos = static_cast<HPDF_PageAttr>(pagina->attr);
    HPDF_Dict conteudo = atributos->contents;
    if (!conteudo || conteudo->filter != HPDF_STREAM_FILTER_FLATE_DECODE)
        return;
    HPDF_Stream fluxo = conteudo->stream;
    thread_local std::vector<std::uint8_t> cru;
    thread_local std::vector<std::uint8_t> comprimido;
    cru.clear();
    juntar_blocos(fluxo, cru);
    compressor.comprimir(cru, comprimido);
    // A stream of just the compressed size: libharu's own grows in 4 KiB
    // blocks, more than a compressed page holds.
    HPDF_Stream novo = HPDF_MemStream_New(pagina->mmgr, std::max<HPDF_UINT>(1, comprimido.size()));
    if (!novo || HPDF_Stream_Write(novo, comprimido.data(),
                                   static_cast<HPDF_UINT>(comprimido.size())) != HPDF_OK) {
        if (novo)
            HPDF_Stream_Free(novo);
        throw std::bad_alloc();
    }
    HPDF_Stream_Free(fluxo);
    conteudo->stream = novo;
    atributos->stream = novo;
    conteudo->filter = HPDF_STREAM_FILTER_NONE;
    conteudo->write_fn = declarar_flate;
#else
    (void)pagina;
    (void)compressor;
#endif
}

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
// Soft masks and already-compressed streams need libharu's internals, which
// a DLL build hides; there libharu compresses the samples itself.
#ifndef HPDF_SHARED
constexpr bool COMPRESSAO_PROPRIA = true;
#else
constexpr bool COMPRESSAO_PROPRIA = false;
#endif

// Whether a place on the page can be written into it: "nan" or "inf" in the
// content stream would end the page's drawing there for every viewer.
bool lugar_valido(const QRectF& lugar) {
    for (double v : {lugar.x(), lugar.y(), lugar.width(), lugar.height()})
        if (!std::isfinite(v))
            return false;
    return lugar.width() > 0 && lugar.height() > 0;
}

// Puts a picture read by ler_imagem into the document. Throws ErroImagem; the
// document is left free of errors either way.
HPDF_Image carregar_imagem(DocumentoHaru& doc, ImagemLida& lida, const Caixa& caixa) {
    // Its place on the page is computed from its size: a picture without one
    // has no place.
    if (!lugar_valido(lugar_na_caixa(lida.tamanho, caixa)))
        throw ErroImagem("a imagem " + entre_aspas(lida.nome) + " não tem tamanho válido");
    if (lida.jpeg_direto) {
        HPDF_Image imagem = HPDF_LoadJpegImageFromMem(
            doc.get(), reinterpret_cast<const HPDF_BYTE*>(lida.bytes->data()),
            static_cast<HPDF_UINT>(lida.bytes->size()));
        if (imagem && !doc.falhou())
            return imagem;
        // libharu's own header parser is stricter than libjpeg's: the
        // picture goes in decoded.
        doc.esquecer_erro();
        decodificar_em_amostras(lida, COMPRESSAO_PROPRIA);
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
// document holds), in its place in `caixa`. carregar_imagem has checked the
// place; this is the last guard of the page.
void desenhar_na_caixa(HPDF_Page pagina, HPDF_Image imagem, QSize tamanho, const Caixa& caixa) {
    const QRectF lugar = lugar_na_caixa(tamanho, caixa);
    if (!lugar_valido(lugar))
        throw ErroComposicao("a imagem não cabe na página");
    HPDF_Page_DrawImage(pagina, imagem, static_cast<HPDF_REAL>(lugar.x()),
                        static_cast<HPDF_REAL>(lugar.y()), static_cast<HPDF_REAL>(lugar.width()),
                        static_cast<HPDF_REAL>(lugar.height()));
}

// ---------------------------------------------------------------------------
// Text

// Shows Windows-1252 bytes at the current text position, in pieces the PDF
// writer takes; each piece continues where the previous one ended.
void mostrar(HPDF_Page pagina, const std::string& win1252) {
    if (win1252.size() <= PEDACO_TEXTO) {
        HPDF_Page_ShowText(pagina, win1252.c_str());
        return;
    }
    for (std::size_t i = 0; i < win1252.size(); i += PEDACO_TEXTO) {
        const std::string pedaco = win1252.substr(i, PEDACO_TEXTO);
        HPDF_Page_ShowText(pagina, pedaco.c_str());
    }
}

// Draws the placed elements: strokes at the current line width, strings in
// their font, and the lines of a sentence as one text block with its leading.
void desenhar_elementos(HPDF_Page pagina, HPDF_Font helvetica, HPDF_Font negrito,
                        const std::vector<Elemento>& elementos) {
    for (std::size_t i = 0; i < elementos.size(); ++i) {
        if (const auto* traco = std::get_if<TracoPosto>(&elementos[i])) {
            HPDF_Page_MoveTo(pagina, static_cast<HPDF_REAL>(traco->x0),
                             static_cast<HPDF_REAL>(traco->y0));
            HPDF_Page_LineTo(pagina, static_cast<HPDF_REAL>(traco->x1),
                             static_cast<HPDF_REAL>(traco->y1));
            HPDF_Page_Stroke(pagina);
            continue;
        }
        const auto& texto = std::get<TextoPosto>(elementos[i]);
        const std::string bytes = para_win1252(texto.texto);
        HPDF_Page_BeginText(pagina);
        HPDF_Page_SetFontAndSize(pagina, texto.fonte == Fonte::Negrito ? negrito : helvetica,
                                 static_cast<HPDF_REAL>(texto.tamanho));
        if (texto.linha_de_bloco == 0)
            HPDF_Page_SetTextLeading(pagina, static_cast<HPDF_REAL>(texto.entrelinha));
        HPDF_Page_MoveTextPos(pagina, static_cast<HPDF_REAL>(texto.x),
                              static_cast<HPDF_REAL>(texto.y));
        mostrar(pagina, bytes);
        if (texto.linha_de_bloco == 0) {
            // The block's further lines, each on the next line of the block.
            while (i + 1 < elementos.size()) {
                const auto* seguinte = std::get_if<TextoPosto>(&elementos[i + 1]);
                if (!seguinte || seguinte->linha_de_bloco <= 0)
                    break;
                const std::string linha = para_win1252(seguinte->texto);
                if (linha.size() <= PEDACO_TEXTO) {
                    HPDF_Page_ShowTextNextLine(pagina, linha.c_str());
                } else {
                    HPDF_Page_MoveToNextLine(pagina);
                    mostrar(pagina, linha);
                }
                ++i;
            }
        }
        HPDF_Page_EndText(pagina);
    }
}

// The word of a paid or cancelled copy: a light grey, seen through (the
// watermark shows under it), drawn before the texts so that every value
// stays black over it.
void desenhar_carimbo(HPDF_Page pagina, HPDF_Font negrito, HPDF_ExtGState transparencia,
                      const CarimboPosto& carimbo) {
    const auto cosseno = static_cast<HPDF_REAL>(std::cos(carimbo.angulo));
    const auto seno = static_cast<HPDF_REAL>(std::sin(carimbo.angulo));
    HPDF_Page_GSave(pagina);
    HPDF_Page_SetExtGState(pagina, transparencia);
    HPDF_Page_SetGrayFill(pagina, 0.55f);
    HPDF_Page_BeginText(pagina);
    HPDF_Page_SetFontAndSize(pagina, negrito, static_cast<HPDF_REAL>(carimbo.tamanho));
    HPDF_Page_SetTextMatrix(pagina, cosseno, seno, -seno, cosseno,
                            static_cast<HPDF_REAL>(carimbo.x), static_cast<HPDF_REAL>(carimbo.y));
    HPDF_Page_ShowText(pagina, carimbo.texto.c_str());
    HPDF_Page_EndText(pagina);
    HPDF_Page_GRestore(pagina);
}

void desenhar_moldura(HPDF_Page pagina, const Retangulo& moldura) {
    HPDF_Page_SetLineWidth(pagina, 1.5f);
    HPDF_Page_Rectangle(pagina, static_cast<HPDF_REAL>(moldura.x0),
                        static_cast<HPDF_REAL>(moldura.y0),
                        static_cast<HPDF_REAL>(moldura.largura()),
                        static_cast<HPDF_REAL>(moldura.altura()));
    HPDF_Page_Stroke(pagina);
}

std::string ler_documento(DocumentoHaru& doc) {
    HPDF_SaveToStream(doc.get());
    doc.verificar("não foi possível montar o PDF");
#ifndef HPDF_SHARED
    std::string montado;
    montado.reserve(HPDF_GetStreamSize(doc.get()));
    juntar_blocos(doc.get()->stream, montado);
    if (montado.size() != HPDF_GetStreamSize(doc.get()))
        throw ErroComposicao("não foi possível montar o PDF: o documento em memória está "
                             "incompleto");
    return montado;
#else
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
#endif
}

// The boxes of the pictures of a note drawn `d` points below its own page (the
// logo goes in the part of its box that regiao_do_logo gives).
Caixa caixa_logo(double d) {
    return {1.7 * CM, ALTURA_A4 - 4.2 * CM - d, 4 * CM, 2 * CM, Posicao::CantoSuperiorEsquerdo,
            [](QSize tamanho) { return regiao_do_logo(tamanho, 0); }};
}
Caixa caixa_marca(double d) {
    return {3 * CM, 18.3 * CM - d, 15 * CM, 9 * CM, Posicao::Centro};
}

struct ImagemNoDocumento {
    ImagemLida lida;
    HPDF_Image imagem = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------

namespace {

// The widths of a standard font's 256 codes, written into its dictionary as
// libharu measures them when it sets the text. Without them a reader takes the
// widths from the font it puts in the standard one's place: MuPDF then loads
// every glyph of the font at each opening of the file, which was a tenth of the
// preview's time. The same font program gives the same widths either way.
void declarar_larguras(HPDF_Doc pdf, HPDF_Font fonte) {
    if (pdf == nullptr || fonte == nullptr)
        return;
    HPDF_Array larguras = HPDF_Array_New(pdf->mmgr);
    if (larguras == nullptr)
        return;
    for (int codigo = 0; codigo <= 255; ++codigo) {
        const auto byte = static_cast<HPDF_BYTE>(codigo);
        HPDF_Array_AddNumber(larguras,
                             static_cast<HPDF_INT32>(HPDF_Font_TextWidth(fonte, &byte, 1).width));
    }
    HPDF_Dict_AddNumber(fonte, "FirstChar", 0);
    HPDF_Dict_AddNumber(fonte, "LastChar", 255);
    HPDF_Dict_Add(fonte, "Widths", larguras);
}

} // namespace

struct DocumentoNotas::Estado {
    OpcoesPdf opcoes;
    DocumentoHaru doc;
    HPDF_Font helvetica = nullptr;
    HPDF_Font negrito = nullptr;
    HPDF_Page pagina = nullptr;
    std::optional<ImagemNoDocumento> logo;
    std::optional<ImagemNoDocumento> marca;
    HPDF_ExtGState transparencia = nullptr;
    // Made at the first paid or cancelled copy: a first issue's file holds
    // nothing of it.
    HPDF_ExtGState transparencia_carimbo = nullptr;
    bool finalizado = false;
    Compressor compressor;
};

static_assert(PAGINAS_MAXIMAS == HPDF_LIMIT_MAX_ARRAY);

DocumentoNotas::DocumentoNotas(const OpcoesPdf& opcoes) : estado_(std::make_unique<Estado>()) {
    estado_->opcoes = opcoes;
    HPDF_Doc pdf = estado_->doc.get();
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    estado_->helvetica = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    estado_->negrito = HPDF_GetFont(pdf, "Helvetica-Bold", "WinAnsiEncoding");
    declarar_larguras(pdf, estado_->helvetica);
    declarar_larguras(pdf, estado_->negrito);
    estado_->doc.verificar("não foi possível iniciar o documento PDF");
}

DocumentoNotas::~DocumentoNotas() = default;

void DocumentoNotas::carregar_imagens(const FonteImagem& logo, const FonteImagem& marca,
                                      std::ostream& saida_logo) {
    Estado& e = *estado_;
    const OpcoesLeitura leitura{e.opcoes.pixels_por_ponto, COMPRESSAO_PROPRIA,
                                 e.opcoes.leituras_recentes};

    // Decoding the pictures is most of the work of composing a page that has
    // them, so the watermark is read on a second thread, started first, while
    // the logo is read here.
    std::future<ImagemLida> marca_lida;
    if (marca.presente())
        marca_lida = comum::em_segundo_plano(
            [marca, leitura] { return ler_imagem(marca, caixa_marca(0), ALTURA_A4, leitura); });

    if (logo.presente()) {
        try {
            ImagemNoDocumento lido{ler_imagem(logo, caixa_logo(0), ALTURA_A4, leitura)};
            lido.imagem = carregar_imagem(e.doc, lido.lida, caixa_logo(0));
            e.doc.verificar("não foi possível incluir o logo");
            e.logo = std::move(lido);
        } catch (const std::exception& erro) {
            e.doc.esquecer_erro();
            saida_logo << "Erro ao carregar a imagem do logo: " << erro.what() << '\n'
                       << std::flush;
        }
    }

    // Asked once: a file that appears meanwhile is not waited for on a read
    // that never started.
    if (marca_lida.valid()) {
        ImagemNoDocumento lida;
        try {
            lida.lida = marca_lida.get();
            lida.imagem = carregar_imagem(e.doc, lida.lida, caixa_marca(0));
        } catch (const ErroImagem& erro) {
            throw ErroComposicao(std::string("não foi possível carregar a marca d'água: ") +
                                 erro.what());
        } catch (const std::bad_alloc&) {
            throw ErroComposicao("não foi possível carregar a marca d'água " +
                                 entre_aspas(marca.nome) + ": memória insuficiente");
        }
        e.transparencia = HPDF_CreateExtGState(e.doc.get());
        HPDF_ExtGState_SetAlphaFill(e.transparencia, 0.08f);
        e.doc.verificar("não foi possível preparar a marca d'água");
        e.marca = std::move(lida);
    }
}

std::shared_ptr<const std::string> DocumentoNotas::bytes_logo() const {
    return estado_->logo ? estado_->logo->lida.bytes : nullptr;
}

std::shared_ptr<const std::string> DocumentoNotas::bytes_marca() const {
    return estado_->marca ? estado_->marca->lida.bytes : nullptr;
}

void DocumentoNotas::nova_pagina() {
    Estado& e = *estado_;
    if (e.finalizado)
        throw ErroComposicao("o documento PDF já foi concluído");
    if (e.pagina)
        comprimir_conteudo(e.pagina, e.compressor);
    e.pagina = HPDF_AddPage(e.doc.get());
    HPDF_Page_SetSize(e.pagina, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    e.doc.verificar("não foi possível iniciar a página do PDF");
}

void DocumentoNotas::desenhar_nota(const Nota& nota, double d, const Via& via) {
    Estado& e = *estado_;
    // Laid out first: a note that can't fit leaves the page as it was.
    ParametrosDisposicao parametros;
    parametros.deslocamento = d;
    parametros.via = via;
    if (e.logo)
        parametros.logo = e.logo->lida.tamanho;
    const DisposicaoNota disposicao = dispor_nota(nota, parametros);
    std::optional<MatrizQr> qr;
    if (disposicao.qr)
        qr = matriz_qr(nota.pix);

    if (!e.pagina)
        nova_pagina();
    HPDF_Page pagina = e.pagina;

    if (e.logo) {
        desenhar_na_caixa(pagina, e.logo->imagem, e.logo->lida.tamanho,
                          regiao_do_logo(e.logo->lida.tamanho, d));
        e.doc.verificar("não foi possível desenhar o logo");
    }
    if (e.marca) {
        HPDF_Page_GSave(pagina);
        HPDF_Page_SetExtGState(pagina, e.transparencia);
        desenhar_na_caixa(pagina, e.marca->imagem, e.marca->lida.tamanho, caixa_marca(d));
        HPDF_Page_GRestore(pagina);
        e.doc.verificar("não foi possível desenhar a marca d'água");
    }
    if (disposicao.carimbo) {
        if (!e.transparencia_carimbo) {
            e.transparencia_carimbo = HPDF_CreateExtGState(e.doc.get());
            HPDF_ExtGState_SetAlphaFill(e.transparencia_carimbo, 0.35f);
        }
        desenhar_carimbo(pagina, e.negrito, e.transparencia_carimbo, *disposicao.carimbo);
        e.doc.verificar("não foi possível desenhar a marca da segunda via");
    }
    desenhar_moldura(pagina, disposicao.moldura);
    desenhar_elementos(pagina, e.helvetica, e.negrito, disposicao.elementos);
    if (qr)
        desenhar_qr(pagina, *qr, *disposicao.qr);
    e.doc.verificar("não foi possível desenhar a página do PDF");
}

void DocumentoNotas::desenhar_linha_de_corte() {
    Estado& e = *estado_;
    if (!e.pagina)
        nova_pagina();
    HPDF_Page pagina = e.pagina;
    const double meio = HPDF_Page_GetHeight(pagina) / 2;
    const HPDF_UINT16 tracejado[] = {6, 4};
    HPDF_Page_GSave(pagina);
    HPDF_Page_SetLineWidth(pagina, 0.5f);
    HPDF_Page_SetRGBStroke(pagina, 0.75f, 0.75f, 0.75f);
    HPDF_Page_SetDash(pagina, tracejado, 2, 0);
    HPDF_Page_MoveTo(pagina, 0, meio);
    HPDF_Page_LineTo(pagina, HPDF_Page_GetWidth(pagina), meio);
    HPDF_Page_Stroke(pagina);
    HPDF_Page_GRestore(pagina);
    e.doc.verificar("não foi possível desenhar a linha de corte");
}

void DocumentoNotas::desenhar_recibo(const Recibo& recibo) {
    desenhar_disposicao(dispor_recibo(recibo));
}

void DocumentoNotas::desenhar_disposicao(const DisposicaoNota& disposicao) {
    Estado& e = *estado_;
    if (!e.pagina)
        nova_pagina();
    if (disposicao.moldura.largura() > 0)
        desenhar_moldura(e.pagina, disposicao.moldura);
    desenhar_elementos(e.pagina, e.helvetica, e.negrito, disposicao.elementos);
    e.doc.verificar("não foi possível desenhar o recibo");
}

void DocumentoNotas::datar(const std::string& iso) {
    // "AAAA-MM-DDTHH:MM:SS" and a zone the time is already in: UTC.
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
    if (std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &ano, &mes, &dia, &hora, &minuto,
                    &segundo) != 6)
        return;
    HPDF_Date data{};
    data.year = ano;
    data.month = mes;
    data.day = dia;
    data.hour = hora;
    data.minutes = minuto;
    data.seconds = segundo;
    data.ind = 'Z';
    HPDF_SetInfoDateAttr(estado_->doc.get(), HPDF_INFO_CREATION_DATE, data);
    estado_->doc.verificar("não foi possível datar o documento");
}

std::string DocumentoNotas::finalizar() {
    Estado& e = *estado_;
    if (!e.pagina)
        nova_pagina();
    comprimir_conteudo(e.pagina, e.compressor);
    e.finalizado = true;
    return ler_documento(e.doc);
}

void DocumentoNotas::gravar(const std::string& caminho) {
    const std::string bytes = finalizar();
    plataforma::gravar_arquivo_inteiro(caminho_utf8(caminho), bytes, estado_->opcoes.durabilidade);
}

} // namespace np::documento
