#include "documento/haru.h"

#include "documento/texto.h"
#include "regras/texto.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace np::documento::haru {

namespace {

// libharu refuses strings longer than this; longer texts go in pieces.
constexpr std::size_t PEDACO_TEXTO = 32 * 1024;

void anotar_erro_haru(HPDF_STATUS codigo, HPDF_STATUS detalhe, void* dados) noexcept {
    auto* erro = static_cast<ErroHaru*>(dados);
    if (erro->codigo == HPDF_OK) {
        erro->codigo = codigo;
        erro->detalhe = detalhe;
    }
}

} // namespace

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

DocumentoHaru::DocumentoHaru() : doc_(HPDF_New(anotar_erro_haru, &erro_)) {
    if (!doc_)
        throw ErroComposicao("não foi possível iniciar o documento PDF: memória insuficiente");
}

namespace {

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

} // namespace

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

namespace {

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

// Whether a place on the page can be written into it: "nan" or "inf" in the
// content stream would end the page's drawing there for every viewer.
bool lugar_valido(const QRectF& lugar) {
    for (double v : {lugar.x(), lugar.y(), lugar.width(), lugar.height()})
        if (!std::isfinite(v))
            return false;
    return lugar.width() > 0 && lugar.height() > 0;
}

} // namespace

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

namespace {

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

} // namespace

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

void desenhar_moldura(HPDF_Page pagina, const Retangulo& moldura) {
    HPDF_Page_SetLineWidth(pagina, 1.5f);
    HPDF_Page_Rectangle(
        pagina, static_cast<HPDF_REAL>(moldura.x0), static_cast<HPDF_REAL>(moldura.y0),
        static_cast<HPDF_REAL>(moldura.largura()), static_cast<HPDF_REAL>(moldura.altura()));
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

void desenhar_qr(HPDF_Page pagina, const MatrizQr& matriz, const Retangulo& caixa) {
    const std::vector<BlocoQr> blocos = blocos_do_qr(matriz);
    if (blocos.empty())
        return;
    // In module units, from the code's top left corner and downwards: the
    // path is small integers, a few bytes a rectangle. One path filled once:
    // neighbouring rectangles meet without the hairline a renderer's smoothing
    // leaves between separate fills.
    const double modulo = caixa.largura() / (matriz.lado + 2 * ZONA_DE_SILENCIO);
    HPDF_Page_GSave(pagina);
    HPDF_Page_Concat(pagina, static_cast<HPDF_REAL>(modulo), 0, 0, static_cast<HPDF_REAL>(-modulo),
                     static_cast<HPDF_REAL>(caixa.x0 + ZONA_DE_SILENCIO * modulo),
                     static_cast<HPDF_REAL>(caixa.y1 - ZONA_DE_SILENCIO * modulo));
    HPDF_Page_SetRGBFill(pagina, 0, 0, 0);
#ifndef HPDF_SHARED
    // libharu writes each number of a rectangle through its general real
    // formatting: for the thousands of codes of a batch that was most of the
    // time of composing it. The same operators are written here at once;
    // libharu's own state is left as it was, outside any path.
    std::string caminho;
    caminho.reserve(blocos.size() * 16 + 4);
    char numero[16];
    for (const BlocoQr& b : blocos) {
        for (int valor : {b.x, b.y, b.largura, b.altura}) {
            const auto fim = std::to_chars(numero, numero + sizeof numero, valor).ptr;
            caminho.append(numero, fim);
            caminho += ' ';
        }
        caminho += "re\n";
    }
    caminho += "f\n";
    auto* atributos = static_cast<HPDF_PageAttr>(pagina->attr);
    HPDF_Stream_WriteStr(atributos->stream, caminho.c_str());
#else
    for (const BlocoQr& b : blocos)
        HPDF_Page_Rectangle(pagina, static_cast<HPDF_REAL>(b.x), static_cast<HPDF_REAL>(b.y),
                            static_cast<HPDF_REAL>(b.largura), static_cast<HPDF_REAL>(b.altura));
    HPDF_Page_Fill(pagina);
#endif
    HPDF_Page_GRestore(pagina);
}

} // namespace np::documento::haru
