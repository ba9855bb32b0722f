// The print button of the window on a real print spooler: the private cupsd of
// tests/cups/com_cupsd.sh, whose cups-pdf virtual printer turns each job into
// a PDF. What comes out of the printer is read back with MuPDF, so the test
// sees the note the printer got, not only that the backend was called.
// Run alone, without that server's variables, every test fails at once.
#include "app/dialogo_carne.h"
#include "app/nota_promissoria_app.h"
#include "plataforma/impressoras.h"
#include "armazenamento/dados.h"
#include "support/dialogos_falsos.h"
#include "support/leitor_pdf.h"
#include "support/pagina_janela.h"
#include "support/support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mupdf/fitz.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using np::NotaPromissoriaApp;
using np::teste::DialogosFalsos;
using Caixa = DialogosFalsos::Caixa;
using Tipo = DialogosFalsos::Tipo;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const QString TEXTO_IMPRIMIR =
    QStringLiteral("\U0001F5A8\uFE0F Imprimir na impressora selecionada");
const QString TEXTO_CARNE = QStringLiteral("\U0001F4D1 Carnê de parcelas");
const std::string EXTENSO_1234_56 =
    "Mil duzentos e trinta e quatro reais e cinquenta e seis centavos";

std::string variavel(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor != nullptr ? std::string(valor) : std::string();
}

// Without the private server the window would list the machine's own printers
// and might print on one of them; refuse before any test runs.
class ServidorPrivado : public ::testing::Environment {
  public:
    void SetUp() override {
        for (const char* nome : {"CUPS_SERVER", "NP_CUPS_PDF_QUEUE", "NP_CUPS_PDF_OUT"}) {
            ASSERT_FALSE(variavel(nome).empty())
                << nome << " não definida: rode este teste por tests/cups/com_cupsd.sh";
        }
    }
};
const auto* const registro_servidor = ::testing::AddGlobalTestEnvironment(new ServidorPrivado);

void processar_eventos() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

bool pdf_completo(const std::string& conteudo) {
    return conteudo.rfind("%PDF-", 0) == 0 && conteudo.find("%%EOF") != std::string::npos;
}

std::set<fs::path> pdfs_em(const fs::path& pasta) {
    std::set<fs::path> achados;
    for (const auto& entrada : fs::recursive_directory_iterator(pasta)) {
        if (entrada.is_regular_file() && entrada.path().extension() == ".pdf")
            achados.insert(entrada.path());
    }
    return achados;
}

// cups-pdf writes its output while Ghostscript runs and names it as it likes:
// wait for a whole PDF that was not there before the print.
std::optional<fs::path> esperar_pdf_novo(const fs::path& pasta, const std::set<fs::path>& antes,
                                         std::chrono::seconds limite) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    while (std::chrono::steady_clock::now() < fim) {
        for (const auto& caminho : pdfs_em(pasta)) {
            if (!antes.contains(caminho) && pdf_completo(np::teste::ler_arquivo(caminho)))
                return caminho;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return std::nullopt;
}

// The text of every page, one line of the page per line.
std::string texto_do_pdf(const fs::path& arquivo) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (ctx == nullptr)
        throw std::runtime_error("MuPDF não iniciou");
    std::string texto;
    std::string erro;
    fz_document* doc = nullptr;
    fz_page* pagina = nullptr;
    fz_stext_page* estrutura = nullptr;
    fz_buffer* buffer = nullptr;
    fz_var(doc);
    fz_var(pagina);
    fz_var(estrutura);
    fz_var(buffer);
    fz_try(ctx) {
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, arquivo.c_str());
        const int paginas = fz_count_pages(ctx, doc);
        for (int i = 0; i < paginas; ++i) {
            pagina = fz_load_page(ctx, doc, i);
            estrutura = fz_new_stext_page_from_page(ctx, pagina, nullptr);
            buffer = fz_new_buffer_from_stext_page(ctx, estrutura);
            unsigned char* dados = nullptr;
            const std::size_t tamanho = fz_buffer_storage(ctx, buffer, &dados);
            texto.append(reinterpret_cast<const char*>(dados), tamanho);
            fz_drop_buffer(ctx, buffer);
            buffer = nullptr;
            fz_drop_stext_page(ctx, estrutura);
            estrutura = nullptr;
            fz_drop_page(ctx, pagina);
            pagina = nullptr;
        }
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, buffer);
        fz_drop_stext_page(ctx, estrutura);
        fz_drop_page(ctx, pagina);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        erro = fz_caught_message(ctx);
    }
    fz_drop_context(ctx);
    if (!erro.empty())
        throw std::runtime_error("MuPDF: " + erro);
    return texto;
}

// A queue that exists while the window starts and can be taken away from the
// server afterwards, as an administrator would; gone at the end in any case.
class FilaTemporaria {
  public:
    explicit FilaTemporaria(std::string nome) : nome_(std::move(nome)) {
        // Raw queues are deprecated, and some CUPS builds refuse "-m raw".
        const std::string base = "lpadmin -p " + nome_ + " -E -v file:/dev/null";
        criada_ = std::system((base + " -m raw >/dev/null 2>&1").c_str()) == 0 ||
                  std::system((base + " >/dev/null 2>&1").c_str()) == 0;
    }
    ~FilaTemporaria() { remover(); }
    FilaTemporaria(const FilaTemporaria&) = delete;
    FilaTemporaria& operator=(const FilaTemporaria&) = delete;

    bool criada() const { return criada_; }
    bool remover() {
        if (!criada_)
            return true;
        criada_ = std::system(("lpadmin -x " + nome_ + " >/dev/null 2>&1").c_str()) != 0;
        return !criada_;
    }

  private:
    std::string nome_;
    bool criada_ = false;
};

class ImpressaoReal : public ::testing::Test, public np::teste::JanelaTeste {
  protected:
    std::unique_ptr<np::plataforma::Impressoras> do_sistema =
        np::plataforma::criar_impressoras_do_sistema();
    const fs::path saida_pdf = variavel("NP_CUPS_PDF_OUT");

    void iniciar() {
        JanelaTeste::iniciar(*do_sistema);
        root.show();
        processar_eventos();
    }

    QLineEdit* campo(std::string_view chave) const {
        QLineEdit* entrada = PaginaJanela::entrada(chave);
        if (entrada == nullptr)
            throw std::logic_error("campo inexistente: " + std::string(chave));
        return entrada;
    }

    // Dates and the amount through the keyboard, so that their masks run;
    // every value the law requires, so that the print asks nothing.
    void preencher_nota(const std::string& numero) {
        campo("Número:")->setText(QString::fromStdString(numero));
        QTest::keyClicks(campo("Vencimento (DD/MM/AAAA):"), "30062026");
        QTest::keyClicks(campo("Valor (R$):"), "123456");
        campo("Credor:")->setText(QStringLiteral("Loja Exemplo Ltda"));
        campo("Cidade:")->setText(QStringLiteral("Curitiba"));
        QTest::keyClicks(campo("Data Emissão (DD/MM/AAAA):"), "15042026");
        campo("Devedor:")->setText(QStringLiteral("Cliente Exemplo"));
        campo("CPF/CNPJ Devedor:")->setText(QStringLiteral("529.982.247-25"));
    }

    // As a person does: a click opens the list, a click on the name picks it.
    void escolher_impressora(const QString& nome) {
        QComboBox* combo = seletor_impressoras();
        const int indice = combo->findText(nome, Qt::MatchExactly);
        ASSERT_GE(indice, 0) << nome.toStdString() << " não está na lista";
        QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
        processar_eventos();
        QAbstractItemView* lista = combo->view();
        ASSERT_TRUE(lista->isVisible()) << "a lista de impressoras não abriu";
        // The open list takes no pick within a double-click's time, so that
        // the opening click's own release picks nothing; a person's second
        // click comes later.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QModelIndex item = combo->model()->index(indice, combo->modelColumn());
        lista->scrollTo(item);
        const QPoint ponto = lista->visualRect(item).center();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, ponto);
        processar_eventos();
        ASSERT_EQ(combo->currentText(), nome);
    }

    void clicar(const QString& texto) {
        QPushButton* alvo = nullptr;
        for (auto* botao : barra()->findChildren<QPushButton*>()) {
            if (botao->text() == texto)
                alvo = botao;
        }
        ASSERT_NE(alvo, nullptr) << "sem o botão " << texto.toStdString();
        QTest::mouseClick(alvo, Qt::LeftButton);
        processar_eventos();
    }
    void clicar_imprimir() { clicar(TEXTO_IMPRIMIR); }

    np::armazenamento::Dados ler_dados() const {
        return np::armazenamento::Dados::parse(
            np::teste::ler_arquivo(pasta / "dados_salvos.json"));
    }
};

TEST_F(ImpressaoReal, printButton_printsTheNoteOnTheVirtualPrinter) {
    const QString fila = QString::fromStdString(variavel("NP_CUPS_PDF_QUEUE"));
    iniciar();
    preencher_nota("042");
    ASSERT_EQ(campo("Valor (R$):")->text(), QStringLiteral("1.234,56"));
    ASSERT_NO_FATAL_FAILURE(escolher_impressora(fila));
    const std::set<fs::path> antes = pdfs_em(saida_pdf);

    ASSERT_NO_FATAL_FAILURE(clicar_imprimir());

    EXPECT_THAT(dialogos.caixas,
                ElementsAre(Caixa{Tipo::informacao, QStringLiteral("Impressão"),
                                  QStringLiteral("Documento enviado para: ") + fila}));
    // The file handed to the spooler stays for it to read.
    ASSERT_TRUE(fs::exists(pasta / "print_job.pdf"));
    EXPECT_TRUE(pdf_completo(np::teste::ler_arquivo(pasta / "print_job.pdf")));
    const auto dados = ler_dados();
    EXPECT_EQ(dados.value("Número:", ""), "042");
    EXPECT_EQ(dados.value("Valor (R$):", ""), "1.234,56");
    EXPECT_EQ(dados.value("Valor por Extenso:", ""), EXTENSO_1234_56);
    EXPECT_EQ(dados.value("Vencimento (DD/MM/AAAA):", ""), "30/06/2026");

    const auto impresso = esperar_pdf_novo(saida_pdf, antes, std::chrono::seconds(60));
    ASSERT_TRUE(impresso.has_value())
        << "nenhum PDF completo em " << saida_pdf << " após 60 s; veja " << variavel("NP_CUPS_LOG");
    const std::string texto = texto_do_pdf(*impresso);
    EXPECT_THAT(texto, HasSubstr("NOTA PROMISSÓRIA Nº 042"));
    EXPECT_THAT(texto, HasSubstr("VALOR: R$ 1.234,56"));
    EXPECT_THAT(texto, HasSubstr("Cliente Exemplo"));
}

TEST_F(ImpressaoReal, printerRemovedAfterStart_showsTheErrorBoxAndKeepsBothFiles) {
    const QString nome = QStringLiteral("NP_Removida");
    FilaTemporaria fila(nome.toStdString());
    ASSERT_TRUE(fila.criada()) << "lpadmin não criou a fila " << nome.toStdString();
    iniciar();
    preencher_nota("043");
    ASSERT_NO_FATAL_FAILURE(escolher_impressora(nome));
    ASSERT_TRUE(fila.remover()) << "lpadmin não removeu a fila";

    ASSERT_NO_FATAL_FAILURE(clicar_imprimir());

    ASSERT_EQ(dialogos.caixas.size(), 1u);
    const Caixa& caixa = dialogos.caixas.front();
    EXPECT_EQ(caixa.tipo, Tipo::erro);
    EXPECT_EQ(caixa.titulo, QStringLiteral("Erro"));
    EXPECT_THAT(caixa.texto.toStdString(), StartsWith("Erro ao processar impressão: "));
    EXPECT_THAT(caixa.texto.toStdString(), HasSubstr(nome.toStdString()));
    // The data went first and the note was composed before the spooler refused.
    EXPECT_EQ(ler_dados().value("Número:", ""), "043");
    ASSERT_TRUE(fs::exists(pasta / "print_job.pdf"));
    EXPECT_TRUE(pdf_completo(np::teste::ler_arquivo(pasta / "print_job.pdf")));
}

TEST_F(ImpressaoReal, carne_printsEveryNoteOfTheSetOnTheVirtualPrinter) {
    const QString fila = QString::fromStdString(variavel("NP_CUPS_PDF_QUEUE"));
    iniciar();
    preencher_nota("042");
    ASSERT_NO_FATAL_FAILURE(escolher_impressora(fila));
    ASSERT_NO_FATAL_FAILURE(clicar(TEXTO_CARNE));
    auto* dialogo = root.findChild<np::DialogoCarne*>();
    ASSERT_NE(dialogo, nullptr) << "o diálogo do carnê não abriu";
    dialogo->campo_quantidade->setValue(3);
    processar_eventos();
    const std::set<fs::path> antes = pdfs_em(saida_pdf);

    QTest::mouseClick(dialogo->botao_imprimir, Qt::LeftButton);
    processar_eventos();

    EXPECT_THAT(dialogos.caixas, ElementsAre(Caixa{Tipo::informacao, QStringLiteral("Impressão"),
                                                   QStringLiteral("Carnê enviado para: ") + fila}));
    ASSERT_TRUE(fs::exists(pasta / "carne_job.pdf"));
    EXPECT_EQ(ler_dados().value("Número:", ""), "042");

    const auto impresso = esperar_pdf_novo(saida_pdf, antes, std::chrono::seconds(60));
    ASSERT_TRUE(impresso.has_value())
        << "nenhum PDF completo em " << saida_pdf << " após 60 s; veja " << variavel("NP_CUPS_LOG");
    // Two notes to a sheet: three notes on two pages, the second note of the
    // first sheet half a page below the first.
    np::teste::LeitorPdf leitor;
    const auto paginas = leitor.ler_paginas(*impresso);
    ASSERT_EQ(paginas.size(), 2u);
    const std::string texto = texto_do_pdf(*impresso);
    for (const char* numero : {"042-01/03", "042-02/03", "042-03/03"})
        EXPECT_THAT(texto, HasSubstr(std::string("NOTA PROMISSÓRIA Nº ") + numero));
    EXPECT_THAT(texto, HasSubstr("VALOR: R$ 411,52"));
    EXPECT_THAT(texto, HasSubstr("VENCIMENTO: 30/08/2026"));
    const np::teste::Trecho* primeira = paginas[0].achar("NOTA PROMISSÓRIA Nº 042-01/03");
    const np::teste::Trecho* segunda = paginas[0].achar("NOTA PROMISSÓRIA Nº 042-02/03");
    ASSERT_TRUE(primeira && segunda);
    EXPECT_NEAR(segunda->y - primeira->y, 420.945, 1.0);
}

} // namespace
