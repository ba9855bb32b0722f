/*
 * Composes one PDF of notes around a shared Estado. The constructor turns on compression and takes
 * the two Helvetica fonts, with their widths declared. carregar_imagens reads the logo and the
 * watermark once for every page. nova_pagina compresses the finished page's drawing before adding
 * the next one, and finalizar does the same for the last page, marks the document done and returns
 * its bytes. After finalizar, nova_pagina throws; gravar is finalizar followed by one whole-file
 * write.
 */
#include "documento/documento_pdf.h"

#include "comum/tarefas.h"
#include "documento/estado_documento.h"
#include "documento/texto.h"
#include "regras/texto.h"

#include <cstdio>
#include <future>
#include <ostream>

namespace np::documento {

using namespace haru;

// The document's page limit must equal the writer's list limit, or the build fails here.
static_assert(PAGINAS_MAXIMAS == HPDF_LIMIT_MAX_ARRAY);

DocumentoNotas::DocumentoNotas(const OpcoesPdf& opcoes) : estado_(std::make_unique<Estado>()) {
    estado_->opcoes = opcoes;
    HPDF_Doc pdf = estado_->doc.get();
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    estado_->helvetica = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    estado_->negrito = HPDF_GetFont(pdf, "Helvetica-Bold", "WinAnsiEncoding");
    // A font the writer couldn't give is null and is skipped there; the verificar below then
    // reports the writer's recorded error.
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
    // Captured by value, so the thread holds its own source and options; it starts before the logo
    // is read, so both decode at once.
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
            // Clears the writer's recorded error, so the next verificar doesn't fail on the logo
            // the notes go without.
            e.doc.esquecer_erro();
            // A bad_alloc's text names no picture, so the logo's name is put in its place.
            if (e.opcoes.logo_exigido)
                throw ErroComposicao(std::string("não foi possível carregar o logotipo: ") +
                                     (dynamic_cast<const std::bad_alloc*>(&erro)
                                          ? entre_aspas(logo.nome) + ": memória insuficiente"
                                          : erro.what()));
            saida_logo << "Erro ao carregar a imagem do logo: " << erro.what() << '\n'
                       << std::flush;
        }
    }

    // Asked once: a file that appears meanwhile is not waited for on a read
    // that never started.
    if (marca_lida.valid()) {
        ImagemNoDocumento lida;
        try {
            // get rethrows whatever the reading thread threw, so its failures reach the handlers
            // below.
            lida.lida = marca_lida.get();
            lida.imagem = carregar_imagem(e.doc, lida.lida, caixa_marca(0));
        } catch (const ErroImagem& erro) {
            throw ErroComposicao(std::string("não foi possível carregar a marca d'água: ") +
                                 erro.what());
        } catch (const std::bad_alloc&) {
            throw ErroComposicao("não foi possível carregar a marca d'água " +
                                 entre_aspas(marca.nome) + ": memória insuficiente");
        }
        // The fill state of 8% opacity that the watermark is drawn with.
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
    // Each page is compressed as soon as the next one starts; the first call has no page before
    // it.
    if (e.pagina)
        comprimir_conteudo(e.pagina, e.compressor);
    e.pagina = HPDF_AddPage(e.doc.get());
    HPDF_Page_SetSize(e.pagina, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    e.doc.verificar("não foi possível iniciar a página do PDF");
}

void DocumentoNotas::datar(const std::string& iso) {
    // "AAAA-MM-DDTHH:MM:SS" and a zone the time is already in: UTC.
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
    // Anything that doesn't yield all six fields leaves the file undated. "2026-05-10T14:03:00Z"
    // gives 2026, 5, 10, 14, 3, 0, and sscanf ignores the trailing Z.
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
    // A document with nothing drawn still gets one empty page, so the file has a page.
    if (!e.pagina)
        nova_pagina();
    // Only the last page is still uncompressed here, since nova_pagina compressed every earlier
    // one.
    comprimir_conteudo(e.pagina, e.compressor);
    e.finalizado = true;
    return ler_documento(e.doc);
}

void DocumentoNotas::gravar(const std::string& caminho) {
    // The file is finished before the target is touched, so a composing failure leaves `caminho`
    // as it was.
    const std::string bytes = finalizar();
    plataforma::gravar_arquivo_inteiro(caminho_utf8(caminho), bytes, estado_->opcoes.durabilidade);
}

} // namespace np::documento
