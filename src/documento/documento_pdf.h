#pragma once

// One PDF document of notes: the pictures are read once and stored once, and
// any number of notes are drawn on any number of A4 pages. The single note,
// the preview, the installment book, the batch and the reprint are this same
// drawing with different lists of notes.

#include "documento/disposicao.h"
#include "documento/erro.h"
#include "documento/imagens.h"
#include "plataforma/arquivo.h"
#include "regras/nota.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

namespace np::documento {

struct DisposicaoNota;
struct Recibo;

// The page's height in points, as the PDF writer sizes A4.
inline constexpr double ALTURA_A4 = 841.89;
// How far down the second note of a two-to-a-page sheet is drawn: half the page.
inline constexpr double MEIA_FOLHA = ALTURA_A4 / 2;
// The most pages one document can have: the PDF writer keeps them in one list
// of at most this many (HPDF_LIMIT_MAX_ARRAY), and fails only when it is done.
inline constexpr std::size_t PAGINAS_MAXIMAS = 32'767;

// How the document is written and how much of each picture it keeps.
struct OpcoesPdf {
    // Only the preview, whose file is thrown away at the next refresh, skips
    // the flush to disk. Either way the target is replaced whole, never seen
    // half-written.
    plataforma::Durabilidade durabilidade = plataforma::Durabilidade::Duravel;
    // 0 for the saved and printed note, which keeps up to 600 pixels per inch
    // of a picture (more than any printer shows; a JPEG that can go in as it
    // is goes in whole). A page that will only be shown at a known scale
    // (pixels per PDF point) keeps no more pixels of a picture than it covers
    // there: the same page, without a renderer decoding and scaling pictures
    // many times that size.
    double pixels_por_ponto = 0;
    // Pictures decoded for earlier pages of the same kind, kept by whoever
    // composes pages again and again (the window's preview); none decodes
    // every picture afresh.
    LeiturasRecentes* leituras_recentes = nullptr;
    // A logo that is there but can't be drawn fails the document as a
    // watermark does, instead of being left out with a line: for the command
    // line, which was given the logo by name and has no page to show.
    bool logo_exigido = false;
};

class DocumentoNotas {
  public:
    explicit DocumentoNotas(const OpcoesPdf& opcoes = {});
    ~DocumentoNotas();
    DocumentoNotas(const DocumentoNotas&) = delete;
    DocumentoNotas& operator=(const DocumentoNotas&) = delete;

    // Reads the logo and the watermark every note of this document carries.
    // A logo that is there but can't be drawn is not a failure: one line goes
    // to `saida_logo` and the notes go without it. A watermark that can't be
    // drawn throws ErroComposicao (so does the logo, with logo_exigido). A
    // source that is not present is no picture.
    void carregar_imagens(const FonteImagem& logo, const FonteImagem& marca,
                          std::ostream& saida_logo);
    // The bytes of the pictures as they went in; null when there is none.
    std::shared_ptr<const std::string> bytes_logo() const;
    std::shared_ptr<const std::string> bytes_marca() const;

    // Starts a new A4 portrait page; the notes after it are drawn on it.
    void nova_pagina();
    // Draws a whole note, `deslocamento` points below its place on a page of
    // its own; a copy made again from the register is what `papel` says. Throws
    // ErroComposicao.
    void desenhar_nota(const Nota& nota, double deslocamento = 0, const Papel& papel = {});
    // A dashed light-grey line across the middle of the page, where a sheet of
    // two notes is cut.
    void desenhar_linha_de_corte();
    // The receipt of a payment on the current page, in the notes' fonts and
    // frame. Throws ErroComposicao.
    void desenhar_recibo(const Recibo& recibo);
    // A page laid out elsewhere (a back annotation): its frame, when it has
    // one, and its elements.
    void desenhar_disposicao(const DisposicaoNota& disposicao);
    // The document's creation date, from an ISO 8601 time in UTC
    // ("2026-05-10T14:03:00Z"), so that a document made again from the same
    // record is the same file; without it the file carries no date.
    void datar(const std::string& iso);

    // The finished file. The document can't take more pages afterwards.
    std::string finalizar();
    // Writes the finished file whole to `caminho` (UTF-8). Throws
    // ErroComposicao or plataforma::ErroArquivo; `caminho` is then as it was.
    void gravar(const std::string& caminho);

  private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

} // namespace np::documento
