// The settings dialog over a whole application: what opening, browsing,
// confirming and closing it do to dados_config, the saved-data file, the
// preview and the boxes shown.
#include "app/nota_promissoria_app.h"
#include "support/impressoras_falsas.h"
#include "regras/pix.h"
#include "armazenamento/dados.h"
#include "support/dialogos_falsos.h"
#include "support/pagina_janela.h"
#include "support/support.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using np::NotaPromissoriaApp;
using np::armazenamento::Dados;
using np::teste::DialogosFalsos;
using np::teste::escrever_arquivo;
using np::teste::ler_arquivo;
namespace fs = std::filesystem;

// Title and filter every image-picking request must carry, compared against
// DialogosFalsos::pedidos_abrir.
const QString TITULO_ABRIR = QStringLiteral("Selecionar Imagem");
const QString FILTRO_IMAGENS =
    QStringLiteral("Arquivos de Imagem (*.png *.jpg *.jpeg *.bmp *.gif)");
// Start of both the error box and the stderr line when writing the data file fails.
const QString PREFIXO_ERRO = QStringLiteral("Erro ao salvar as configurações: ");

// Records boxes like DialogosFalsos and lets a test look at the window at the
// moment a box comes up.
class DialogosObservados : public DialogosFalsos {
  public:
    // Runs before the box is recorded, so a test can read the dialog and the preview as they stand
    // when the information box appears.
    std::function<void()> ao_informar;
    void informacao(const QString& titulo, const QString& texto) override {
        if (ao_informar)
            ao_informar();
        DialogosFalsos::informacao(titulo, texto);
    }
};

// The parts of the open dialog, found by their names.
struct Aberto {
    // A QPointer turns null once the dialog is deleted, which lets tests check deletion after
    // excluir_adiados.
    QPointer<QDialog> dialogo;
    QLineEdit* campo_logo = nullptr;
    QLineEdit* campo_marca = nullptr;
    QPushButton* botao_logo = nullptr;
    QPushButton* botao_marca = nullptr;
    QPushButton* botao_salvar = nullptr;
};

// Delivers pending deleteLater requests now, so a closed dialog is really gone before the next
// check or the next abrir().
void excluir_adiados() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Press and release are both sent synchronously, so the key's effect has run when teclar returns.
void teclar(QWidget* alvo, int tecla) {
    QKeyEvent pressionada(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(alvo, &pressionada);
    QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier);
    QApplication::sendEvent(alvo, &solta);
}

// A solid image of the given size and colour, saved in a format by suffix.
fs::path criar_imagem(const fs::path& caminho, int largura, int altura, QColor cor) {
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(cor);
    // QImage::save picks the format from the suffix; a failed write throws, so a test never runs
    // against a missing picture.
    if (!imagem.save(QString::fromStdString(caminho.string())))
        throw std::runtime_error("could not write " + caminho.string());
    return caminho;
}

// The preview picture, with helpers that read it in page centimetres (A4,
// measured from the top left corner).
struct Preview {
    QLabel* rotulo = nullptr;
    QImage imagem;

    // Mean grey level of the rectangle [x0, x1] × [y0, y1] cm.
    double cinza_medio(double x0, double y0, double x1, double y1) const {
        // Pixels per centimetre on each axis of a 21 × 29.7 cm page; for a 1050-pixel-wide image
        // that is 50, and x from 1.9 to 3.6 cm covers columns 95 to 180.
        const double px_cm_x = imagem.width() / 21.0;
        const double px_cm_y = imagem.height() / 29.7;
        double soma = 0;
        int n = 0;
        // Both ends are included; qGray gives 0 for black and 255 for white, and -1 comes back
        // only when the rectangle covers no pixel.
        for (int y = int(y0 * px_cm_y); y <= int(y1 * px_cm_y); ++y)
            for (int x = int(x0 * px_cm_x); x <= int(x1 * px_cm_x); ++x, ++n)
                soma += qGray(imagem.pixel(x, y));
        return n ? soma / n : -1;
    }
    // Inside the place of a logo two to one: on the title's left, 1.7 to
    // 3.85 cm across and 2.2 to 3.275 cm down.
    double logo() const { return cinza_medio(1.9, 2.4, 3.6, 3.1); }
    // Inside the watermark box, right of the body text and above the issue line.
    double marca() const { return cinza_medio(12.0, 7.9, 18.0, 8.9); }
};

// No SetUp here: each test calls iniciar() itself, after writing whatever files the start must
// find.
class Configuracoes : public ::testing::Test, public np::teste::JanelaTeste {
  protected:
    // The window answers to the observed dialogs below, which go before it.
    ~Configuracoes() override { app.reset(); }

    // Builds the window with the fixture's fake printers and the observed dialogs.
    void iniciar() { JanelaTeste::iniciar(impressoras, dialogos); }

    Aberto abrir() {
        // Pending deletions run first so that a dialog closed earlier is not counted among root's
        // children.
        excluir_adiados();
        abrir_configuracoes();
        Aberto a;
        const auto dialogos_abertos =
            root.findChildren<QDialog*>(QStringLiteral("dialogo_configuracoes"));
        // Exactly one settings dialog is expected; otherwise the failure is recorded and an Aberto
        // with a null dialog comes back, which callers stop on with ASSERT_TRUE(a.dialogo).
        if (dialogos_abertos.size() != 1) {
            ADD_FAILURE() << dialogos_abertos.size() << " settings dialogs under root";
            return a;
        }
        a.dialogo = dialogos_abertos.front();
        a.campo_logo = a.dialogo->findChild<QLineEdit*>(QStringLiteral("campo_logo"));
        a.campo_marca = a.dialogo->findChild<QLineEdit*>(QStringLiteral("campo_marca"));
        a.botao_logo = a.dialogo->findChild<QPushButton*>(QStringLiteral("botao_logo"));
        a.botao_marca = a.dialogo->findChild<QPushButton*>(QStringLiteral("botao_marca"));
        a.botao_salvar = a.dialogo->findChild<QPushButton*>(QStringLiteral("botao_salvar"));
        EXPECT_TRUE(a.campo_logo && a.campo_marca && a.botao_logo && a.botao_marca &&
                    a.botao_salvar);
        return a;
    }

    Preview preview() const {
        Preview p;
        // The first QLabel under the preview panel; its pixmap is converted to RGB32 so the grey
        // readings do not depend on how it was stored, and without a label the image stays null.
        p.rotulo = painel_preview()->findChild<QLabel*>();
        if (p.rotulo)
            p.imagem = p.rotulo->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        return p;
    }

    std::string caminho_no_config(const char* chave) const {
        // Reads the key from the settings the application holds in memory, not from the file; an
        // absent key gives "", as the browse test expects.
        return np::armazenamento::texto_de(app->configuracoes(), chave);
    }

    Dados arquivo_salvo() const {
        // Reads the data file from disk, to compare with what the application holds in memory.
        return Dados::parse(ler_arquivo(pasta / np::armazenamento::CONFIG_FILE));
    }

    // Handed to the window by iniciar(); tests queue answers in it and read the boxes and file
    // requests it recorded.
    DialogosObservados dialogos;
};

// abrir() goes on as soon as abrir_configuracoes returns, so the modal dialog is shown without
// blocking; opening alone neither shows a box nor asks for a file.
TEST_F(Configuracoes, open_showsAModalDialogOverRootAndReturnsAtOnce) {
    iniciar();
    auto a = abrir();
    ASSERT_TRUE(a.dialogo);
    EXPECT_TRUE(a.dialogo->isVisible());
    EXPECT_EQ(a.dialogo->parentWidget(), &root);
    EXPECT_EQ(a.dialogo->windowTitle(), QStringLiteral("Configurações"));
    EXPECT_EQ(a.dialogo->size(), QSize(700, 440));
    EXPECT_EQ(a.dialogo->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), a.dialogo.data());
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_TRUE(dialogos.pedidos_abrir.empty());
}

// A screen reader names each entry by its own label: the three Pix entries
// apart, not by the title of the group they share.
TEST_F(Configuracoes, everyEntry_isNamedByItsLabelForAScreenReader) {
    iniciar();
    auto a = abrir();
    ASSERT_TRUE(a.dialogo);
    // Names are sorted so the check does not depend on widget order; the three Pix entries each
    // carry their own name.
    std::vector<QString> nomes;
    for (auto* entrada : a.dialogo->findChildren<QLineEdit*>()) {
        QAccessibleInterface* acessivel = QAccessible::queryAccessibleInterface(entrada);
        ASSERT_NE(acessivel, nullptr);
        nomes.push_back(acessivel->text(QAccessible::Name));
    }
    std::sort(nomes.begin(), nomes.end());
    EXPECT_EQ(nomes, (std::vector<QString>{"Arquivo de Logotipo:", "Arquivo de Marca d'água:",
                                           "Chave Pix", "Cidade do recebedor",
                                           "Nome do recebedor"}));
}

TEST_F(Configuracoes, entries_startFromDadosConfig) {
    struct Caso {
        const char* nome;
        std::string arquivo; // empty: no saved-data file
        QString logo;
        QString marca;
    };
    const Caso casos[] = {
        {"no file", "", "", ""},
        {"file without the image keys", R"({"Credor:": "Fulano"})", "", ""},
        {"file with both paths",
         R"({"logo_path": "/imagens/logo ç.png", "watermark_path": " marca.jpg "})",
         QStringLiteral("/imagens/logo ç.png"), QStringLiteral(" marca.jpg ")},
    };
    // Each case gets its own folder as working directory, where the application looks for the data
    // file, and its own window and application instead of the fixture's.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        np::teste::PastaTemporaria outra;
        np::teste::DiretorioDeTrabalho aqui(outra.caminho());
        // An empty arquivo means no data file at all.
        if (!caso.arquivo.empty())
            escrever_arquivo(outra / np::armazenamento::CONFIG_FILE, caso.arquivo);
        QMainWindow janela;
        NotaPromissoriaApp local(&janela, impressoras, dialogos, std::cout);
        np::teste::PaginaJanela(janela).abrir_configuracoes();
        auto* modal = janela.findChild<QDialog*>(QStringLiteral("dialogo_configuracoes"));
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->findChild<QLineEdit*>(QStringLiteral("campo_logo"))->text(), caso.logo);
        EXPECT_EQ(modal->findChild<QLineEdit*>(QStringLiteral("campo_marca"))->text(), caso.marca);
    }
}

TEST_F(Configuracoes, browse_pickReplacesTheWholeTextAndCancelKeepsIt) {
    iniciar();
    auto a = abrir();
    ASSERT_TRUE(a.dialogo);
    // The same steps run for the logo row and the watermark row, each with its button, its entry
    // and the path the fake picker returns.
    for (auto [botao, entrada, escolhido] :
         {std::tuple{a.botao_logo, a.campo_logo, QStringLiteral("/imagens/logo.png")},
          std::tuple{a.botao_marca, a.campo_marca, QStringLiteral("/imagens/marca d'água.jpg")}}) {
        SCOPED_TRACE(entrada->objectName().toStdString());
        dialogos.pedidos_abrir.clear();
        // Text typed beforehand shows that a pick replaces the entry instead of adding to it.
        entrada->setText(QStringLiteral("texto digitado antes"));

        dialogos.respostas_abrir = {escolhido};
        botao->click();
        EXPECT_EQ(entrada->text(), escolhido);

        // The queue is empty now: the user cancels, also after a pick.
        botao->click();
        EXPECT_EQ(entrada->text(), escolhido);

        // The pick and the cancel each carry the same title and filter.
        const DialogosFalsos::PedidoArquivo pedido{TITULO_ABRIR, FILTRO_IMAGENS};
        EXPECT_EQ(dialogos.pedidos_abrir,
                  (std::vector<DialogosFalsos::PedidoArquivo>{pedido, pedido}));
    }
    // Each button fills only its own row.
    EXPECT_EQ(a.campo_logo->text(), QStringLiteral("/imagens/logo.png"));
    // Browsing stores nothing.
    EXPECT_FALSE(fs::exists(pasta / np::armazenamento::CONFIG_FILE));
    EXPECT_EQ(caminho_no_config("logo_path"), "");
    EXPECT_TRUE(dialogos.caixas.empty());
}

TEST_F(Configuracoes, confirm_storesBothTextsUnchangedWithTheForm) {
    struct Caso {
        const char* nome;
        QString logo;
        QString marca;
    };
    const Caso casos[] = {
        {"both empty", "", ""},
        {"leading and trailing blanks kept", QStringLiteral("  logo.png "),
         QStringLiteral("\tmarca.png  ")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        np::teste::PastaTemporaria outra;
        np::teste::DiretorioDeTrabalho aqui(outra.caminho());
        // Paths set before, so that confirming empty entries must clear them.
        escrever_arquivo(outra / np::armazenamento::CONFIG_FILE,
                         R"({"logo_path": "velho.png", "watermark_path": "velha.jpg", "x": 1})");
        // Each non-empty path gets a small PNG under exactly that name, blanks included, in the
        // working directory, since confirming refuses a picture file that does not exist.
        for (const QString& figura : {caso.logo, caso.marca}) {
            QImage pontinho(4, 4, QImage::Format_RGB32);
            pontinho.fill(Qt::gray);
            if (!figura.isEmpty()) {
                ASSERT_TRUE(pontinho.save(figura, "PNG"));
            }
        }
        QMainWindow janela;
        DialogosFalsos caixas;
        NotaPromissoriaApp local(&janela, impressoras, caixas, std::cout);
        const np::teste::PaginaJanela pagina(janela);
        // Blanks around the creditor show that the form's values are saved along with the
        // settings, as typed.
        pagina.entrada("Credor:")->setText(QStringLiteral(" Loja Exemplo "));
        pagina.abrir_configuracoes();
        QPointer<QDialog> modal =
            janela.findChild<QDialog*>(QStringLiteral("dialogo_configuracoes"));
        ASSERT_TRUE(modal);
        modal->findChild<QLineEdit*>(QStringLiteral("campo_logo"))->setText(caso.logo);
        modal->findChild<QLineEdit*>(QStringLiteral("campo_marca"))->setText(caso.marca);

        modal->findChild<QPushButton*>(QStringLiteral("botao_salvar"))->click();

        // The rewritten file holds exactly twelve members and no "x", so it is built from the form
        // and the two paths rather than merged into the old file.
        const auto salvo = Dados::parse(ler_arquivo(outra / np::armazenamento::CONFIG_FILE));
        EXPECT_EQ(salvo.size(), 12u);
        EXPECT_EQ(salvo.value("logo_path", "?"), caso.logo.toStdString());
        EXPECT_EQ(salvo.value("watermark_path", "?"), caso.marca.toStdString());
        EXPECT_EQ(salvo.value("Credor:", "?"), " Loja Exemplo ");
        EXPECT_FALSE(salvo.contains("x"));
        // What the application holds in memory equals what it wrote.
        EXPECT_EQ(local.configuracoes(), salvo);
        EXPECT_EQ(caixas.caixas,
                  (std::vector<DialogosFalsos::Caixa>{{DialogosFalsos::Tipo::informacao, "Sucesso",
                                                       QStringLiteral("Configurações salvas!")}}));
        ASSERT_TRUE(modal); // deleted only once the handler has returned
        // After Sucesso the dialog is hidden at once, while its deletion waits for the event loop.
        EXPECT_FALSE(modal->isVisible());
        excluir_adiados();
        EXPECT_FALSE(modal);
    }
}

// The Pix group: what is wrong is said through the dialog seam before
// anything is saved, with the cursor on the entry to fix; a good key is kept
// in "pix.json" in the form the code carries, the twelve members of the
// saved data untouched, and the preview shows the code at once; an empty key
// takes it away again.
TEST_F(Configuracoes, pix_checkedKeptInItsOwnFileAndShownOnThePreview) {
    iniciar();
    // An amount is typed so the note has a value for the Pix code.
    np::teste::PaginaJanela(root).entrada(np::CHAVE_VALOR)->setText(QStringLiteral("1.500,00"));
    // Where the code stands on the preview: right of the body, under the amount.
    const auto cinza_do_codigo = [this] { return preview().cinza_medio(16.2, 5.1, 18.6, 7.6); };
    app->atualizar_preview();
    EXPECT_GT(cinza_do_codigo(), 250);

    struct Entradas {
        QLineEdit* chave;
        QLineEdit* nome;
        QLineEdit* cidade;
    };
    const auto entradas = [](const Aberto& a) {
        return Entradas{a.dialogo->findChild<QLineEdit*>(QStringLiteral("campo_pix_chave")),
                        a.dialogo->findChild<QLineEdit*>(QStringLiteral("campo_pix_nome")),
                        a.dialogo->findChild<QLineEdit*>(QStringLiteral("campo_pix_cidade"))};
    };
    struct Ruim {
        const char* chave;
        const char* nome;
        const char* cidade;
        const char* erro; // the start of the box's text
        const char* foco;
    };
    // Each bad case gives the start of its error text and the entry that must take the focus: a
    // key shaped like a CPF, an e-mail-like key, a blank name, and a city in a non-Latin script.
    const Ruim ruins[] = {
        {"529.982.247-24", "Loja", "Curitiba", "A chave Pix parece um CPF", "campo_pix_chave"},
        {"fulano@exemplo", "Loja", "Curitiba", "A chave Pix parece um e-mail", "campo_pix_chave"},
        {"(41) 99999-8888", " ", "Curitiba", "Informe o nome do recebedor do Pix.",
         "campo_pix_nome"},
        {"(41) 99999-8888", "Loja", "東京", "A cidade do recebedor do Pix", "campo_pix_cidade"},
    };
    for (const Ruim& ruim : ruins) {
        SCOPED_TRACE(ruim.erro);
        dialogos.caixas.clear();
        const Aberto a = abrir();
        const Entradas e = entradas(a);
        ASSERT_TRUE(e.chave && e.nome && e.cidade);
        e.chave->setText(QString::fromUtf8(ruim.chave));
        e.nome->setText(QString::fromUtf8(ruim.nome));
        e.cidade->setText(QString::fromUtf8(ruim.cidade));
        a.botao_salvar->click();
        // One error box, the dialog still open with the cursor on the named entry, and neither
        // pix.json nor the data file written.
        ASSERT_EQ(dialogos.caixas.size(), 1u);
        EXPECT_EQ(dialogos.caixas[0].tipo, DialogosFalsos::Tipo::erro);
        EXPECT_EQ(dialogos.caixas[0].titulo, QStringLiteral("Erro"));
        EXPECT_TRUE(dialogos.caixas[0].texto.startsWith(QString::fromUtf8(ruim.erro)))
            << dialogos.caixas[0].texto.toStdString();
        EXPECT_TRUE(a.dialogo->isVisible());
        ASSERT_NE(a.dialogo->focusWidget(), nullptr);
        EXPECT_EQ(a.dialogo->focusWidget()->objectName(), QString::fromUtf8(ruim.foco));
        EXPECT_FALSE(fs::exists(pasta / "pix.json"));
        EXPECT_FALSE(fs::exists(pasta / np::armazenamento::CONFIG_FILE));
        // Closed before the next round; the next abrir() deletes it.
        a.dialogo->close();
    }

    dialogos.caixas.clear();
    Aberto a = abrir();
    Entradas e = entradas(a);
    // A phone number typed with punctuation is kept as "+5541999998888", +55 followed by the typed
    // digits only.
    e.chave->setText(QStringLiteral("(41) 99999-8888"));
    e.nome->setText(QStringLiteral("Loja Ação"));
    e.cidade->setText(QStringLiteral("Curitiba"));
    a.botao_salvar->click();
    EXPECT_EQ(dialogos.caixas,
              (std::vector<DialogosFalsos::Caixa>{{DialogosFalsos::Tipo::informacao, "Sucesso",
                                                   QStringLiteral("Configurações salvas!")}}));
    const auto pix = Dados::parse(ler_arquivo(pasta / "pix.json"));
    // pix.json holds the key in that form with the name and city as typed, while the data file
    // keeps its twelve members.
    EXPECT_EQ(pix, Dados::parse(
                       R"({"chave": "+5541999998888", "nome": "Loja Ação", "cidade": "Curitiba"})"));
    EXPECT_EQ(arquivo_salvo().size(), 12u);
    // The note's pix text is the payload built from the kept key, name and city for this note.
    EXPECT_EQ(app->nota().pix,
              np::pix::payload_da_nota({"+5541999998888", "Loja Ação", "Curitiba"}, app->nota()));
    EXPECT_LT(cinza_do_codigo(), 200) << "the code is on the preview";

    // Opened again, the group shows what was kept; emptied, no code.
    dialogos.caixas.clear();
    a = abrir();
    e = entradas(a);
    // Reopening shows the stored key in its kept form, not as it was typed.
    EXPECT_EQ(e.chave->text(), QStringLiteral("+5541999998888"));
    EXPECT_EQ(e.nome->text(), QStringLiteral("Loja Ação"));
    // Confirming an empty key stores chave as "", leaves no Pix recipient, empties the note's
    // code, and the code area of the preview is blank again.
    e.chave->clear();
    a.botao_salvar->click();
    EXPECT_EQ(Dados::parse(ler_arquivo(pasta / "pix.json")).value("chave", "?"), "");
    EXPECT_FALSE(app->recebedor_pix());
    EXPECT_EQ(app->nota().pix, "");
    EXPECT_GT(cinza_do_codigo(), 250);
}

TEST_F(Configuracoes, confirmWithImages_previewShowsThemBeforeTheDialogGoesAndTheBoxComesAfter) {
    iniciar();
    const Preview antes = preview();
    ASSERT_FALSE(antes.imagem.isNull()) << "the first preview is missing";
    // Before any picture is chosen, the logo and watermark areas are white.
    EXPECT_GT(antes.logo(), 240);
    EXPECT_GT(antes.marca(), 250);

    const auto logo = criar_imagem(pasta / "logo.png", 200, 100, Qt::black);
    const auto marca = criar_imagem(pasta / "marca.jpg", 150, 90, Qt::black);
    auto a = abrir();
    ASSERT_TRUE(a.dialogo);
    // The picker's answers are taken in order: the first by the logo button, the second by the
    // watermark button.
    dialogos.respostas_abrir = {QString::fromStdString(logo.string()),
                                QString::fromStdString(marca.string())};
    a.botao_logo->click();
    a.botao_marca->click();

    bool dialogo_visivel_na_caixa = true;
    Preview na_caixa;
    // Runs when the Sucesso box comes, recording whether the dialog is still visible and the
    // preview at that moment.
    dialogos.ao_informar = [&] {
        dialogo_visivel_na_caixa = a.dialogo && a.dialogo->isVisible();
        na_caixa = preview();
    };
    a.botao_salvar->click();

    // The dialog is already hidden and the preview already redrawn when the box appears.
    EXPECT_FALSE(dialogo_visivel_na_caixa);
    EXPECT_LT(na_caixa.logo(), 60) << "the black logo fills its box";
    // Black at 8 % over white.
    EXPECT_GT(na_caixa.marca(), 215);
    EXPECT_LT(na_caixa.marca(), 248);
    EXPECT_EQ(dialogos.caixas,
              (std::vector<DialogosFalsos::Caixa>{{DialogosFalsos::Tipo::informacao, "Sucesso",
                                                   QStringLiteral("Configurações salvas!")}}));
    // Both paths are in memory, and the logo's in the data file, exactly as the picker returned
    // them.
    EXPECT_EQ(caminho_no_config("logo_path"), logo.string());
    EXPECT_EQ(caminho_no_config("watermark_path"), marca.string());
    EXPECT_EQ(arquivo_salvo().value("logo_path", ""), logo.string());
    excluir_adiados();
    EXPECT_FALSE(a.dialogo);
    // Once the dialog is deleted no modal widget is left.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The next opening shows the confirmed paths.
    auto de_novo = abrir();
    ASSERT_TRUE(de_novo.dialogo);
    EXPECT_EQ(de_novo.campo_logo->text().toStdString(), logo.string());
    EXPECT_EQ(de_novo.campo_marca->text().toStdString(), marca.string());
}

TEST_F(Configuracoes, startUpWithStoredImages_firstPreviewDrawsThem) {
    const auto logo = criar_imagem(pasta / "logo.png", 200, 100, Qt::black);
    const auto marca = criar_imagem(pasta / "marca.jpg", 150, 90, Qt::black);
    // The logo path is relative and the watermark path absolute; both are written before iniciar()
    // so the first preview must find them.
    escrever_arquivo(pasta / np::armazenamento::CONFIG_FILE,
                     R"({"logo_path": "logo.png", "watermark_path": ")" + marca.string() + R"("})");
    iniciar();

    const Preview inicial = preview();
    ASSERT_FALSE(inicial.imagem.isNull()) << "the first preview is missing";
    EXPECT_LT(inicial.logo(), 60) << "a relative logo path is taken from the working directory";
    EXPECT_GT(inicial.marca(), 215);
    EXPECT_LT(inicial.marca(), 248);
}

// A stored path that names a FIFO or a device is read at every start: the
// window must come up all the same, saying why the picture is missing.
TEST_F(Configuracoes, startUpWithAStoredPathToAFifoOrADevice_windowComesUpAndSaysWhy) {
    // A FIFO under the logo's name: opening it for reading waits until a writer comes.
    ASSERT_EQ(::mkfifo((pasta / "logo.png").c_str(), 0600), 0);
    struct Caso {
        const char* config;
        bool logo; // the logo is left out with a line on stdout; the watermark fails the preview
    };
    // The FIFO as logo, the FIFO as watermark, and a character device as watermark.
    for (const Caso& caso : {Caso{R"({"logo_path": "logo.png"})", true},
                             Caso{R"({"watermark_path": "logo.png"})", false},
                             Caso{R"({"watermark_path": "/dev/zero"})", false}}) {
        SCOPED_TRACE(caso.config);
        escrever_arquivo(pasta / np::armazenamento::CONFIG_FILE, caso.config);
        // A start that waits on the FIFO fails the test instead of hanging it:
        // a writer that comes late releases it.
        std::atomic<bool> iniciado = false;
        std::atomic<bool> travou = false;
        // Waits up to 600 × 50 ms, 30 s, for the start; if it has not finished, it sets travou and
        // opens the FIFO for writing without blocking, which lets a reader waiting in open go on.
        std::thread vigia([&] {
            for (int i = 0; i < 600 && !iniciado; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (iniciado)
                return;
            travou = true;
            const int fd = ::open((pasta / "logo.png").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The previous application is dropped so each case starts from scratch with its own data
        // file.
        app.reset();
        iniciar();
        // Set once the start has returned; the watchdog stops at its next check and is joined
        // before any expectation.
        iniciado = true;
        const std::string saida = testing::internal::GetCapturedStdout();
        const std::string erro = testing::internal::GetCapturedStderr();
        vigia.join();
        EXPECT_FALSE(travou) << "the start waited on the FIFO";

        // An unreadable logo is reported on stdout and the page drawn without it; an unreadable
        // watermark fails the preview and is reported on stderr; the other stream must stay empty
        // and the report must be one line.
        const std::string& linha = caso.logo ? saida : erro;
        EXPECT_EQ((caso.logo ? erro : saida), "");
        EXPECT_EQ(std::count(linha.begin(), linha.end(), '\n'), 1) << linha;
        EXPECT_EQ(linha.rfind(caso.logo ? "Erro ao carregar a imagem do logo: "
                                        : "Erro ao gerar a pré-visualização: não foi possível "
                                          "carregar a marca d'água: ",
                              0),
                  0u)
            << linha;
        EXPECT_NE(linha.find("não é um arquivo comum"), std::string::npos) << linha;
        const Preview inicial = preview();
        // Only the logo case yields a page, with the logo area left white.
        if (caso.logo) {
            ASSERT_FALSE(inicial.imagem.isNull()) << "the page without the logo";
            EXPECT_GT(inicial.logo(), 240);
        }
    }
}

TEST_F(Configuracoes, closeButton_storesNothingAndTheNextOpeningShowsTheOldPaths) {
    escrever_arquivo(pasta / np::armazenamento::CONFIG_FILE,
                     R"({"logo_path": "velho.png", "watermark_path": ""})");
    // The file's bytes are kept to show later that closing did not rewrite it.
    const std::string arquivo_antes = ler_arquivo(pasta / np::armazenamento::CONFIG_FILE);
    iniciar();
    const Dados config_antes = app->configuracoes();
    const QImage preview_antes = preview().imagem;

    auto a = abrir();
    ASSERT_TRUE(a.dialogo);
    dialogos.respostas_abrir = {QStringLiteral("/novo/logo.png")};
    // One path picked through the button and one typed, so both ways of editing are discarded on
    // close.
    a.botao_logo->click();
    a.campo_marca->setText(QStringLiteral("digitada.jpg"));
    // close() is accepted at once and no box is shown, as checked below.
    EXPECT_TRUE(a.dialogo->close());
    excluir_adiados();
    EXPECT_FALSE(a.dialogo);

    EXPECT_EQ(app->configuracoes(), config_antes);
    EXPECT_EQ(ler_arquivo(pasta / np::armazenamento::CONFIG_FILE), arquivo_antes);
    // The preview image is the same as before opening.
    EXPECT_EQ(preview().imagem, preview_antes);
    EXPECT_TRUE(dialogos.caixas.empty());

    auto de_novo = abrir();
    ASSERT_TRUE(de_novo.dialogo);
    // The next opening starts again from the stored settings, not from the closed dialog's
    // entries.
    EXPECT_EQ(de_novo.campo_logo->text(), QStringLiteral("velho.png"));
    EXPECT_EQ(de_novo.campo_marca->text(), QString());
}

TEST_F(Configuracoes, pictureFileThatNoLongerExists_isNamedAndNothingIsSaved) {
    iniciar();
    // An empty existing file; the third case names it with a trailing blank, which is a different
    // path.
    escrever_arquivo(pasta / "existe.png", "");
    struct Caso {
        QString logo;
        QString marca;
        const char* texto;
        const char* culpado;
    };
    // Cases: a file that does not exist, a path to a directory (created below), and an existing
    // name plus a trailing blank; in the third case only the logo is named, being checked first,
    // though x.png is missing too.
    const Caso casos[] = {
        {QStringLiteral("sumiu.png"), QString(), "O arquivo do logotipo não existe: sumiu.png",
         "campo_logo"},
        {QString(), QStringLiteral("pasta/"), "O arquivo da marca d'água não existe: pasta/",
         "campo_marca"},
        {QStringLiteral("existe.png "), QStringLiteral("x.png"),
         "O arquivo do logotipo não existe: existe.png ", "campo_logo"},
    };
    std::filesystem::create_directory(pasta / "pasta");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        dialogos.caixas.clear();
        auto a = abrir();
        ASSERT_TRUE(a.dialogo);
        a.dialogo->show();
        a.campo_logo->setText(caso.logo);
        a.campo_marca->setText(caso.marca);
        // stderr is captured only to keep the run's output quiet; its text is not checked.
        testing::internal::CaptureStderr();
        a.botao_salvar->click();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(dialogos.caixas,
                  (std::vector<DialogosFalsos::Caixa>{
                      {DialogosFalsos::Tipo::erro, "Erro", QString::fromUtf8(caso.texto)}}));
        ASSERT_TRUE(a.dialogo);
        EXPECT_TRUE(a.dialogo->isVisible()) << "what was typed stays to be fixed";
        // The cursor goes to the entry whose path was refused, and nothing is written.
        EXPECT_EQ(a.dialogo->focusWidget(),
                  a.dialogo->findChild<QLineEdit*>(QLatin1String(caso.culpado)));
        EXPECT_FALSE(fs::exists(pasta / np::armazenamento::CONFIG_FILE));
        a.dialogo->close();
        excluir_adiados();
    }
}

TEST_F(Configuracoes, enterDoesNothing_escapeClosesAskingFirstWhenSomethingTypedWouldBeLost) {
    iniciar();
    auto a = abrir();
    ASSERT_TRUE(a.dialogo);
    a.campo_logo->setText(QStringLiteral("digitado.png"));
    // Return and Enter on each entry, on the button and on the dialog itself neither close nor
    // confirm: no box appears.
    for (QWidget* alvo :
         std::initializer_list<QWidget*>{a.campo_logo, a.campo_marca, a.botao_salvar, a.dialogo}) {
        for (int tecla : {Qt::Key_Return, Qt::Key_Enter})
            teclar(alvo, tecla);
    }
    excluir_adiados();
    ASSERT_TRUE(a.dialogo);
    EXPECT_TRUE(a.dialogo->isVisible());
    EXPECT_TRUE(dialogos.caixas.empty());

    // "Não" (the default) keeps the dialog and what was typed; "Sim" closes it
    // and saves nothing.
    const DialogosFalsos::Caixa pergunta{DialogosFalsos::Tipo::pergunta, QStringLiteral("Aviso"),
                         QStringLiteral("Fechar sem salvar? O que foi digitado nesta janela será "
                                        "perdido.")};
    // No answer queued, so the question is refused and the dialog stays with its text.
    teclar(a.campo_logo, Qt::Key_Escape);
    excluir_adiados();
    ASSERT_TRUE(a.dialogo);
    EXPECT_TRUE(a.dialogo->isVisible());
    EXPECT_EQ(a.campo_logo->text(), QStringLiteral("digitado.png"));
    // Sim queued: the second Escape closes the dialog and nothing typed is stored.
    dialogos.respostas_perguntas.push_back(true);
    teclar(a.campo_logo, Qt::Key_Escape);
    excluir_adiados();
    EXPECT_FALSE(a.dialogo);
    EXPECT_EQ(dialogos.caixas, (std::vector<DialogosFalsos::Caixa>{pergunta, pergunta}));
    EXPECT_FALSE(fs::exists(pasta / np::armazenamento::CONFIG_FILE));
    EXPECT_FALSE(app->configuracoes().contains("logo_path"));

    // Nothing typed: Escape closes without a question.
    dialogos.caixas.clear();
    // A fresh dialog with nothing typed closes on Escape without a question.
    auto b = abrir();
    ASSERT_TRUE(b.dialogo);
    teclar(b.dialogo, Qt::Key_Escape);
    excluir_adiados();
    EXPECT_FALSE(b.dialogo);
    EXPECT_TRUE(dialogos.caixas.empty());
}

TEST_F(Configuracoes, watermarkThatIsNoImage_savesThePathsKeepsTheDialogAndSaysWhatFailed) {
    iniciar();
    const Preview antes = preview();
    ASSERT_FALSE(antes.imagem.isNull());
    // A text file under an image suffix, so the path exists but cannot be loaded as a picture.
    escrever_arquivo(pasta / "marca.jpg", "isto não é uma imagem\n");

    auto a = abrir();
    ASSERT_TRUE(a.dialogo);
    a.campo_logo->setText(QString());
    a.campo_marca->setText(QStringLiteral("marca.jpg"));
    testing::internal::CaptureStderr();
    a.botao_salvar->click();
    const std::string erro_padrao = testing::internal::GetCapturedStderr();
    excluir_adiados();

    // Both paths are stored in the file and in memory even though the preview could not be made.
    const auto salvo = arquivo_salvo();
    EXPECT_EQ(salvo.value("logo_path", "?"), "");
    EXPECT_EQ(salvo.value("watermark_path", ""), "marca.jpg");
    EXPECT_EQ(caminho_no_config("watermark_path"), "marca.jpg");

    // The dialog stays open and modal with its entries as typed.
    ASSERT_TRUE(a.dialogo);
    EXPECT_TRUE(a.dialogo->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), a.dialogo.data());
    EXPECT_EQ(a.campo_logo->text(), QString());
    EXPECT_EQ(a.campo_marca->text(), QStringLiteral("marca.jpg"));

    // The settings were saved: the box must not say they were not.
    const QString salvas = QStringLiteral(
        "As configurações foram salvas, mas a pré-visualização não pôde ser atualizada: ");
    // A warning rather than an error, since the settings were saved; its text starts with the
    // fixed sentence and goes on with a description.
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, DialogosFalsos::Tipo::aviso);
    EXPECT_EQ(dialogos.caixas[0].titulo, QStringLiteral("Aviso"));
    EXPECT_TRUE(dialogos.caixas[0].texto.startsWith(salvas))
        << dialogos.caixas[0].texto.toStdString();
    EXPECT_GT(dialogos.caixas[0].texto.size(), salvas.size()) << "a description follows";

    const Preview depois = preview();
    // The preview keeps the same label and the same picture as before confirming.
    EXPECT_EQ(depois.rotulo, antes.rotulo);
    EXPECT_EQ(depois.imagem, antes.imagem);

    // Exactly one non-empty line reaches stderr.
    std::istringstream linhas(erro_padrao);
    int n = 0;
    for (std::string linha; std::getline(linhas, linha);)
        n += linha.empty() ? 0 : 1;
    EXPECT_EQ(n, 1) << erro_padrao;
}

TEST_F(Configuracoes,
       dataFileNotWritable_keepsTheDialogShowsTheErrorAndThePathsServeTheNextRefresh) {
    // A non-empty directory where the file should be: the rename that
    // replaces it fails, whoever runs the test.
    fs::create_directory(pasta / np::armazenamento::CONFIG_FILE);
    // A file inside the directory keeps it from being empty.
    escrever_arquivo(pasta / np::armazenamento::CONFIG_FILE / "ocupado", "x");
    iniciar();
    // Told at start, as any data file that can't be read.
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, DialogosFalsos::Tipo::aviso);
    EXPECT_TRUE(dialogos.caixas[0].texto.startsWith(
        QStringLiteral("Não foi possível ler \"dados_salvos.json\": é uma pasta, não um arquivo: ")));
    dialogos.caixas.clear();
    const Preview antes = preview();
    ASSERT_FALSE(antes.imagem.isNull());
    const auto logo = criar_imagem(pasta / "logo.png", 200, 100, Qt::black);

    auto a = abrir();
    ASSERT_TRUE(a.dialogo);
    a.campo_logo->setText(QString::fromStdString(logo.string()));
    testing::internal::CaptureStderr();
    a.botao_salvar->click();
    const std::string erro_padrao = testing::internal::GetCapturedStderr();
    excluir_adiados();

    // The dialog stays with the typed path, one error box starts with PREFIXO_ERRO, the same text
    // reaches stderr, and the directory is still in place.
    ASSERT_TRUE(a.dialogo);
    EXPECT_TRUE(a.dialogo->isVisible());
    EXPECT_EQ(a.campo_logo->text().toStdString(), logo.string());
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, DialogosFalsos::Tipo::erro);
    EXPECT_EQ(dialogos.caixas[0].titulo, QStringLiteral("Erro"));
    EXPECT_TRUE(dialogos.caixas[0].texto.startsWith(PREFIXO_ERRO));
    EXPECT_NE(erro_padrao.find(PREFIXO_ERRO.toStdString()), std::string::npos) << erro_padrao;
    EXPECT_TRUE(fs::is_directory(pasta / np::armazenamento::CONFIG_FILE));

    // Not refreshed by the failed confirmation...
    EXPECT_EQ(preview().imagem, antes.imagem);
    // ...but the paths are in use from now on.
    EXPECT_EQ(caminho_no_config("logo_path"), logo.string());
    EXPECT_EQ(caminho_no_config("watermark_path"), "");
    // A later refresh draws the new logo.
    app->atualizar_preview();
    EXPECT_LT(preview().logo(), 60);
}

} // namespace
