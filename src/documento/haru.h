#pragma once

// The PDF writer (libharu) as this library uses it: its errors turned into
// exceptions at the step that caused them, pictures and placed elements drawn
// on its pages, the finished file read back whole. Only this library's page
// drawing includes it.

#include "documento/disposicao.h"
#include "documento/erro.h"
#include "documento/imagens.h"
#include "documento/qr.h"

#include <hpdf.h>
#include <hpdf_doc.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace np::documento::haru {

// ---------------------------------------------------------------------------
// libharu reports errors through a C callback. Throwing through its C frames
// would leave it in an undefined state, so the callback only records the first
// error; the caller checks after each step and throws from C++ code.

struct ErroHaru {
    HPDF_STATUS codigo = HPDF_OK;
    HPDF_STATUS detalhe = 0;
};

std::string descrever_erro_haru(const ErroHaru& erro);

class DocumentoHaru {
  public:
    DocumentoHaru();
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

// A finished page's drawing compressed now (see the definition for why).
void comprimir_conteudo(HPDF_Page pagina, Compressor& compressor);

// Whether pictures go in already compressed by this library (zlib's fastest
// level) or are left to libharu.
#ifndef HPDF_SHARED
inline constexpr bool COMPRESSAO_PROPRIA = true;
#else
inline constexpr bool COMPRESSAO_PROPRIA = false;
#endif

// Puts a picture read by ler_imagem into the document. Throws ErroImagem; the
// document is left free of errors either way.
HPDF_Image carregar_imagem(DocumentoHaru& doc, ImagemLida& lida, const Caixa& caixa);

// Draws the image, a picture of `tamanho` pixels (whatever number of them the
// document holds), in its place in `caixa`. Throws ErroComposicao for a place
// that is not on the page.
void desenhar_na_caixa(HPDF_Page pagina, HPDF_Image imagem, QSize tamanho, const Caixa& caixa);

// Draws the placed elements: strokes at the current line width, strings in
// their font, and the lines of a sentence as one text block with its leading.
void desenhar_elementos(HPDF_Page pagina, HPDF_Font helvetica, HPDF_Font negrito,
                        const std::vector<Elemento>& elementos);

// The frame of a note or a receipt.
void desenhar_moldura(HPDF_Page pagina, const Retangulo& moldura);

// Fills the code's dark modules in black, as one path, in `caixa` (the code
// with its quiet zone, square).
void desenhar_qr(HPDF_Page pagina, const MatrizQr& matriz, const Retangulo& caixa);

// Writes a standard font's widths into its dictionary (see the definition for
// why).
void declarar_larguras(HPDF_Doc pdf, HPDF_Font fonte);

// The finished file's bytes. Throws ErroComposicao.
std::string ler_documento(DocumentoHaru& doc);

} // namespace np::documento::haru
