#include "documento/estado_documento.h"
#include "documento/folha.h"
#include "documento/qr.h"

#include <cmath>

// The note's page: its pictures, the word across a paid or cancelled copy, its frame,
// texts and Pix code, and the cut line of a sheet of two.

namespace np::documento {

namespace {

constexpr double CM = folha::CM;

// The word of a paid or cancelled copy: outlined in a dark grey, drawn before
// the texts, so that a photocopy keeps it while every value stays black and
// readable through its hollow letters.
constexpr float CINZA_CARIMBO = 0.3f;
constexpr float TRACO_CARIMBO = 1.6f;

void desenhar_carimbo(HPDF_Page pagina, HPDF_Font negrito, const CarimboPosto& carimbo) {
    const auto cosseno = static_cast<HPDF_REAL>(std::cos(carimbo.angulo));
    const auto seno = static_cast<HPDF_REAL>(std::sin(carimbo.angulo));
    HPDF_Page_GSave(pagina);
    HPDF_Page_SetGrayStroke(pagina, CINZA_CARIMBO);
    HPDF_Page_SetLineWidth(pagina, TRACO_CARIMBO);
    HPDF_Page_BeginText(pagina);
    HPDF_Page_SetTextRenderingMode(pagina, HPDF_STROKE);
    HPDF_Page_SetFontAndSize(pagina, negrito, static_cast<HPDF_REAL>(carimbo.tamanho));
    HPDF_Page_SetTextMatrix(pagina, cosseno, seno, -seno, cosseno,
                            static_cast<HPDF_REAL>(carimbo.x), static_cast<HPDF_REAL>(carimbo.y));
    HPDF_Page_ShowText(pagina, carimbo.texto.c_str());
    HPDF_Page_SetTextRenderingMode(pagina, HPDF_FILL);
    HPDF_Page_EndText(pagina);
    HPDF_Page_GRestore(pagina);
}

} // namespace

Caixa caixa_logo(double d) {
    return {1.7 * CM,
            ALTURA_A4 - 4.2 * CM - d,
            4 * CM,
            2 * CM,
            Posicao::CantoSuperiorEsquerdo,
            [](QSize tamanho) { return regiao_do_logo(tamanho, 0); }};
}
Caixa caixa_marca(double d) {
    return {3 * CM, 18.3 * CM - d, 15 * CM, 9 * CM, Posicao::Centro};
}

void DocumentoNotas::desenhar_nota(const Nota& nota, double d, const Papel& papel) {
    Estado& e = *estado_;
    // Laid out first: a note that can't fit leaves the page as it was.
    ParametrosDisposicao parametros;
    parametros.deslocamento = d;
    parametros.papel = papel;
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
        haru::desenhar_na_caixa(pagina, e.logo->imagem, e.logo->lida.tamanho,
                                regiao_do_logo(e.logo->lida.tamanho, d));
        e.doc.verificar("não foi possível desenhar o logo");
    }
    if (e.marca) {
        HPDF_Page_GSave(pagina);
        HPDF_Page_SetExtGState(pagina, e.transparencia);
        haru::desenhar_na_caixa(pagina, e.marca->imagem, e.marca->lida.tamanho, caixa_marca(d));
        HPDF_Page_GRestore(pagina);
        e.doc.verificar("não foi possível desenhar a marca d'água");
    }
    if (disposicao.carimbo) {
        desenhar_carimbo(pagina, e.negrito, *disposicao.carimbo);
        e.doc.verificar("não foi possível desenhar a marca da cópia");
    }
    haru::desenhar_moldura(pagina, disposicao.moldura);
    haru::desenhar_elementos(pagina, e.helvetica, e.negrito, disposicao.elementos);
    if (qr)
        haru::desenhar_qr(pagina, *qr, *disposicao.qr);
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

} // namespace np::documento
