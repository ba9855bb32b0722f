#pragma once

// What a document of notes holds while it is composed: shared by the files
// that draw its pages (the note's, the receipt's) and the one that makes and
// finishes it.

#include "documento/documento_pdf.h"
#include "documento/haru.h"

#include <optional>

namespace np::documento {

// A picture read once and put into the document once, however many pages
// draw it.
struct ImagemNoDocumento {
    ImagemLida lida;
    HPDF_Image imagem = nullptr;
};

struct DocumentoNotas::Estado {
    OpcoesPdf opcoes;
    haru::DocumentoHaru doc;
    HPDF_Font helvetica = nullptr;
    HPDF_Font negrito = nullptr;
    HPDF_Page pagina = nullptr;
    std::optional<ImagemNoDocumento> logo;
    std::optional<ImagemNoDocumento> marca;
    HPDF_ExtGState transparencia = nullptr;
    // Made at the first paid or cancelled copy: a first issue's file holds
    // nothing of it.
    bool finalizado = false;
    haru::Compressor compressor;
};

// Where the note's pictures go, `d` points below a note on a page of its own
// (the logo in the part of its box that regiao_do_logo gives).
Caixa caixa_logo(double d);
Caixa caixa_marca(double d);

} // namespace np::documento
