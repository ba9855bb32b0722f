/*
 * Reads PDFs with MuPDF for tests. ler_paginas opens the document and, for each page, collects its
 * bounds and its structured text as lines and runs. It also collects strokes, fills, images and
 * drawing order through a custom fz_device whose callbacks fill a PaginaLida. renderizar
 * rasterizes one page to packed RGB, and imagens_no_arquivo counts image objects in the file. Each
 * LeitorPdf owns one MuPDF context for its whole lifetime, while each read opens and drops its own
 * document. MuPDF errors are caught by fz_try and rethrown as std::runtime_error once cleanup has
 * run.
 */
#include "support/leitor_pdf.h"

#include <mupdf/pdf.h>

#include <cmath>
#include <stdexcept>

namespace fs = std::filesystem;

namespace np::teste {

namespace {

// super must stay the first member: MuPDF passes the callbacks an fz_device pointer, which is cast
// back to this struct, and ler_paginas allocates the device with sizeof(Gravador).
struct Gravador {
    fz_device super;
    PaginaLida* pagina;
};

void acrescentar_utf8(std::string& s, int c) {
    // A UTF-8 sequence is at most four bytes, so eight bytes leaves room to spare.
    char buf[8];
    int n = fz_runetochar(buf, c);
    s.append(buf, static_cast<std::size_t>(n));
}

void ao_tracar(fz_context* ctx, fz_device* dev, const fz_path* caminho, const fz_stroke_state* st,
               fz_matrix ctm, fz_colorspace* espaco, const float* cor, float, fz_color_params) {
    auto* g = reinterpret_cast<Gravador*>(dev);
    Traco traco;
    // The width is scaled by the transform's expansion to put it in page units. For example, a
    // linewidth of 0.5 under a 2x scale is recorded as 1.
    traco.largura = st->linewidth * fz_matrix_expansion(ctm);
    // Colour components are copied only when there is a colour space, and fz_colorspace_n gives
    // their count, for example 3 for RGB.
    if (espaco != nullptr)
        traco.cor.assign(cor, cor + fz_colorspace_n(ctx, espaco));
    traco.tracejado.assign(st->dash_list, st->dash_list + st->dash_len);
    // The walker's callbacks are captureless lambdas converted to function pointers, so the stroke
    // and the matrix reach them through this struct as the void* argument.
    struct Alvo {
        Traco* traco;
        fz_matrix ctm;
    } alvo{&traco, ctm};
    fz_path_walker andarilho{};
    andarilho.moveto = [](fz_context*, void* a, float x, float y) {
        auto* t = static_cast<Alvo*>(a);
        t->traco->pontos.push_back(fz_transform_point_xy(x, y, t->ctm));
    };
    // A move and a line both add one transformed point. Closing adds nothing, so a closed shape
    // does not repeat its first point.
    andarilho.lineto = andarilho.moveto;
    andarilho.closepath = [](fz_context*, void*) {};
    // A rectangle becomes its four corners in drawing order, each one transformed by ctm.
    andarilho.rectto = [](fz_context*, void* a, float x0, float y0, float x1, float y1) {
        auto* t = static_cast<Alvo*>(a);
        for (auto [x, y] :
             std::initializer_list<std::pair<float, float>>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
            t->traco->pontos.push_back(fz_transform_point_xy(x, y, t->ctm));
    };
    fz_walk_path(ctx, caminho, &andarilho, &alvo);
    g->pagina->tracos.push_back(std::move(traco));
    g->pagina->ordem += 'S';
}

void ao_preencher(fz_context* ctx, fz_device* dev, const fz_path* caminho, int, fz_matrix ctm,
                  fz_colorspace*, const float*, float, fz_color_params) {
    auto* g = reinterpret_cast<Gravador*>(dev);
    ++g->pagina->preenchimentos;
    // The bounding box of the filled path is taken under ctm, so the area is in page coordinates.
    g->pagina->areas_preenchidas.push_back(fz_bound_path(ctx, caminho, nullptr, ctm));
    g->pagina->ordem += 'F';
}

void ao_escrever(fz_context*, fz_device* dev, const fz_text*, fz_matrix, fz_colorspace*,
                 const float*, float, fz_color_params) {
    auto* g = reinterpret_cast<Gravador*>(dev);
    // Consecutive text calls collapse into one T. For example, three strings followed by a stroke
    // give "TS".
    if (g->pagina->ordem.empty() || g->pagina->ordem.back() != 'T')
        g->pagina->ordem += 'T';
}

void ao_desenhar_imagem(fz_context*, fz_device* dev, fz_image* imagem, fz_matrix ctm, float alfa,
                        fz_color_params) {
    auto* g = reinterpret_cast<Gravador*>(dev);
    // The unit square transformed by ctm is the rectangle where the image is placed, and w and h
    // are its size in pixels.
    g->pagina->imagens.push_back(
        {fz_transform_rect(fz_unit_rect, ctm), alfa, imagem->w, imagem->h});
    g->pagina->ordem += 'I';
}

// Groups the structured text's characters into runs that share font, size and
// baseline and follow each other without a gap: one run per drawn string.
void agrupar(fz_context* ctx, fz_stext_page* texto, PaginaLida& pagina) {
    // Blocks that hold no text, such as image blocks, are skipped.
    for (fz_stext_block* b = texto->first_block; b; b = b->next) {
        if (b->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line* l = b->u.t.first_line; l; l = l->next) {
            // Each structured-text line first gets its whole string, and only then are its
            // characters split into runs.
            pagina.linhas.emplace_back();
            for (fz_stext_char* c = l->first_char; c; c = c->next)
                acrescentar_utf8(pagina.linhas.back(), c->c);
            for (fz_stext_char* c = l->first_char; c; c = c->next) {
                const std::string fonte = fz_font_name(ctx, c->font);
                // The end of a character is the larger x of its right corners, which covers quads
                // that are not axis-aligned.
                const float fim = std::max(c->quad.ur.x, c->quad.lr.x);
                Trecho* atual = pagina.trechos.empty() ? nullptr : &pagina.trechos.back();
                // A new run starts when the font or size changes, when the baseline moves by more
                // than 0.01, or when the character begins more than 0.5 from where the run ended.
                // A character at x=100.3 after a run ending at 100.0 joins that run, one at 101
                // starts a new one. Runs are not reset between lines, so two matching lines can
                // join.
                if (!atual || atual->fonte != fonte || atual->tamanho != c->size ||
                    std::abs(atual->y - c->origin.y) > 0.01f ||
                    std::abs(atual->fim - c->origin.x) > 0.5f) {
                    pagina.trechos.push_back({"", fonte, c->size, c->origin.x, fim, c->origin.y});
                    atual = &pagina.trechos.back();
                }
                acrescentar_utf8(atual->texto, c->c);
                atual->fim = fim;
            }
        }
    }
}

} // namespace

// The null allocator and lock arguments select MuPDF's defaults, and FZ_STORE_DEFAULT sets the
// cache size.
LeitorPdf::LeitorPdf() : ctx_(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT)) {
    if (!ctx_)
        throw std::runtime_error("MuPDF não iniciou");
    // Without the registered handlers, fz_open_document could not recognise any file type.
    fz_register_document_handlers(ctx_);
}

LeitorPdf::~LeitorPdf() {
    fz_drop_context(ctx_);
}

PaginaLida LeitorPdf::ler(const fs::path& arquivo) {
    std::vector<PaginaLida> paginas = ler_paginas(arquivo);
    // ler accepts only single-page documents, and the message gives the page count it found.
    if (paginas.size() != 1)
        throw std::runtime_error("o PDF tem " + std::to_string(paginas.size()) + " páginas");
    return std::move(paginas.front());
}

std::vector<PaginaLida> LeitorPdf::ler_paginas(const fs::path& arquivo) {
    std::vector<PaginaLida> paginas_lidas;
    std::string erro;
    fz_document* doc = nullptr;
    fz_page* pag = nullptr;
    fz_stext_page* texto = nullptr;
    fz_device* dev = nullptr;
    int paginas = 0;
    // fz_var keeps these pointers' current values readable after MuPDF jumps out of fz_try, so
    // fz_always drops whatever was open at the moment of the error.
    fz_var(doc);
    fz_var(pag);
    fz_var(texto);
    fz_var(dev);
    fz_try(ctx_) {
        doc = fz_open_document(ctx_, arquivo.c_str());
        paginas = fz_count_pages(ctx_, doc);
        for (int k = 0; k < paginas; ++k) {
            paginas_lidas.emplace_back();
            // The device points at this element only during this iteration. A later emplace_back
            // may move it, but the device is dropped before then.
            PaginaLida& pagina = paginas_lidas.back();
            pag = fz_load_page(ctx_, doc, k);
            pagina.limites = fz_bound_page(ctx_, pag);
            fz_stext_options opcoes{};
            // Whitespace is kept and no spaces are inserted, so the text reads exactly as the PDF
            // drew it.
            opcoes.flags = FZ_STEXT_PRESERVE_WHITESPACE | FZ_STEXT_INHIBIT_SPACES;
            texto = fz_new_stext_page_from_page(ctx_, pag, &opcoes);
            agrupar(ctx_, texto, pagina);
            auto* g = reinterpret_cast<Gravador*>(fz_new_device_of_size(ctx_, sizeof(Gravador)));
            dev = &g->super;
            g->pagina = &pagina;
            g->super.stroke_path = ao_tracar;
            g->super.fill_path = ao_preencher;
            g->super.fill_text = ao_escrever;
            g->super.fill_image = ao_desenhar_imagem;
            // The identity matrix keeps every recorded coordinate in page units.
            fz_run_page(ctx_, pag, dev, fz_identity, nullptr);
            fz_close_device(ctx_, dev);
            fz_drop_device(ctx_, dev);
            // Each pointer is set to null after its drop, so fz_always does not drop it a second
            // time after an error in a later page.
            dev = nullptr;
            fz_drop_stext_page(ctx_, texto);
            texto = nullptr;
            fz_drop_page(ctx_, pag);
            pag = nullptr;
        }
    }
    fz_always(ctx_) {
        fz_drop_device(ctx_, dev);
        fz_drop_stext_page(ctx_, texto);
        fz_drop_page(ctx_, pag);
        fz_drop_document(ctx_, doc);
    }
    fz_catch(ctx_) {
        // The message is copied here and thrown only after the try, always and catch blocks have
        // ended, so the C++ exception never crosses MuPDF's error frames.
        erro = fz_caught_message(ctx_);
    }
    if (!erro.empty())
        throw std::runtime_error("MuPDF: " + erro);
    return paginas_lidas;
}

Raster LeitorPdf::renderizar(const fs::path& arquivo, float zoom, int pagina) {
    Raster raster;
    raster.zoom = zoom;
    std::string erro;
    fz_document* doc = nullptr;
    fz_page* pag = nullptr;
    fz_pixmap* pix = nullptr;
    fz_var(doc);
    fz_var(pag);
    fz_var(pix);
    fz_try(ctx_) {
        doc = fz_open_document(ctx_, arquivo.c_str());
        pag = fz_load_page(ctx_, doc, pagina);
        // The final 0 asks for no alpha channel, giving three bytes per pixel. A zoom of 2 turns a
        // 612x792-point page into 1224x1584 pixels.
        pix = fz_new_pixmap_from_page(ctx_, pag, fz_scale(zoom, zoom), fz_device_rgb(ctx_), 0);
        raster.largura = fz_pixmap_width(ctx_, pix);
        raster.altura = fz_pixmap_height(ctx_, pix);
        raster.rgb.resize(static_cast<std::size_t>(raster.largura) * raster.altura * 3);
        const unsigned char* amostras = fz_pixmap_samples(ctx_, pix);
        const auto linha = static_cast<std::size_t>(raster.largura) * 3;
        // The copy goes row by row because the pixmap's stride can be wider than largura*3, while
        // raster.rgb is packed without padding.
        for (int y = 0; y < raster.altura; ++y)
            std::copy_n(amostras + static_cast<std::size_t>(y) * fz_pixmap_stride(ctx_, pix), linha,
                        raster.rgb.begin() + static_cast<std::ptrdiff_t>(y * linha));
    }
    fz_always(ctx_) {
        fz_drop_pixmap(ctx_, pix);
        fz_drop_page(ctx_, pag);
        fz_drop_document(ctx_, doc);
    }
    fz_catch(ctx_) {
        erro = fz_caught_message(ctx_);
    }
    if (!erro.empty())
        throw std::runtime_error("MuPDF: " + erro);
    return raster;
}

int imagens_no_arquivo(const fs::path& arquivo) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx)
        throw std::runtime_error("MuPDF não iniciou");
    int imagens = 0;
    std::string erro;
    pdf_document* doc = nullptr;
    fz_var(doc);
    fz_try(ctx) {
        doc = pdf_open_document(ctx, arquivo.c_str());
        const int objetos = pdf_xref_len(ctx, doc);
        // Object 0 of a PDF cross-reference table is always free, so counting starts at 1.
        for (int i = 1; i < objetos; ++i) {
            pdf_obj* obj = pdf_load_object(ctx, doc, i);
            // Each object whose /Subtype is /Image is counted, including images that are never
            // drawn and soft masks stored as images.
            if (pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Image)))
                ++imagens;
            pdf_drop_obj(ctx, obj);
        }
    }
    fz_always(ctx) {
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        erro = fz_caught_message(ctx);
    }
    // This function uses a context of its own, dropped only after the document and before any
    // exception is thrown.
    fz_drop_context(ctx);
    if (!erro.empty())
        throw std::runtime_error("MuPDF: " + erro);
    return imagens;
}

} // namespace np::teste
