#pragma once

// Reading the note's pictures (logo and watermark) from a file or from bytes
// kept elsewhere, up to the samples a PDF holds. Nothing here knows the PDF
// writer, so a picture can be read on a worker thread.

#include <QImage>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace np::documento {

struct ErroImagem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where a picture comes from: a file (UTF-8 path), or bytes kept elsewhere
// (the register keeps the pictures a note was issued with) under a name that
// messages show.
struct FonteImagem {
    std::string nome;
    std::shared_ptr<const std::string> bytes; // null: read the file `nome`

    static FonteImagem arquivo(std::string caminho) { return {std::move(caminho), nullptr}; }
    static FonteImagem memoria(std::string nome, std::string conteudo) {
        return {std::move(nome), std::make_shared<const std::string>(std::move(conteudo))};
    }
    // Whether there is a picture to draw at all: bytes, or a path naming
    // something (a file or a directory both count; only a path that certainly
    // leads nowhere is "no picture").
    bool presente() const;
};

enum class Posicao { CantoSuperiorEsquerdo, Centro };

// A box on the page, in points from the bottom left as PDF counts them.
struct Caixa {
    double x, y, largura, altura;
    Posicao posicao;
    // Where the box's part a picture goes in depends on the picture's shape
    // (the logo keeps clear of the title): that part for a picture of a given
    // size. None: the whole box.
    Caixa (*parte_para)(QSize tamanho) = nullptr;
};

// Where a picture of `tamanho` pixels goes in `caixa`: at the largest size that
// fits with its aspect ratio unchanged (small pictures grow, large ones
// shrink), against the box's top left corner or in its middle. A picture
// without a size has no place: an empty rectangle.
QRectF lugar_na_caixa(QSize tamanho, const Caixa& caixa);

// A picture's 8-bit samples as they go into the document: colour (or grey)
// and, for a picture with transparency, its alpha as a soft mask.
struct Amostras {
    int largura = 0;
    int altura = 0;
    bool cinza = false;
    bool comprimidas = false; // Flate, done here rather than by the PDF writer
    std::vector<std::uint8_t> cor;
    std::vector<std::uint8_t> alfa; // empty when the picture is opaque
};

// A picture read and decoded, not yet in any document.
struct ImagemLida {
    std::string nome;
    // The bytes as read, kept so that the same picture can be stored or put
    // into further documents without reading the file again.
    std::shared_ptr<const std::string> bytes;
    // A JPEG whose bytes go into the PDF as they are...
    bool jpeg_direto = false;
    // ...otherwise the decoded samples.
    Amostras amostras;
    // The picture's upright size in the file. Its place on the page follows
    // from this, also when fewer pixels of it go into the document.
    QSize tamanho;
    // The pixels the page uses of it, when it has more: its place at the one
    // scale the page is shown at, or at the printing resolution.
    QSize alvo;
};

class LeiturasRecentes;

struct OpcoesLeitura {
    // Pixels per PDF point of the only scale the page will be shown at; 0 for
    // a page that is saved or printed, whose pictures keep up to 600 pixels per
    // inch. A picture with more pixels than its place on the page touches at
    // that scale is decoded straight to those pixels.
    double pixels_por_ponto = 0;
    // Whether decoded samples are Flate-compressed here (the PDF writer is then
    // told the stream is already compressed).
    bool comprimir = true;
    // Where pictures read before may be found again; none reads every picture.
    LeiturasRecentes* recentes = nullptr;
};

// The pictures decoded last, for a page that is composed again and again with
// the same pictures: the preview reads its picture files anew at every
// refresh, and a file holding the same bytes as last time decodes to the same
// samples, so a large photo as the watermark does not cost its whole decoding
// at every key. Keyed by the bytes themselves, never by the file's name or
// date, so a changed picture is always decoded again. A few entries only (a
// logo and a watermark, at one or two scales) and bounded in bytes. Safe to
// share between threads: the watermark is read on a worker.
class LeiturasRecentes {
  public:
    std::optional<ImagemLida> achar(const std::string& bytes, const Caixa& caixa,
                                    double altura_pagina, const OpcoesLeitura& opcoes);
    void guardar(const ImagemLida& lida, const Caixa& caixa, double altura_pagina,
                 const OpcoesLeitura& opcoes);

  private:
    static constexpr std::ptrdiff_t MAXIMO = 4;
    // However large the pictures, what is kept between refreshes is bounded.
    static constexpr std::size_t LIMITE_BYTES = std::size_t{256} << 20;

    struct Entrada {
        ImagemLida lida;
        Caixa caixa;
        double altura_pagina;
        double pixels_por_ponto;
        bool comprimir;
        bool mesma(const std::string& bytes, const Caixa& c, double altura,
                   const OpcoesLeitura& o) const;
    };

    std::mutex mutex_;
    std::vector<Entrada> entradas_;
};

// Reads the picture for `caixa` on a page `altura_pagina` points high. Throws
// ErroImagem with a description, in Portuguese, of why it can't be drawn.
ImagemLida ler_imagem(const FonteImagem& fonte, const Caixa& caixa, double altura_pagina,
                      const OpcoesLeitura& opcoes);

// Decodes a JPEG the PDF writer refused to take as it is; the picture then
// goes in as samples. Throws ErroImagem.
void decodificar_em_amostras(ImagemLida& lida, bool comprimir);

} // namespace np::documento
