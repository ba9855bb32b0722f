// Composes a sample note and renders its page as a PNG picture, the one shown
// in docs/nota-exemplo.png. Build the target gerar_exemplo, then run
//   gerar_exemplo docs/nota-exemplo.png [logo] [marca d'água]
#include "document/nota_pdf.h"

#include <mupdf/fitz.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

// Exits with 2 on a wrong argument count, 1 when composing or drawing fails, 0 on success; a
// missing logo or watermark is passed on as an empty string.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::cerr << "uso: gerar_exemplo SAIDA.png [LOGO] [MARCA_DAGUA]\n";
        return 2;
    }
    const std::string saida = argv[1];
    const std::string logo = argc > 2 ? argv[2] : "";
    const std::string marca = argc > 3 ? argv[3] : "";
    const np::ValoresCampos valores = {
        {"Número:", "017"},
        {"Vencimento (DD/MM/AAAA):", "30/06/2026"},
        {"Valor (R$):", "1.500,00"},
        {"Valor por Extenso:", "Mil e quinhentos reais"},
        {"Credor:", "Loja Exemplo Ltda"},
        {"CPF/CNPJ Credor:", "12.345.678/0001-90"},
        {"Cidade:", "Curitiba"},
        {"Data Emissão (DD/MM/AAAA):", "15/04/2026"},
        {"Devedor:", "Cliente Exemplo"},
        {"CPF/CNPJ Devedor:", "123.456.789-09"},
    };

    // A fixed name in the temporary folder; after drawing it is removed whatever the outcome, with
    // any removal error ignored.
    const std::filesystem::path pdf =
        std::filesystem::temp_directory_path() / "nota-exemplo-gerar.pdf";
    try {
        np::documento::construir_pdf(pdf.string(), valores, logo, marca);
    } catch (const std::exception& erro) {
        std::cerr << "não foi possível compor a nota: " << erro.what() << '\n';
        return 1;
    }

    // The same scale as the live preview.
    int codigo = 0;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_document* doc = nullptr;
    fz_page* pagina = nullptr;
    fz_pixmap* pixels = nullptr;
    // fz_try is built on setjmp/longjmp; fz_var keeps these locals valid after a jump, so
    // fz_always drops whatever was created before a failure, and MuPDF's drop functions accept
    // null for steps never reached.
    fz_var(doc);
    fz_var(pagina);
    fz_var(pixels);
    fz_try(ctx) {
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, pdf.c_str());
        pagina = fz_load_page(ctx, doc, 0);
        // A scale of 1.5 on a page measured in points (1/72 inch) gives 108 pixels per inch: a
        // 595×842 point page becomes about 893×1263 pixels. Alpha 0 gives an opaque RGB picture.
        pixels = fz_new_pixmap_from_page(ctx, pagina, fz_scale(1.5f, 1.5f), fz_device_rgb(ctx), 0);
        fz_save_pixmap_as_png(ctx, pixels, saida.c_str());
    }
    fz_always(ctx) {
        fz_drop_pixmap(ctx, pixels);
        fz_drop_page(ctx, pagina);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        std::cerr << "não foi possível desenhar a página: " << fz_caught_message(ctx) << '\n';
        codigo = 1;
    }
    // Dropped only after fz_catch, which still needs the context to read the message.
    fz_drop_context(ctx);
    std::error_code ignorado;
    std::filesystem::remove(pdf, ignorado);
    return codigo;
}
