#include "preview/motor_interno.h"

#include "plataforma/leitura.h"
#include "regras/texto.h"

#include <mupdf/fitz.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

namespace np::preview {

namespace {

// MuPDF reports failures with setjmp/longjmp. Every MuPDF call goes through
// `chamar_protegido`, whose callable must be a plain sequence of C calls (no
// object with a destructor in its frames): the jump then never skips C++
// clean-up, and the C++ exception is thrown only once MuPDF's frame is gone.
template <typename Chamada>
void chamar_protegido(fz_context* ctx, const char* etapa, Chamada chamada) {
    // volatile: set after MuPDF's longjmp, read after it.
    volatile bool falhou = false;
    char mensagem[512] = "";
    fz_try(ctx) {
        chamada();
    }
    fz_catch(ctx) {
        falhou = true;
        std::snprintf(mensagem, sizeof mensagem, "%s", fz_caught_message(ctx));
    }
    if (falhou)
        throw ErroPreview(std::string(etapa) + ": " + mensagem);
}

// A failed preview is silent, so MuPDF must not print its own messages.
void ignorar_mensagem(void*, const char*) {}

// MuPDF asks here first for a font a PDF names without embedding it. A standard
// font gets the context's one copy of it, the same font program MuPDF would
// load itself, instead of a new copy parsed at every opening of the file (its
// rendered glyphs can't outlive a document: MuPDF empties its glyph cache
// whenever a PDF is closed). The copies are MuPDF's own, at most the fourteen
// standard fonts. Any other name is left to MuPDF.
fz_font* fonte_padrao(fz_context* ctx, const char* nome, int negrito, int italico, int) {
    int tamanho = 0;
    if (negrito || italico || fz_lookup_base14_font(ctx, nome, &tamanho) == nullptr)
        return nullptr;
    fz_font* fonte = fz_new_base14_font(ctx, nome);
    // Each document that loads the font gives it the table of widths its
    // dictionary declares, without freeing the one of the document before.
    fz_free(ctx, fonte->width_table);
    fonte->width_table = nullptr;
    fonte->width_count = 0;
    return fonte;
}

// Owns one MuPDF object; the drop functions accept null and never jump.
template <typename T, void (*Soltar)(fz_context*, T*)> class Posse {
  public:
    explicit Posse(fz_context* ctx) : ctx_(ctx) {}
    ~Posse() { Soltar(ctx_, ptr_); }
    Posse(const Posse&) = delete;
    Posse& operator=(const Posse&) = delete;
    T*& ref() { return ptr_; }
    T* get() const { return ptr_; }

  private:
    fz_context* ctx_;
    T* ptr_ = nullptr;
};

// Empties MuPDF's store when a render ends. The store keeps decoded images
// keyed by the document's objects; each refresh opens a new document, so
// nothing kept would ever be used again, and left alone the store fills up to
// its limit (hundreds of megabytes) with pictures of old refreshes, taking
// fresh memory at every refresh. Emptied, the next refresh reuses that memory.
// The standard fonts are not in the store: they stay (see fonte_padrao).
class EsvaziarArmazem {
  public:
    explicit EsvaziarArmazem(fz_context* ctx) : ctx_(ctx) {}
    ~EsvaziarArmazem() { fz_empty_store(ctx_); }
    EsvaziarArmazem(const EsvaziarArmazem&) = delete;
    EsvaziarArmazem& operator=(const EsvaziarArmazem&) = delete;

  private:
    fz_context* ctx_;
};

using Fluxo = Posse<fz_stream, fz_drop_stream>;
using Documento = Posse<fz_document, fz_drop_document>;
using Pagina = Posse<fz_page, fz_drop_page>;
using Pixmap = Posse<fz_pixmap, fz_drop_pixmap>;
using Dispositivo = Posse<fz_device, fz_drop_device>;

// Far beyond any real page at the preview's zoom (A4 is about 1.1 million);
// a file that claims a giant page fails instead of taking gigabytes.
constexpr std::int64_t PIXELS_MAXIMOS = 100'000'000;

// The file's bytes; throws ErroPreview when it can't be read.
std::string ler_pdf(const std::string& caminho) {
    // Far above any page this program writes; only a wrong file is that large.
    constexpr std::uint64_t BYTES_MAXIMOS = std::uint64_t{1} << 30;
    try {
        return plataforma::ler_arquivo_regular(caminho_utf8(caminho), BYTES_MAXIMOS);
    } catch (const plataforma::ErroLeitura& erro) {
        const bool nao_e_arquivo =
            erro.motivo == plataforma::MotivoLeitura::Pasta ||
            erro.motivo == plataforma::MotivoLeitura::NaoRegular ||
            (erro.motivo == plataforma::MotivoLeitura::NaoAbriu && erro.codigo == ENOENT);
        throw ErroPreview(nao_e_arquivo ? "abrir o PDF: não é um arquivo"
                                        : "abrir o PDF: não foi possível ler o arquivo");
    }
}

} // namespace

Motor::Mupdf::~Mupdf() {
    fz_drop_context(ctx_);
}

fz_context* Motor::Mupdf::contexto() {
    if (ctx_ != nullptr)
        return ctx_;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (ctx == nullptr)
        throw ErroPreview("MuPDF: não foi possível criar o contexto");
    fz_set_error_callback(ctx, ignorar_mensagem, nullptr);
    fz_set_warning_callback(ctx, ignorar_mensagem, nullptr);
    try {
        chamar_protegido(ctx, "registrar os formatos", [ctx] {
            fz_register_document_handlers(ctx);
            fz_install_load_system_font_funcs(ctx, fonte_padrao, nullptr, nullptr);
        });
    } catch (...) {
        fz_drop_context(ctx);
        throw;
    }
    ctx_ = ctx;
    return ctx_;
}

Motor::Motor() : mupdf_(std::make_unique<Mupdf>()), pesos_(std::make_unique<Pesos>()) {}

Motor::~Motor() = default;

Raster renderizar_primeira_pagina(const std::string& caminho_pdf, float zoom) {
    Motor motor;
    return motor.renderizar_primeira_pagina(caminho_pdf, zoom);
}

std::optional<Raster> renderizar_pagina(const std::string& caminho_pdf, int indice, float zoom) {
    Motor motor;
    return motor.renderizar_pagina(caminho_pdf, indice, zoom);
}

bool renderizar_pagina_em(const std::string& caminho_pdf, int indice, float zoom, Raster& raster) {
    Motor motor;
    return motor.renderizar_pagina_em(caminho_pdf, indice, zoom, raster);
}

Raster Motor::renderizar_primeira_pagina(const std::string& caminho_pdf, float zoom) {
    std::optional<Raster> raster = renderizar_pagina(caminho_pdf, 0, zoom);
    if (!raster)
        throw ErroPreview("o PDF não tem páginas");
    return std::move(*raster);
}

std::optional<Raster> Motor::renderizar_pagina(const std::string& caminho_pdf, int indice,
                                               float zoom) {
    Raster raster;
    if (!renderizar_pagina_em(caminho_pdf, indice, zoom, raster))
        return std::nullopt;
    return raster;
}

bool Motor::renderizar_pagina_em(const std::string& caminho_pdf, int indice, float zoom,
                                 Raster& raster) {
    if (!(zoom > 0.0f) || !std::isfinite(zoom))
        throw ErroPreview("zoom inválido");
    if (indice < 0)
        throw ErroPreview("página inválida");
    if (caminho_pdf.empty() || caminho_pdf.find('\0') != std::string::npos)
        throw ErroPreview("caminho inválido");

    fz_context* ctx = mupdf_->contexto();
    // Runs last, once the document and everything drawn from it are dropped.
    EsvaziarArmazem esvaziar(ctx);
    // Declared in the order of creation, so that the device goes first, then
    // the pixmap that borrows the raster's samples, the page and the document.
    // The file is read whole, in one go, and MuPDF parses it from memory:
    // read from the file, it fetches a picture's samples a few kilobytes at a
    // time, with a seek before many of the reads. The bytes outlive everything
    // MuPDF makes from them.
    const std::string bytes = ler_pdf(caminho_pdf);
    Fluxo fluxo(ctx);
    Documento documento(ctx);
    Pagina pagina(ctx);
    Pixmap pixmap(ctx);
    Dispositivo dispositivo(ctx);

    fz_stream** entrada = &fluxo.ref();
    fz_document** doc = &documento.ref();
    const auto* dados = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t tamanho = bytes.size();
    chamar_protegido(ctx, "abrir o PDF", [=] {
        *entrada = fz_open_memory(ctx, dados, tamanho);
        *doc = fz_open_document_with_stream(ctx, "application/pdf", *entrada);
    });

    int paginas = 0;
    fz_document* d = documento.get();
    chamar_protegido(ctx, "contar as páginas", [=, &paginas] { paginas = fz_count_pages(ctx, d); });
    if (indice >= paginas)
        return false;

    fz_page** pag = &pagina.ref();
    chamar_protegido(ctx, "carregar a página", [=] { *pag = fz_load_page(ctx, d, indice); });

    // What MuPDF's fz_new_pixmap_from_page does, but drawing straight into the
    // raster's samples (rows of exactly three bytes a pixel): a page-sized
    // buffer and a copy fewer on every refresh.
    const fz_matrix escala = fz_scale(zoom, zoom);
    fz_page* p = pagina.get();
    fz_irect caixa{};
    chamar_protegido(ctx, "medir a página", [=, &caixa] {
        caixa = fz_round_rect(fz_transform_rect(fz_bound_page(ctx, p), escala));
    });
    const std::int64_t largura = std::int64_t(caixa.x1) - caixa.x0;
    const std::int64_t altura = std::int64_t(caixa.y1) - caixa.y0;
    if (largura <= 0 || altura <= 0 || largura * altura > PIXELS_MAXIMOS)
        throw ErroPreview("tamanho de página inválido");
    // Blank paper from the start, which spares MuPDF's own clearing pass. The
    // raster's memory is used again when it is large enough.
    raster.largura = 0;
    raster.altura = 0;
    raster.amostras.assign(std::size_t(largura) * std::size_t(altura) * 3, 0xFF);
    raster.largura = int(largura);
    raster.altura = int(altura);

    fz_pixmap** pix = &pixmap.ref();
    fz_device** dev = &dispositivo.ref();
    unsigned char* amostras = raster.amostras.data();
    chamar_protegido(ctx, "desenhar a página", [=] {
        *pix =
            fz_new_pixmap_with_bbox_and_data(ctx, fz_device_rgb(ctx), caixa, nullptr, 0, amostras);
        *dev = fz_new_draw_device(ctx, escala, *pix);
        fz_run_page(ctx, p, *dev, fz_identity, nullptr);
        fz_close_device(ctx, *dev);
    });
    if (fz_pixmap_stride(ctx, pixmap.get()) != std::ptrdiff_t(largura) * 3)
        throw ErroPreview("imagem da página inesperada");
    return true;
}

} // namespace np::preview
