// The main window as a person meets it: the form, the two panes, the printer
// selector, typing into the fields and the buttons, on Qt's offscreen platform.
#include "app/controlador_emissao.h"
#include "app/nota_promissoria_app.h"
#include "app/traducoes.h"
#include "support/impressoras_falsas.h"
#include "regras/campos.h"
#include "armazenamento/dados.h"
#include "support/dialogos_falsos.h"
#include "support/pagina_janela.h"
#include "support/gravador_falho.h"
#include "support/support.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using np::NotaPromissoriaApp;
using np::teste::DialogosFalsos;
using Caixa = DialogosFalsos::Caixa;
using Tipo = DialogosFalsos::Tipo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Converts through fromStdString, which reads the bytes as UTF-8; it builds the expected texts of
// boxes from paths and std::string pieces, such as "Nota Promissória salva em " plus the
// destination.
QString qs(const std::string& texto) {
    return QString::fromStdString(texto);
}
// A string_view need not end in a null, so the data pointer and the size go in together; the keys
// in np::CHAVES_CAMPOS arrive as string_views through this overload.
QString qs(std::string_view texto) {
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

// The window's text exactly as the person sees it, code point by code point.
QString de_pontos(std::u32string_view pontos) {
    // fromUcs4 takes whole 32-bit code points, and QString stores a code point above U+FFFF as a
    // surrogate pair; the button checks therefore compare texts with toUcs4 rather than by length
    // or by char index.
    return QString::fromUcs4(pontos.data(), static_cast<qsizetype>(pontos.size()));
}

// The printer and the gear carry the variation selector U+FE0F after them and the disk does not,
// so the save text's second code point is a plain space; buttons_haveExactTextsAndCursors compares
// all three code point by code point.
const QString TEXTO_IMPRIMIR =
    de_pontos(U"\U0001F5A8\U0000FE0F Imprimir na impressora selecionada");
const QString TEXTO_SALVAR = de_pontos(U"\U0001F4BE Salvar em PDF");
const QString TEXTO_CONFIGURACOES =
    de_pontos(U"\U00002699\U0000FE0F Configura\U000000E7\U000000F5es");

// The words for 1.234,56, which typing, tabbing and pasting the amount must all produce.
const std::string EXTENSO_1234_56 =
    "Mil duzentos e trinta e quatro reais e cinquenta e seis centavos";

// Showing and resizing a window queues layout, move and paint events that may queue more of their
// own; five rounds give those chains time to settle before any geometry or grabbed pixel is read.
void processar_eventos() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The bottom edge in the parent's coordinates, so the gap between two stacked widgets is the lower
// one's y minus this value; a label at y 12 and 20 pixels high gives 32, and an entry at y 34 then
// sits 2 pixels below it.
int rodape(const QWidget* w) {
    return w->geometry().y() + w->geometry().height();
}

// Qt's own warnings would mix with the program's diagnostic lines on standard
// error; while one test counts those lines, Qt's go nowhere.
class SilenciarQt {
  public:
    // qInstallMessageHandler returns the handler it replaces, and that one is kept here; the
    // lambda drops every message whatever its type or context.
    SilenciarQt()
        : anterior_(
              qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})) {
    }
    // Putting the old handler back on destruction limits the silence to the scope the object lives
    // in; two nested objects restore in reverse order and end with the first handler.
    ~SilenciarQt() { qInstallMessageHandler(anterior_); }

  private:
    QtMessageHandler anterior_;
};

// The entry of a context menu that shows `atalho` beside its text.
QAction* acao_do_atalho(const QMenu& menu, QKeySequence::StandardKey atalho) {
    // A Qt menu entry shows its shortcut after a tab, written as NativeText renders it, for
    // instance "\tCtrl+V"; matching on that suffix rather than on the words still finds the entry
    // once the words are translated.
    const QString sufixo =
        QLatin1Char('\t') + QKeySequence(atalho).toString(QKeySequence::NativeText);
    for (QAction* acao : menu.actions()) {
        if (acao->text().endsWith(sufixo))
            return acao;
    }
    // Null when no entry shows the shortcut; both callers assert on it before triggering the
    // action.
    return nullptr;
}

// Counts newline characters only, so a last line written without '\n' would not count; the tests
// expect each diagnostic to be one newline-terminated line.
int contar_linhas(const std::string& texto) {
    return static_cast<int>(std::count(texto.begin(), texto.end(), '\n'));
}

// The test's members root, app, pasta, impressoras, dialogos, iniciar() and the widget lookups
// (entradas, barra, botao, rolagem and the rest) come from JanelaTeste; most tests set printers or
// the data file first, then call iniciar(), which builds the window.
class Janela : public ::testing::Test, public np::teste::JanelaTeste {
  protected:
    // It must run before iniciar(), since the tests here rely on start-up to read the file and
    // fill the fields from it.
    void salvar_arquivo_dados(const std::string& json) {
        np::teste::escrever_arquivo(pasta / "dados_salvos.json", json);
    }

    // Only EXPECT_NE is allowed here, because ASSERT_* needs a void function; an unknown key
    // records a failure naming that key and still returns the null pointer.
    QLineEdit* campo(std::string_view chave) const {
        QLineEdit* entrada = PaginaJanela::entrada(chave);
        EXPECT_NE(entrada, nullptr) << chave;
        return entrada;
    }

    // Every value the law requires, so that a save or a print asks nothing.
    void preencher_obrigatorios() {
        // setText fills these with no key events, so no mask, no words refresh and no preview
        // refresh runs; the amount and the date are already in the shapes the masks produce.
        const std::pair<const char*, const char*> valores[] = {
            {"Valor (R$):", "10,00"},
            {"Valor por Extenso:", "Dez reais"},
            {"Credor:", "Loja"},
            {"Cidade:", "Curitiba"},
            {"Data Emissão (DD/MM/AAAA):", "01/07/2025"},
            {"Devedor:", "Rui"},
            {"CPF/CNPJ Devedor:", "529.982.247-25"},
        };
        for (const auto& [chave, texto] : valores)
            campo(chave)->setText(QString::fromUtf8(texto));
    }

    // findChildren searches every descendant, not only direct ones; the tests take one label as
    // the picture shown, and none after a start-up whose preview failed.
    int rotulos_no_painel() const {
        return static_cast<int>(painel_preview()->findChildren<QLabel*>().size());
    }

    // The cached preview file shows that a refresh ran: a test deletes it, acts, then checks
    // whether it came back.
    bool preview_existe() const { return fs::exists(pasta / "preview_cache.pdf"); }
    void apagar_preview() const { fs::remove(pasta / "preview_cache.pdf"); }

    // The record is used like a JSON object: items() in stored order, at() by key and
    // get<std::string>() on the values.
    np::armazenamento::Dados ler_dados() const {
        return np::armazenamento::Dados::parse(
            np::teste::ler_arquivo(pasta / "dados_salvos.json"));
    }
};

// ---------------------------------------------------------------- the form

TEST_F(Janela, startUp_opensMaximizedWithTitleAndTenEmptyFieldsInOrder) {
    iniciar();
    EXPECT_EQ(root.windowTitle(), QStringLiteral("Nota Promiss\u00F3ria"));
    EXPECT_TRUE(root.windowState() & Qt::WindowMaximized);

    // Exactly ten required fields; the optional values live in their own group and list, which
    // entradas() leaves out.
    ASSERT_EQ(entradas().size(), 10u);
    std::vector<QString> rotulos;
    // Only direct children are collected, so labels inside the optional group don't count; the ten
    // row labels come from the contents and the printer's label from the bar, which makes eleven.
    for (QWidget* parte : {conteudo(), barra()})
        for (auto* rotulo : parte->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            rotulos.push_back(rotulo->text());
    ASSERT_EQ(rotulos.size(), 11u);
    EXPECT_EQ(rotulos[10], QStringLiteral("Selecione a Impressora:"));

    // entradas() keeps the order of np::CHAVES_CAMPOS, and each row's label shows its key
    // verbatim, colon included.
    for (std::size_t i = 0; i < 10; ++i) {
        const std::string_view chave = np::CHAVES_CAMPOS[i];
        EXPECT_EQ(entradas()[i].first, chave);
        EXPECT_EQ(rotulos[i], qs(chave));
        QLineEdit* entrada = entradas()[i].second;
        EXPECT_EQ(entrada, PaginaJanela::entrada(chave));
        EXPECT_TRUE(entrada->text().isEmpty()) << chave;
        EXPECT_EQ(entrada->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(entrada->font().pointSize(), 12);
        EXPECT_FALSE(entrada->font().bold());
    }
    // All 45 pairs are checked, so no two keys share one widget.
    for (std::size_t i = 0; i < 10; ++i) {
        for (std::size_t j = i + 1; j < 10; ++j)
            EXPECT_NE(entradas()[i].second, entradas()[j].second);
    }
    // logo_path is a member of the saved record, never a form field.
    EXPECT_EQ(entrada("logo_path"), nullptr);
}

TEST_F(Janela, form_rowsHaveTheirFontsColoursAndSpacesAddingUp) {
    iniciar();
    root.show();
    processar_eventos();

    // Direct children again: the optional group's own labels would push the count past ten.
    auto rotulos = conteudo()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(rotulos.size(), 10);
    // The printer's label heads the bar under the scrolling form.
    rotulos.append(barra()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly));
    ASSERT_EQ(rotulos.size(), 11);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rotulos[i]->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(rotulos[i]->font().pointSize(), 12);
        EXPECT_TRUE(rotulos[i]->font().bold());
    }
    EXPECT_EQ(rotulos[10]->font().pointSize(), 10);
    EXPECT_TRUE(rotulos[10]->font().bold());

    // At this size the content follows the viewport's width, so both side margins are measured
    // against the same width.
    const int largura = conteudo()->width();
    EXPECT_EQ(largura, rolagem()->viewport()->width());
    // The first row starts 12 pixels below the top of the scrolled content.
    EXPECT_EQ(rotulos[0]->y(), 12);
    for (int i = 0; i < 10; ++i) {
        QLineEdit* entrada = entradas()[static_cast<std::size_t>(i)].second;
        SCOPED_TRACE(entradas()[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(rotulos[i]->x(), 25);
        EXPECT_EQ(rotulos[i]->width(), rotulos[i]->sizeHint().width());
        // Each entry sits 2 pixels under its label, and both start 25 pixels from the left and end
        // 25 from the right.
        EXPECT_EQ(entrada->y() - rodape(rotulos[i]), 2);
        EXPECT_EQ(entrada->x(), 25);
        EXPECT_EQ(largura - (entrada->x() + entrada->width()), 25);
        // The label, not the entry above it, ends the 14 pixels.
        if (i < 9) {
            EXPECT_EQ(rotulos[i + 1]->y() - rodape(entrada), 14);
        }
    }
    // Under the ten rows, the closed header of the optional values, then the
    // printer's label 25 pixels below it.
    ASSERT_NE(botao_adicionais(), nullptr);
    // The optional group stays hidden until its header button is checked; its header comes 14
    // pixels after the tenth entry.
    EXPECT_FALSE(grupo_adicionais()->isVisible());
    EXPECT_EQ(botao_adicionais()->y() - rodape(entradas()[9].second), 14);
    // The bar stands right under the scrolling form, across the whole pane.
    EXPECT_EQ(barra()->y(), rolagem()->y() + rolagem()->height());
    EXPECT_EQ(barra()->width(), painel_formulario()->width());

    QComboBox* combo = seletor_impressoras();
    QPushButton* imprimir = botao(TEXTO_IMPRIMIR);
    QPushButton* salvar = botao(TEXTO_SALVAR);
    QPushButton* configuracoes = botao(TEXTO_CONFIGURACOES);
    ASSERT_TRUE(imprimir && salvar && configuracoes);
    // The gaps down the bar are 5 from the label to the selector, 5 to the print button, then 15
    // and 15 between the buttons.
    EXPECT_EQ(combo->y() - rodape(rotulos[10]), 5);
    EXPECT_EQ(imprimir->y() - rodape(combo), 5);
    EXPECT_EQ(salvar->y() - rodape(imprimir), 15);
    EXPECT_EQ(configuracoes->y() - rodape(salvar), 15);
    EXPECT_EQ(combo->font().pointSize(), 12);
    for (QWidget* w : {static_cast<QWidget*>(combo), static_cast<QWidget*>(imprimir),
                       static_cast<QWidget*>(salvar), static_cast<QWidget*>(configuracoes)}) {
        EXPECT_EQ(w->x(), 25);
        EXPECT_EQ(barra()->width() - (w->x() + w->width()), 25);
    }

    // What the eye sees: the entries' light background and each button's colour.
    const QImage entrada = entradas()[0].second->grab().toImage();
    EXPECT_EQ(entrada.pixelColor(entrada.width() / 2, entrada.height() / 2), QColor("#f9f9f9"));
    const std::vector<std::pair<QPushButton*, const char*>> cores = {
        {imprimir, "#27ae60"}, {salvar, "#3498db"}, {configuracoes, "#e67e22"}};
    for (const auto& [b, cor] : cores) {
        SCOPED_TRACE(cor);
        EXPECT_EQ(b->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(b->font().pointSize(), 11);
        EXPECT_TRUE(b->font().bold());
        // Each button's height lies between two and three line spacings of its bold 11-point font,
        // which keeps the padding around the text within a range.
        const int linha = QFontMetrics(b->font()).lineSpacing();
        EXPECT_GE(b->height(), 2 * linha);
        EXPECT_LT(b->height(), 3 * linha);
        const QImage imagem = b->grab().toImage();
        // A pixel two in from the corner, inside any border, shows the fill colour.
        EXPECT_EQ(imagem.pixelColor(2, 2), QColor(cor));
        // The scan stops at the first pure white pixel, taken as part of the caption drawn on the
        // coloured fill.
        bool texto_branco = false;
        for (int y = 0; y < imagem.height() && !texto_branco; ++y) {
            for (int x = 0; x < imagem.width() && !texto_branco; ++x)
                texto_branco = imagem.pixelColor(x, y) == QColor(Qt::white);
        }
        EXPECT_TRUE(texto_branco);
    }
}

// A screen reader names every entry by its label.
TEST_F(Janela, everyEntry_isNamedByItsLabelForAScreenReader) {
    iniciar();
    std::vector<std::pair<QString, QWidget*>> esperados;
    // Both the ten required entries and the optional ones are expected, each named by its key, and
    // the selector by its label's text.
    for (const auto& lista : {entradas(), entradas_adicionais()})
        for (const auto& [chave, entrada] : lista)
            esperados.emplace_back(QString::fromStdString(chave), entrada);
    esperados.emplace_back(QStringLiteral("Selecione a Impressora:"), seletor_impressoras());
    for (const auto& [rotulo, campo] : esperados) {
        SCOPED_TRACE(rotulo.toStdString());
        QAccessibleInterface* acessivel = QAccessible::queryAccessibleInterface(campo);
        ASSERT_NE(acessivel, nullptr);
        EXPECT_EQ(acessivel->text(QAccessible::Name), rotulo);
    }
}

TEST_F(Janela, buttons_haveExactTextsAndCursors) {
    iniciar();
    // The three of the note come first; the installment book's and the
    // register's follow them.
    const auto botoes = barra()->findChildren<QPushButton*>();
    // findChildren lists the buttons in creation order, which is the order along the bar.
    ASSERT_EQ(botoes.size(), 5);
    EXPECT_EQ(botoes[0]->text().toUcs4(), TEXTO_IMPRIMIR.toUcs4());
    EXPECT_EQ(botoes[1]->text().toUcs4(), TEXTO_SALVAR.toUcs4());
    EXPECT_EQ(botoes[2]->text().toUcs4(), TEXTO_CONFIGURACOES.toUcs4());
    // 0x1F5A8 is the printer glyph that opens the print caption; the save caption's second code
    // point being a space shows its disk carries no selector.
    EXPECT_EQ(botoes[0]->text().toUcs4().front(), 0x1F5A8u);
    EXPECT_EQ(botoes[1]->text().toUcs4()[1], static_cast<uint>(' '));
    EXPECT_EQ(botoes[0]->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(botoes[1]->cursor().shape(), Qt::PointingHandCursor);
    // Only print and save show the pointing hand; the settings button keeps the arrow.
    EXPECT_EQ(botoes[2]->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Janela, savedFile_prefillsPresentKeysExactlyAndUnmasked) {
    // Besides plain values the file holds an ISO date, a padded city, a "cidade:" that differs
    // from a key only in case, and the two path members that belong to the settings.
    salvar_arquivo_dados(R"({
    "Número:": "017",
    "Valor (R$):": "1234",
    "Vencimento (DD/MM/AAAA):": "2026-03-12",
    "Cidade:": "  São Paulo ",
    "cidade:": "outra",
    "logo_path": "logo.png",
    "watermark_path": "marca.png"
})");
    iniciar();
    // Keys match exactly, with their case and colon: "cidade:" fills nothing, and "017" keeps its
    // leading zero.
    EXPECT_EQ(campo("Número:")->text(), QStringLiteral("017"));
    EXPECT_EQ(campo("Valor (R$):")->text(), QStringLiteral("1234"));
    EXPECT_EQ(campo("Vencimento (DD/MM/AAAA):")->text(), QStringLiteral("2026-03-12"));
    // Spaces around the city survive; prefilling trims nothing.
    EXPECT_EQ(campo("Cidade:")->text(), QStringLiteral("  S\u00E3o Paulo "));
    // Prefilling runs no mask, so no words were written either.
    EXPECT_TRUE(campo("Valor por Extenso:")->text().isEmpty());
    for (const auto& [chave, entrada] : entradas()) {
        if (chave != "Número:" && chave != "Valor (R$):" && chave != "Vencimento (DD/MM/AAAA):" &&
            chave != "Cidade:") {
            EXPECT_TRUE(entrada->text().isEmpty()) << chave;
        }
        // Neither path value ever lands in a field, whatever the field.
        EXPECT_NE(entrada->text(), QStringLiteral("logo.png"));
        EXPECT_NE(entrada->text(), QStringLiteral("marca.png"));
    }
    // The path members stay in the loaded settings record.
    EXPECT_EQ(np::armazenamento::texto_de(app->configuracoes(), "logo_path"), "logo.png");
}

TEST_F(Janela, focusOutOfAnyField_refreshesThePreview) {
    iniciar();
    // Start-up composes one picture, so the cache file exists before any event.
    ASSERT_TRUE(preview_existe()) << "the first preview is composed at start-up";
    EXPECT_EQ(rotulos_no_painel(), 1);
    for (const auto& [chave, entrada] : entradas()) {
        SCOPED_TRACE(chave);
        apagar_preview();
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        // sendEvent delivers at once, so the refresh has run when it returns and the file can be
        // checked right away.
        QApplication::sendEvent(entrada, &saida);
        EXPECT_TRUE(preview_existe());
        EXPECT_EQ(rotulos_no_painel(), 1);
    }
    // Nothing else refreshes on losing the focus.
    apagar_preview();
    // The selector's focus-out is the counter-case: only the form's fields refresh.
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(seletor_impressoras(), &saida);
    EXPECT_FALSE(preview_existe());
}

TEST_F(Janela, panes_stayExactHalvesWhateverTheSize) {
    iniciar();
    root.show();
    // Leaving the maximized state lets resize() set the size.
    root.setWindowState(Qt::WindowNoState);
    const std::vector<QSize> tamanhos = {{1000, 700}, {1001, 600}, {333, 500},
                                         {1601, 900}, {200, 150},  {798, 1200}};
    for (const QSize& tamanho : tamanhos) {
        SCOPED_TRACE(tamanho.width());
        root.resize(tamanho);
        processar_eventos();
        const QWidget* centro = root.centralWidget();
        const int w = centro->width();
        const int h = centro->height();
        EXPECT_EQ(w, tamanho.width());
        EXPECT_EQ(painel_formulario()->geometry(), QRect(0, 0, w / 2, h));
        EXPECT_EQ(painel_preview()->geometry(), QRect(w / 2, 0, w - w / 2, h));
    }
}

TEST_F(Janela, form_scrollsByItsBarAndTheWheelAndFollowsThePaneWidth) {
    iniciar();
    root.show();
    root.setWindowState(Qt::WindowNoState);
    // 300 pixels is shorter than the form, so the vertical bar has a range.
    root.resize(900, 300);
    processar_eventos();
    EXPECT_EQ(barra_vertical(), rolagem()->verticalScrollBar());
    EXPECT_FALSE(rolagem()->horizontalScrollBar()->isVisible())
        << "a pane wide enough for the buttons' texts doesn't scroll sideways";
    EXPECT_EQ(conteudo()->width(), rolagem()->viewport()->width());
    ASSERT_GT(barra_vertical()->maximum(), 0) << "a form taller than the pane scrolls";

    barra_vertical()->setValue(barra_vertical()->maximum());
    // Scrolling moves the content widget up by the bar's value, leaving the viewport where it is.
    EXPECT_EQ(conteudo()->y(), -barra_vertical()->maximum());

    // With 3000 pixels the whole form fits: the range falls to 0 and the first label is back 12
    // pixels below the top.
    root.resize(900, 3000);
    processar_eventos();
    EXPECT_EQ(barra_vertical()->maximum(), 0) << "a shorter form has nothing to scroll";
    auto rotulos = conteudo()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(rotulos.front()->mapTo(rolagem(), QPoint(0, 0)).y(), 12);
}

TEST_F(Janela, mouseWheel_scrollsTheFormWhereverItTurnsAndChangesNoValue) {
    // Two printers with one chosen let the test show the wheel never changes the selected printer.
    impressoras.nomes = {"Laser", "Jato"};
    impressoras.nome_padrao = "Laser";
    iniciar();
    root.show();
    root.setWindowState(Qt::WindowNoState);
    root.resize(900, 300);
    processar_eventos();
    campo("Credor:")->setText(QStringLiteral("Ana"));
    // A field leaves the turn to its parents, as a real wheel's event goes up
    // to the form (an event sent by hand stops where it is sent: the real
    // window's test turns the wheel over a field).
    const std::pair<const char*, QWidget*> lugares[] = {
        {"empty space", rolagem()->viewport()},
        {"a field's text", campo("Credor:")},
        {"the printer selector", seletor_impressoras()},
        {"the selector's text", seletor_impressoras()->lineEdit()},
        {"the scroll bar", barra_vertical()},
    };
    for (const auto& [nome, alvo] : lugares) {
        SCOPED_TRACE(nome);
        barra_vertical()->setValue(0);
        const QPointF ponto(5, 5);
        // angleDelta (0, -120) is one notch of a wheel turned towards the user, which scrolls
        // down.
        QWheelEvent roda(ponto, alvo->mapToGlobal(ponto), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(alvo, &roda);
        // Only the Credor entry is expected to decline the turn; the selector's own text box is a
        // line edit too, but it must move the form like the other places.
        if (qobject_cast<QLineEdit*>(alvo) == campo("Credor:")) {
            EXPECT_FALSE(roda.isAccepted());
        }
        else
            EXPECT_GT(barra_vertical()->value(), 0);
        // After any turn the field's text and the printer stay as they were.
        EXPECT_EQ(campo("Credor:")->text(), QStringLiteral("Ana"));
        EXPECT_EQ(seletor_impressoras()->currentText(), QStringLiteral("Laser"));
    }
    // Up from the top stays at the top.
    barra_vertical()->setValue(0);
    const QPointF ponto(5, 5);
    // A positive delta turns up; from value 0 the bar stays at 0.
    QWheelEvent acima(ponto, rolagem()->viewport()->mapToGlobal(ponto), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(rolagem()->viewport(), &acima);
    EXPECT_EQ(barra_vertical()->value(), 0);
}

TEST_F(Janela, narrowWindows_keepTheMarginsAndScrollSidewaysWhereTheButtonsDontFit) {
    // A long printer name is no reason for the form to be wider.
    impressoras.nomes = {std::string(120, 'L')};
    impressoras.nome_padrao = std::string(120, 'L');
    iniciar();
    root.show();
    root.setWindowState(Qt::WindowNoState);
    QScrollBar* lateral = rolagem()->horizontalScrollBar();
    QWidget* viewport = rolagem()->viewport();
    for (const int largura : {1400, 800, 600, 300}) {
        SCOPED_TRACE(largura);
        root.resize(largura, 700);
        processar_eventos();
        const int quadro = conteudo()->width();
        // The vertical bar stands beside the form, never over it.
        EXPECT_EQ(viewport->width() + barra_vertical()->width(), painel_formulario()->width());
        // A visible sideways bar means the content is held at its minimum width, and the bar's
        // range equals the overflow, so every pixel of the right side can be scrolled to.
        if (lateral->isVisible()) {
            EXPECT_EQ(quadro, conteudo()->minimumSizeHint().width());
            EXPECT_GT(quadro, viewport->width());
            EXPECT_EQ(lateral->maximum(), quadro - viewport->width()) << "all of it is reachable";
        } else {
            EXPECT_EQ(quadro, viewport->width());
        }
        std::vector<QWidget*> linhas;
        for (const auto& [chave, entrada] : entradas())
            linhas.push_back(entrada);
        for (QWidget* w : linhas) {
            EXPECT_EQ(w->x(), 25);
            EXPECT_EQ(quadro - (w->x() + w->width()), 25);
        }
        // The bar under the form keeps its buttons whole: a pane narrower
        // than them cuts the bar at its right edge.
        std::vector<QWidget*> da_barra = {seletor_impressoras()};
        for (auto* b : barra()->findChildren<QPushButton*>()) {
            da_barra.push_back(b);
            EXPECT_GE(b->width(), b->sizeHint().width()) << "the button's text is whole";
        }
        for (QWidget* w : da_barra) {
            EXPECT_EQ(w->x(), 25);
            // Right margins on the bar are checked only when the bar is at least its minimum
            // width; below that the buttons keep their size and the bar is cut at the right.
            if (barra()->width() >= barra()->minimumSizeHint().width()) {
                EXPECT_EQ(barra()->width() - (w->x() + w->width()), 25);
            }
        }
    }
    // Wide panes follow the canvas; the narrowest ones scroll sideways.
    root.resize(1400, 700);
    processar_eventos();
    EXPECT_FALSE(lateral->isVisible());
    root.resize(300, 700);
    processar_eventos();
    EXPECT_TRUE(lateral->isVisible());
    // A sideways turn of the wheel reaches the hidden right side.
    const QPointF ponto(5, 5);
    // A horizontal delta of -120 on the sideways bar moves it towards the right side, so its value
    // grows from 0.
    QWheelEvent roda(ponto, lateral->mapToGlobal(ponto), QPoint(), QPoint(-120, 0), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(lateral, &roda);
    EXPECT_GT(lateral->value(), 0);
}

// ------------------------------------------------------------------ focus

TEST_F(Janela, startUp_putsTheFocusOnTheNumber) {
    iniciar();
    root.show();
    // The focus widget is set only once the window is active; without the wait it would still be
    // null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    EXPECT_EQ(QApplication::focusWidget(), campo("Número:"));
}

TEST_F(Janela, tabCycle_visitsTheFieldsTheSelectorAndTheButtonsOnly) {
    iniciar();
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    // Two rounds, with the optional group closed and then open, since only the open group's fields
    // join the Tab order.
    for (const bool abertos : {false, true}) {
        SCOPED_TRACE(abertos ? "optional values shown" : "optional values hidden");
        botao_adicionais()->setChecked(abertos);
        // The ten fields, the optional values' header (and its fields when
        // shown), the selector, the buttons, and round again.
        std::vector<QWidget*> esperados;
        for (const auto& [chave, entrada] : entradas())
            esperados.push_back(entrada);
        esperados.push_back(botao_adicionais());
        if (abertos) {
            for (const auto& [chave, entrada] : entradas_adicionais())
                esperados.push_back(entrada);
        }
        esperados.push_back(seletor_impressoras());
        for (auto* b : barra()->findChildren<QPushButton*>())
            esperados.push_back(b);
        // The last Tab wraps around to the first field.
        esperados.push_back(campo("Número:"));

        campo("Número:")->setFocus();
        for (std::size_t i = 1; i < esperados.size(); ++i) {
            QWidget* antes = QApplication::focusWidget();
            ASSERT_NE(antes, nullptr);
            QTest::keyClick(antes, Qt::Key_Tab);
            QWidget* foco = QApplication::focusWidget();
            // The editable selector takes the focus in its text box.
            if (foco && foco->parentWidget() == seletor_impressoras())
                foco = seletor_impressoras();
            EXPECT_EQ(foco, esperados[i]) << "after Tab " << i;
        }
    }
}

// ------------------------------------------------------------ Portuguese

TEST(QtEmPortugues, contextMenuDialogsAndButtons_speakBrazilianPortuguese) {
    // The default locale is kept here because installing the translations may change it; it is
    // restored at the end.
    const QLocale anterior;
    // instalar_traducoes_qt returns the installed translator, or null when none could be loaded;
    // the test then owns it and deletes it after removing it from the application.
    QTranslator* traducao = np::instalar_traducoes_qt(*QCoreApplication::instance());
    ASSERT_NE(traducao, nullptr) << "qtbase_pt_BR.qm (package qt6-translations-l10n) missing";

    QLineEdit campo;
    // createStandardContextMenu returns a new menu the caller owns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_TRUE(menu->actions().front()->text().startsWith(QStringLiteral("&Desfazer")))
        << menu->actions().front()->text().toStdString();
    // The paste entry is found by its shortcut, because its translated text is what is being
    // checked.
    QAction* colar = acao_do_atalho(*menu, QKeySequence::Paste);
    ASSERT_NE(colar, nullptr);
    EXPECT_TRUE(colar->text().startsWith(QStringLiteral("C&olar"))) << colar->text().toStdString();

    QDialogButtonBox botoes(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    EXPECT_EQ(botoes.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(botoes.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Sim"));

    QFileDialog salvar;
    // A non-native dialog takes its title from Qt's own translations, so the check does not depend
    // on any desktop dialog.
    salvar.setOption(QFileDialog::DontUseNativeDialog);
    salvar.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(salvar.windowTitle(), QStringLiteral("Salvar como"));

    QCoreApplication::removeTranslator(traducao);
    delete traducao;
    QLocale::setDefault(anterior);
}

// ------------------------------------------------------- printer selector

struct CasoImpressoras {
    const char* nome;
    // Printer names the system lists; padrao is the default name, or none.
    std::vector<std::string> nomes;
    std::optional<std::string> padrao;
    // When set, listing or looking up the default fails instead of answering.
    bool falhar_listagem;
    bool falhar_padrao;
    // What the selector must list, and the text it must show after start-up.
    std::vector<std::string> lista_esperada;
    std::string texto_esperado;
};

TEST_F(Janela, printerSelector_listsInstalledPrintersAndPreselectsTheDefault) {
    // The default becomes the selector's text even when it isn't listed, or when listing failed; a
    // failing default lookup leaves the text empty while the list still loads.
    const std::vector<CasoImpressoras> casos = {
        {"default in list",
         {"Laser", "Jato", "PDF"},
         "Jato",
         false,
         false,
         {"Laser", "Jato", "PDF"},
         "Jato"},
        {"default not in list",
         {"Laser", "Jato"},
         "Rede \u00C1guia",
         false,
         false,
         {"Laser", "Jato"},
         "Rede \u00C1guia"},
        {"no default", {"Laser", "Jato"}, std::nullopt, false, false, {"Laser", "Jato"}, ""},
        {"failing default lookup", {"Laser"}, "Laser", false, true, {"Laser"}, ""},
        {"no printer, a default", {}, "PDF", false, false, {}, "PDF"},
        {"no printer, no default", {}, std::nullopt, false, false, {}, ""},
        {"failing enumeration", {"Laser"}, "Laser", true, false, {}, "Laser"},
        {"failing enumeration and lookup", {"Laser"}, "Laser", true, true, {}, ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        impressoras.nomes = caso.nomes;
        impressoras.nome_padrao = caso.padrao;
        impressoras.falhar_listagem = caso.falhar_listagem;
        impressoras.falhar_padrao = caso.falhar_padrao;
        // A fresh window for each case, because the selector is filled once, when the application
        // is built.
        QMainWindow janela;
        NotaPromissoriaApp nota(&janela, impressoras, dialogos, std::cout);
        QComboBox* combo = np::teste::PaginaJanela(janela).seletor_impressoras();
        std::vector<std::string> lista;
        for (int i = 0; i < combo->count(); ++i)
            lista.push_back(combo->itemText(i).toStdString());
        EXPECT_EQ(lista, caso.lista_esperada);
        EXPECT_EQ(combo->currentText().toStdString(), caso.texto_esperado);

        // Read-only: typing changes nothing.
        QTest::keyClicks(combo, "xyz");
        EXPECT_EQ(combo->currentText().toStdString(), caso.texto_esperado);
    }
}

TEST_F(Janela, printerSelector_pickingFromTheListChangesTheName) {
    impressoras.nomes = {"Laser", "Jato"};
    impressoras.nome_padrao = "Rede";
    iniciar();
    root.show();
    processar_eventos();
    QComboBox* combo = seletor_impressoras();
    // A click on the text opens the list, as on any drop-down list; the open
    // list holds the mouse, so the button's release goes to it, as under X.
    const QPoint no_nome(10, combo->lineEdit()->height() / 2);
    // The press on the selector's text opens its drop-down list; the release goes to the list's
    // window at the same spot on screen.
    QTest::mousePress(combo->lineEdit(), Qt::LeftButton, {}, no_nome);
    ASSERT_TRUE(combo->view()->isVisible());
    QWidget* lista = combo->view()->window();
    QTest::mouseRelease(lista, Qt::LeftButton, {},
                        lista->mapFromGlobal(combo->lineEdit()->mapToGlobal(no_nome)));
    // That release must neither close the list nor pick the item under it, so "Rede", the unlisted
    // default, is still shown.
    EXPECT_TRUE(combo->view()->isVisible()) << "the release must not close the list";
    EXPECT_EQ(combo->currentText(), QStringLiteral("Rede")) << "nor pick a printer";
    combo->hidePopup();
    // Picking by index does change the printer: index 1 of ("Laser", "Jato") is "Jato".
    combo->setCurrentIndex(1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Jato"));
}

// ---------------------------------------------------------- failing start

TEST_F(Janela, startUpWithWatermarkThatIsNoImage_opensWithEmptyPaneAndOneErrorLine) {
    // A text file given as the watermark makes composing the start-up preview fail.
    np::teste::escrever_arquivo(pasta / "marca.txt", "isto não é uma imagem\n");
    salvar_arquivo_dados(R"({"Credor:": "Ana", "watermark_path": "marca.txt"})");
    {
        SilenciarQt silencio;
        ::testing::internal::CaptureStderr();
        iniciar();
        const std::string erro = ::testing::internal::GetCapturedStderr();
        // The failed start writes exactly one line to standard error; SilenciarQt keeps Qt's
        // warnings out of that count.
        EXPECT_EQ(contar_linhas(erro), 1) << erro;
    }
    // No picture, yet the saved creditor still fills the form.
    EXPECT_EQ(rotulos_no_painel(), 0);
    EXPECT_EQ(campo("Credor:")->text(), QStringLiteral("Ana"));

    root.show();
    processar_eventos();
    const QImage painel = painel_preview()->grab().toImage();
    // With no picture the pane shows its dark grey background at its centre.
    EXPECT_EQ(painel.pixelColor(painel.width() / 2, painel.height() / 2), QColor("#404040"));

    // The form goes on working; each failing refresh writes its own line.
    {
        SilenciarQt silencio;
        ::testing::internal::CaptureStderr();
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(campo("Credor:"), &saida);
        // One focus-out and two key releases in the amount make three refreshes, each failing and
        // each writing one line.
        QTest::keyClicks(campo("Valor (R$):"), "12");
        const std::string erro = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(contar_linhas(erro), 3) << erro;
    }
    // The mask still works while the preview keeps failing: "12" becomes 0,12.
    EXPECT_EQ(campo("Valor (R$):")->text(), QStringLiteral("0,12"));
    EXPECT_EQ(rotulos_no_painel(), 0);
}

// ------------------------------------------------------------ input rules

TEST_F(Janela, typingAnAmount_masksItWritesTheWordsAndRefreshes) {
    iniciar();
    QLineEdit* valor = campo("Valor (R$):");
    apagar_preview();
    // Digits fill the amount from the cents: each new digit shifts the rest left, and a dot marks
    // thousands, so after six digits "123456" reads 1.234,56.
    const std::vector<QString> esperados = {"0,01", "0,12", "1,23", "12,34", "123,45", "1.234,56"};
    const QString digitos = "123456";
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(valor, digitos[i].toLatin1());
        EXPECT_EQ(valor->text(), esperados[static_cast<std::size_t>(i)]);
        // After each key the cursor sits at the end of the masked text.
        EXPECT_EQ(valor->cursorPosition(), valor->text().size());
    }
    EXPECT_EQ(campo("Valor por Extenso:")->text().toStdString(), EXTENSO_1234_56);
    EXPECT_TRUE(preview_existe());
    EXPECT_EQ(rotulos_no_painel(), 1);

    // Backspace at the end drops the last digit.
    QTest::keyClick(valor, Qt::Key_Backspace);
    EXPECT_EQ(valor->text(), QStringLiteral("123,45"));
}

TEST_F(Janela, keyReleaseLeavingNoDigit_changesAndRefreshesNothing) {
    iniciar();
    QLineEdit* valor = campo("Valor (R$):");
    QLineEdit* extenso = campo("Valor por Extenso:");
    extenso->setText(QStringLiteral("escrito à mão"));
    apagar_preview();

    // With no digit in the text the mask leaves it exactly as typed, letters included.
    QTest::keyClicks(valor, "abc");
    EXPECT_EQ(valor->text(), QStringLiteral("abc"));
    QTest::keyClick(valor, Qt::Key_Backspace);
    EXPECT_EQ(valor->text(), QStringLiteral("ab"));
    valor->clear();
    QTest::keyClick(valor, Qt::Key_Backspace);
    EXPECT_EQ(valor->text(), QString());
    // Words typed by hand stay, and neither the cache file nor the start-up picture changes.
    EXPECT_EQ(extenso->text(), QStringLiteral("escrito à mão"));
    EXPECT_FALSE(preview_existe());
    EXPECT_EQ(rotulos_no_painel(), 1) << "the pane keeps the start-up picture";

    // The letters go as soon as a digit comes.
    QTest::keyClicks(valor, "abc1");
    // Once a digit arrives the mask keeps only the digits: "abc1" becomes 0,01.
    EXPECT_EQ(valor->text(), QStringLiteral("0,01"));
    EXPECT_TRUE(preview_existe());
}

TEST_F(Janela, keysThatChangeNoText_leaveTextCursorSelectionWordsAndPreviewAlone) {
    // Both values are in shapes the masks don't produce, so any rewrite on a key would show.
    salvar_arquivo_dados(R"({"Valor (R$):": "1234.56", "Vencimento (DD/MM/AAAA):": "2026-03-12"})");
    iniciar();
    QLineEdit* valor = campo("Valor (R$):");
    QLineEdit* extenso = campo("Valor por Extenso:");
    extenso->setText(QStringLiteral("Mil reais, escrito à mão"));
    for (QLineEdit* entrada : {valor, campo("Vencimento (DD/MM/AAAA):")}) {
        const QString texto = entrada->text();
        // The cursor starts at 3 in each field.
        entrada->setCursorPosition(3);
        apagar_preview();
        const int fim = static_cast<int>(texto.size());
        struct Tecla {
            Qt::Key tecla;
            Qt::KeyboardModifiers modificadores;
            int cursor;
        };
        // Left moves 3 to 2, Shift alone stays at 2, Home goes to 0, End to the text's size, and
        // Shift+Left selects the last character, leaving the cursor one before the end.
        for (const Tecla& t :
             {Tecla{Qt::Key_Left, {}, 2}, Tecla{Qt::Key_Shift, {}, 2}, Tecla{Qt::Key_Home, {}, 0},
              Tecla{Qt::Key_End, {}, fim}, Tecla{Qt::Key_Left, Qt::ShiftModifier, fim - 1}}) {
            SCOPED_TRACE(t.tecla);
            QTest::keyClick(entrada, t.tecla, t.modificadores);
            EXPECT_EQ(entrada->text(), texto);
            EXPECT_EQ(entrada->cursorPosition(), t.cursor);
        }
        EXPECT_EQ(entrada->selectedText(), texto.right(1)) << "Shift+Left's selection stays";
        // Ctrl+A selects all of a text not in mask shape, and the selection stays.
        QTest::keyClick(entrada, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A's selection covers the whole text, and the text is unchanged.
        EXPECT_EQ(entrada->selectedText(), texto);
        EXPECT_EQ(entrada->text(), texto);
        EXPECT_EQ(extenso->text(), QStringLiteral("Mil reais, escrito à mão"));
        // None of these keys refreshes the preview or rewrites the hand-typed words.
        EXPECT_FALSE(preview_existe());
    }
}

TEST_F(Janela, tabbingThroughTheAmount_keepsWordsTypedByHand) {
    iniciar();
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    QLineEdit* vencimento = campo("Vencimento (DD/MM/AAAA):");
    QLineEdit* valor = campo("Valor (R$):");
    QLineEdit* extenso = campo("Valor por Extenso:");
    QTest::keyClicks(valor, "123456");
    // Typing digits writes the words; they are then replaced by hand.
    ASSERT_EQ(extenso->text().toStdString(), EXTENSO_1234_56);
    const QString a_mao = QStringLiteral("Mil duzentos e trinta e quatro reais e cinquenta e seis "
                                         "centavos, em dinheiro");
    extenso->setText(a_mao);

    // As a person tabs: the key goes down in one field and comes up in the next.
    vencimento->setFocus();
    // keyPress in the date and keyRelease in the amount, as a real Tab splits across two fields;
    // the release that lands in the amount must not rewrite the hand-typed words.
    QTest::keyPress(vencimento, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), valor);
    QTest::keyRelease(valor, Qt::Key_Tab);
    // Entering by Tab selects the field's text, which the release must keep.
    EXPECT_TRUE(valor->hasSelectedText()) << "Tab selects the field's text";
    QTest::keyPress(valor, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), extenso);
    QTest::keyRelease(extenso, Qt::Key_Tab);
    EXPECT_EQ(valor->text(), QStringLiteral("1.234,56"));
    EXPECT_EQ(extenso->text(), a_mao);

    // A new amount writes new words.
    valor->setFocus();
    valor->end(false);
    // Deleting a digit changes the amount, and a changed amount writes its own words over the
    // hand-typed ones.
    QTest::keyClick(valor, Qt::Key_Backspace);
    EXPECT_EQ(valor->text(), QStringLiteral("123,45"));
    EXPECT_EQ(extenso->text(),
              QStringLiteral("Cento e vinte e três reais e quarenta e cinco centavos"));
}

TEST_F(Janela, selectAllThenType_replacesAMaskedText) {
    salvar_arquivo_dados(
        R"({"Vencimento (DD/MM/AAAA):": "30/06/2026", "Valor (R$):": "1.234,56"})");
    iniciar();
    struct Caso {
        const char* chave;
        const char* digitos;
        const char* esperado;
    };
    // Selecting everything and typing starts over: 31122026 becomes 31/12/2026, and 5 becomes 0,05
    // rather than joining the old digits.
    for (const Caso& caso : {Caso{"Vencimento (DD/MM/AAAA):", "31122026", "31/12/2026"},
                             Caso{"Valor (R$):", "5", "0,05"}}) {
        SCOPED_TRACE(caso.chave);
        QLineEdit* entrada = campo(caso.chave);
        // Ctrl+A's own release runs the mask; the selection must survive it.
        QTest::keyClick(entrada, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(entrada->hasSelectedText());
        QTest::keyClicks(entrada, caso.digitos);
        EXPECT_EQ(entrada->text(), QString::fromUtf8(caso.esperado));
        EXPECT_EQ(entrada->cursorPosition(), entrada->text().size());
    }
}

TEST_F(Janela, maskedFields_onlyDatesAndAmountReactToKeys) {
    iniciar();
    apagar_preview();
    // The date mask adds slashes after the second and fourth digits: 12032026 becomes 12/03/2026.
    QTest::keyClicks(campo("Vencimento (DD/MM/AAAA):"), "12032026");
    EXPECT_EQ(campo("Vencimento (DD/MM/AAAA):")->text(), QStringLiteral("12/03/2026"));
    // Letters are dropped and slashes come from the mask: the digits of "1a2/0" are 120, shown as
    // 12/0.
    QTest::keyClicks(campo("Data Emissão (DD/MM/AAAA):"), "1a2/0");
    EXPECT_EQ(campo("Data Emissão (DD/MM/AAAA):")->text(), QStringLiteral("12/0"));
    // Backspace from 12/0 removes the 0 and the slash that would then end the text, leaving 12.
    QTest::keyClick(campo("Data Emissão (DD/MM/AAAA):"), Qt::Key_Backspace);
    EXPECT_EQ(campo("Data Emissão (DD/MM/AAAA):")->text(), QStringLiteral("12"));

    // The words field has "Valor" in its key but no mask, nor has any other field.
    for (const char* chave : {"Número:", "Valor por Extenso:", "Credor:", "CPF/CNPJ Credor:",
                              "Cidade:", "Devedor:", "CPF/CNPJ Devedor:"}) {
        QTest::keyClicks(campo(chave), "12,3a/");
        EXPECT_EQ(campo(chave)->text(), QStringLiteral("12,3a/")) << chave;
    }
    // None of this touched the amount, so no key refreshed the preview.
    EXPECT_FALSE(preview_existe()) << "only the amount refreshes on a key";
    EXPECT_TRUE(campo("Valor (R$):")->text().isEmpty());
}

TEST_F(Janela, backspaceFromAFullDate_removesOneDigitAtATimeDownToEmpty) {
    iniciar();
    QLineEdit* data = campo("Vencimento (DD/MM/AAAA):");
    QTest::keyClicks(data, "12032026");
    ASSERT_EQ(data->text(), QStringLiteral("12/03/2026"));
    // Each Backspace removes one digit, and a slash left at the end goes with it, so 12/03/ is
    // never shown on the way down.
    const std::vector<QString> esperados = {"12/03/202", "12/03/20", "12/03/2", "12/03",
                                            "12/0",      "12",       "1",       ""};
    for (const QString& esperado : esperados) {
        QTest::keyClick(data, Qt::Key_Backspace);
        EXPECT_EQ(data->text(), esperado);
        EXPECT_EQ(data->cursorPosition(), data->text().size());
    }
    // And forward again, the slashes coming back as the digits arrive.
    QTest::keyClicks(data, "1203");
    // Typing forward, the slash shows as soon as the fourth digit arrives: 1203 becomes 12/03/,
    // unlike the backspaced 12/03.
    EXPECT_EQ(data->text(), QStringLiteral("12/03/"));
}

TEST_F(Janela, editingInsideAMaskedField_keepsTheCursorAfterItsDigits) {
    iniciar();
    QLineEdit* data = campo("Vencimento (DD/MM/AAAA):");
    QTest::keyClicks(data, "12032026");

    // The click between "0" and "3", Backspace, then the right digit.
    data->setCursorPosition(4);
    QTest::keyClick(data, Qt::Key_Backspace);
    EXPECT_EQ(data->text(), QStringLiteral("12/32/026"));
    EXPECT_EQ(data->cursorPosition(), 3);
    // Typing 1 there gives digits 12132026, that is 12/13/2026, and the cursor follows the new
    // digit to 4.
    QTest::keyClick(data, Qt::Key_1);
    EXPECT_EQ(data->text(), QStringLiteral("12/13/2026"));
    EXPECT_EQ(data->cursorPosition(), 4);
    // A full date loses none of its digits to one typed inside it.
    data->setCursorPosition(2);
    // Eight digits fill a date, so a ninth typed at position 2 is refused and the cursor stays.
    QTest::keyClick(data, Qt::Key_5);
    EXPECT_EQ(data->text(), QStringLiteral("12/13/2026"));
    EXPECT_EQ(data->cursorPosition(), 2);

    QLineEdit* valor = campo("Valor (R$):");
    QTest::keyClicks(valor, "123456");
    valor->setCursorPosition(1);
    apagar_preview();
    // With the cursor after the first digit of 1.234,56, typing 9 gives digits 19 23456, shown as
    // 19.234,56, and the cursor moves past the new dot to 2.
    QTest::keyClick(valor, Qt::Key_9);
    EXPECT_EQ(valor->text(), QStringLiteral("19.234,56"));
    EXPECT_EQ(valor->cursorPosition(), 2);
    // 8 at position 2 gives 198.234,56; the new words name that amount and the preview refreshes.
    QTest::keyClick(valor, Qt::Key_8);
    EXPECT_EQ(valor->text(), QStringLiteral("198.234,56"));
    EXPECT_EQ(valor->cursorPosition(), 3);
    EXPECT_EQ(campo("Valor por Extenso:")->text(),
              QStringLiteral("Cento e noventa e oito mil duzentos e trinta e quatro reais e "
                             "cinquenta e seis centavos"));
    EXPECT_TRUE(preview_existe());
}

// Pastes as the fields' context menu does it.
void colar(QLineEdit* entrada, const QString& texto) {
    QApplication::clipboard()->setText(texto);
    std::unique_ptr<QMenu> menu(entrada->createStandardContextMenu());
    QAction* colar = acao_do_atalho(*menu, QKeySequence::Paste);
    ASSERT_NE(colar, nullptr);
    colar->trigger();
}

TEST_F(Janela, pasteByTheContextMenu_runsTheMaskTheWordsAndThePreview) {
    iniciar();
    QLineEdit* valor = campo("Valor (R$):");
    QLineEdit* extenso = campo("Valor por Extenso:");
    apagar_preview();
    // The mask keeps only the pasted digits, so "R$ 1.234,56" shows as 1.234,56, with the cursor
    // at the end.
    colar(valor, QStringLiteral("R$ 1.234,56"));
    EXPECT_EQ(valor->text(), QStringLiteral("1.234,56"));
    EXPECT_EQ(valor->cursorPosition(), valor->text().size());
    EXPECT_EQ(extenso->text().toStdString(), EXTENSO_1234_56);
    // After the words are written their cursor sits at 0, so the start of a long text shows.
    EXPECT_EQ(extenso->cursorPosition(), 0) << "the words show from their beginning";
    EXPECT_TRUE(preview_existe());
    EXPECT_EQ(rotulos_no_painel(), 1);

    colar(campo("Vencimento (DD/MM/AAAA):"), QStringLiteral("2026-03-12"));
    // A pasted ISO date keeps its digits in order: 20260312 with slashes after the second and
    // fourth digit reads 20/26/0312.
    EXPECT_EQ(campo("Vencimento (DD/MM/AAAA):")->text(), QStringLiteral("20/26/0312"));
    colar(campo("Data Emissão (DD/MM/AAAA):"), QStringLiteral(" 12/03/2026 "));
    // Surrounding spaces go and an already masked date stays as it was.
    EXPECT_EQ(campo("Data Emissão (DD/MM/AAAA):")->text(), QStringLiteral("12/03/2026"));
}

// The amount and dates as people write them, typed key by key and pasted:
// the words follow what the field shows, and leaving the field (or a
// shortcut that acts without leaving it) completes it.
TEST_F(Janela, amountAndDatesAsWritten_wordsFollowTheFieldAndLeavingCompletes) {
    iniciar();
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    QLineEdit* valor = campo("Valor (R$):");
    QLineEdit* extenso = campo("Valor por Extenso:");
    QLineEdit* vencimento = campo("Vencimento (DD/MM/AAAA):");
    struct CasoValor {
        const char* teclas;
        const char* mostrado;
        const char* palavras;
        const char* completo;
    };
    // A dot marks a thousands amount, which stays as typed until the field is left and then gains
    // ,00; a comma starts cents, which leaving pads to two places; digits alone fill the cents, so
    // 150 reads 1,50.
    const CasoValor casos[] = {
        {"1.500", "1.500", "Mil e quinhentos reais", "1.500,00"},
        {"1234,5", "1.234,5", "Mil duzentos e trinta e quatro reais e cinquenta centavos",
         "1.234,50"},
        {"150", "1,50", "Um real e cinquenta centavos", "1,50"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.teclas);
        valor->clear();
        valor->setFocus();
        QTest::keyClicks(valor, QString::fromUtf8(caso.teclas));
        EXPECT_EQ(valor->text(), QString::fromUtf8(caso.mostrado));
        EXPECT_EQ(extenso->text(), QString::fromUtf8(caso.palavras));
        // Leaving the field completes the amount; the words, already written for that amount, stay
        // the same.
        vencimento->setFocus();
        EXPECT_EQ(valor->text(), QString::fromUtf8(caso.completo));
        EXPECT_EQ(extenso->text(), QString::fromUtf8(caso.palavras));
        valor->clear();
        // Pasting the same keys must write the same words as typing them.
        colar(valor, QString::fromUtf8(caso.teclas));
        EXPECT_EQ(extenso->text(), QString::fromUtf8(caso.palavras)) << "pasted";
    }

    // Day and month of one digit and a two-digit year, or dashes between the parts, complete on
    // leaving to the full 01/02/2027.
    for (const char* escrita : {"1/2/27", "1-2-2027"}) {
        SCOPED_TRACE(escrita);
        vencimento->clear();
        vencimento->setFocus();
        QTest::keyClicks(vencimento, QString::fromUtf8(escrita));
        valor->setFocus();
        EXPECT_EQ(vencimento->text(), QStringLiteral("01/02/2027"));
    }

    // Ctrl+S while still in the field: the note is read with the amount completed.
    valor->clear();
    valor->setFocus();
    QTest::keyClicks(valor, QStringLiteral("1.500"));
    // The shortcut completes the amount before the note is read, without the field losing focus.
    QTest::keyClick(valor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(valor->text(), QStringLiteral("1.500,00"));
}

struct CasoDatas {
    // Texts to set, whether validar_datas must return true, the key of the field the box names
    // (null when no box is expected) and the reason line it must carry.
    const char* vencimento;
    const char* emissao;
    bool valido;
    const char* campo_relatado; // null: no box
    // The reason every malformed date gets; only a well-formed date that does not exist gets its
    // own text.
    const char* motivo = "Use o formato DD/MM/AAAA";
};

TEST_F(Janela, dateCheck_reportsTheFirstBadFieldInABox) {
    iniciar();
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    // Empty dates are allowed; 29/02/2024 is a leap day; with both dates bad the due date is
    // reported first; "1/2/27" set with setText is never completed, so it fails the format, and so
    // does text of spaces only.
    const std::vector<CasoDatas> casos = {
        {"", "", true, nullptr},
        {"12/03/2026", "29/02/2024", true, nullptr},
        {"31/04/2026", "", false, "Vencimento (DD/MM/AAAA):", "A data 31/04/2026 não existe"},
        {"", "29/02/2025", false, "Data Emissão (DD/MM/AAAA):", "A data 29/02/2025 não existe"},
        {"12/03/2026", "12/03/202", false, "Data Emissão (DD/MM/AAAA):"},
        {"31/04/2026", "01/01/0000", false,
         "Vencimento (DD/MM/AAAA):", "A data 31/04/2026 não existe"},
        {"", "1/2/27", false, "Data Emissão (DD/MM/AAAA):"},
        {"   ", "", false, "Vencimento (DD/MM/AAAA):"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.vencimento) + " | " + caso.emissao);
        dialogos.caixas.clear();
        campo("Vencimento (DD/MM/AAAA):")->setText(QString::fromUtf8(caso.vencimento));
        campo("Data Emissão (DD/MM/AAAA):")->setText(QString::fromUtf8(caso.emissao));
        // validar_datas returns the result and shows at most one box, so each case expects either
        // none or exactly one.
        EXPECT_EQ(app->emissao().validar_datas(), caso.valido);
        if (caso.campo_relatado == nullptr) {
            EXPECT_THAT(dialogos.caixas, IsEmpty());
        } else {
            EXPECT_THAT(
                dialogos.caixas,
                ElementsAre(Caixa{Tipo::erro, QStringLiteral("Erro"),
                                  QStringLiteral("Data inválida: ") +
                                      QString::fromUtf8(caso.campo_relatado) +
                                      QStringLiteral("\n") + QString::fromUtf8(caso.motivo)}));
            // The cursor waits in the field to be mended.
            EXPECT_EQ(QApplication::focusWidget(), campo(caso.campo_relatado));
        }
    }
}

// -------------------------------------------------------------- saved data

TEST_F(Janela, saveData_writesTheTwelveMembersAndReplacesTheRecord) {
    // The saved record's "extra" must not survive, and its old Cidade: value must be replaced.
    salvar_arquivo_dados(R"({"logo_path": "logo.png", "extra": 1, "Cidade:": "Recife"})");
    iniciar();
    // Quotes, a backslash, a tab, spaces around a text and one empty field test that every value
    // goes through the file and back unchanged.
    const std::vector<std::string> textos = {
        "017",    "12/03/2026", "1.234,56", "Mil reais",   "  Loja \"Boa\" ",
        "12\\34", "São Paulo",  "",         "Zé\tNinguém", "000.000.000-00"};
    for (std::size_t i = 0; i < 10; ++i)
        entradas()[i].second->setText(qs(textos[i]));

    app->salvar_dados();

    const auto registro = ler_dados();
    std::vector<std::string> chaves;
    for (const auto& [chave, valor] : registro.items())
        chaves.push_back(chave);
    std::vector<std::string> esperadas(np::CHAVES_CAMPOS.begin(), np::CHAVES_CAMPOS.end());
    esperadas.push_back("logo_path");
    esperadas.push_back("watermark_path");
    // Twelve members in a fixed order: the ten fields in form order, then logo_path and
    // watermark_path.
    EXPECT_EQ(chaves, esperadas);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(registro.at(esperadas[i]).get<std::string>(), textos[i]);
    EXPECT_EQ(registro.at("logo_path"), "logo.png");
    // A path the start-up record lacked is saved as an empty text.
    EXPECT_EQ(registro.at("watermark_path"), "");
    // The settings held in memory are the record just written, so the "extra" member is gone from
    // both.
    EXPECT_EQ(app->configuracoes(), registro) << "the extra member is gone";

    // The next start shows exactly what was saved.
    QMainWindow outra;
    // A second application built on the same folder reads the file back into a new window.
    NotaPromissoriaApp seguinte(&outra, impressoras, dialogos, std::cout);
    const auto entradas_seguintes = np::teste::PaginaJanela(outra).entradas();
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(entradas_seguintes[i].second->text().toStdString(), textos[i]);
    EXPECT_EQ(np::armazenamento::texto_de(seguinte.configuracoes(), "logo_path"), "logo.png");
}

TEST_F(Janela, saveDataThatCannotBeWritten_throwsWithTheRecordAlreadyReplaced) {
    iniciar();
    // A folder at the data file's path, with a file inside it, makes replacing the record fail.
    fs::create_directory(pasta / "dados_salvos.json");
    np::teste::escrever_arquivo(pasta / "dados_salvos.json" / "dentro", "x");
    campo("Credor:")->setText(QStringLiteral("Ana"));
    // The failure surfaces as an exception, but the settings in memory already hold the new value
    // and all twelve members.
    EXPECT_ANY_THROW(app->salvar_dados());
    EXPECT_EQ(np::armazenamento::texto_de(app->configuracoes(), "Credor:"), "Ana");
    EXPECT_EQ(app->configuracoes().size(), 12u);
}

TEST_F(Janela, valueLongerThanALineEditsDefaultLimit_comesBackWholeAfterASave) {
    // Qt's line edit keeps 32 767 characters unless told otherwise; the fields
    // hold whatever the saved-data file holds.
    const std::string longo(40000, '7');
    salvar_arquivo_dados("{\"Credor:\": \"" + longo + "\"}");
    SilenciarQt silencio;
    iniciar();
    // The whole value reaches the field.
    EXPECT_EQ(campo("Credor:")->text().size(), 40000);

    app->salvar_dados();

    const std::string salvo = ler_dados().at("Credor:");
    EXPECT_EQ(salvo.size(), longo.size());
    // Sizes are compared first so a failure reports lengths instead of printing 40000 characters.
    EXPECT_TRUE(salvo == longo);
}

// ---------------------------------------------------------------- actions

TEST_F(Janela, saveButton_writesTheNoteThenTheDataAndSaysSo) {
    iniciar();
    preencher_obrigatorios();
    campo("Credor:")->setText(QStringLiteral("Ana"));
    const fs::path destino = pasta / "nota.pdf";
    // The queued answer is the path the save dialog returns.
    dialogos.respostas_salvar.push_back(QString::fromStdString(destino.string()));
    QPushButton* salvar = botao(TEXTO_SALVAR);
    ASSERT_NE(salvar, nullptr);
    salvar->click();

    ASSERT_TRUE(fs::exists(destino));
    // "%PDF-" opens every PDF file.
    EXPECT_EQ(np::teste::ler_arquivo(destino).substr(0, 5), "%PDF-");
    EXPECT_EQ(ler_dados().at("Credor:"), "Ana");
    // Saving the note also saves the data and ends with one information box naming the
    // destination.
    EXPECT_THAT(dialogos.caixas, ElementsAre(Caixa{Tipo::informacao, QStringLiteral("Sucesso"),
                                                   qs("Nota Promissória salva em " +
                                                      destino.string())}));
}

TEST_F(Janela, dataFileThatCannotBeReplaced_theNoteStillGoesOutAndTheBoxSaysWhatWasLost) {
    // A folder with the data file's name: the save and the print do their
    // part, and the box tells the user the data was not kept, and why.
    impressoras.nome_padrao = "Laser";
    iniciar();
    preencher_obrigatorios();
    fs::create_directory(pasta / "dados_salvos.json");
    np::teste::escrever_arquivo(pasta / "dados_salvos.json" / "dentro", "x");
    // The same reason closes both boxes; the save and the print each still produce their PDF, and
    // the print job goes to the printer.
    const std::string motivo =
        ", mas os dados não puderam ser gravados: não foi possível substituir "
        "\"dados_salvos.json\": é uma pasta, não um arquivo";
    const fs::path destino = pasta / "nota.pdf";
    dialogos.respostas_salvar.push_back(QString::fromStdString(destino.string()));

    SilenciarQt silencio;
    testing::internal::CaptureStderr();
    botao(TEXTO_SALVAR)->click();
    botao(TEXTO_IMPRIMIR)->click();
    // Standard error is captured only to keep the failure lines out of the test's output.
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(np::teste::ler_arquivo(destino).substr(0, 5), "%PDF-");
    EXPECT_EQ(np::teste::ler_arquivo(pasta / "print_job.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(impressoras.impressos.size(), 1u);
    EXPECT_THAT(dialogos.caixas,
                ElementsAre(Caixa{Tipo::aviso, QStringLiteral("Aviso"),
                                  qs("A nota foi salva em " + destino.string() + motivo)},
                            Caixa{Tipo::aviso, QStringLiteral("Aviso"),
                                  qs("A nota foi enviada para Laser" + motivo)}));
}

TEST_F(Janela, previewKeepsOnlyThePixelsItShows_savedAndPrintedNotesKeepThePicturesWhole) {
    // A 400 by 200 logo, larger than the preview draws it.
    QImage logo(400, 200, QImage::Format_ARGB32);
    logo.fill(QColor(0, 90, 170, 200));
    ASSERT_TRUE(logo.save(QString::fromStdString((pasta / "logo.png").string())));
    salvar_arquivo_dados(R"({"logo_path": "logo.png"})");
    impressoras.nome_padrao = "Laser";
    iniciar();
    // The logo's place on the title's left touches 92 x 47 pixels of the page
    // as the pane renders it.
    const std::string preview = np::teste::ler_arquivo(pasta / "preview_cache.pdf");
    // The preview embeds the logo resampled to 92 pixels wide, never the full 400.
    EXPECT_NE(preview.find("/Width 92"), std::string::npos);
    EXPECT_EQ(preview.find("/Width 400"), std::string::npos);

    preencher_obrigatorios();
    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "nota.pdf").string()));
    botao(TEXTO_SALVAR)->click();
    botao(TEXTO_IMPRIMIR)->click();
    for (const char* nota : {"nota.pdf", "print_job.pdf"}) {
        const std::string pdf = np::teste::ler_arquivo(pasta / nota);
        // Saved and printed notes embed the 400-pixel original and no copy resampled for the pane.
        EXPECT_NE(pdf.find("/Width 400"), std::string::npos) << nota;
        EXPECT_EQ(pdf.find("/Width 92"), std::string::npos) << nota;
    }
}

// What the refreshes keep from one to the next (fonts, resampling weights,
// the speller, buffers) is bounded: typing on does not take more memory.
TEST_F(Janela, manyKeysInTheAmount_heapInUseDoesNotGrow) {
    QImage logo(800, 400, QImage::Format_ARGB32);
    logo.fill(QColor(0, 90, 170, 200));
    ASSERT_TRUE(logo.save(QString::fromStdString((pasta / "logo.png").string())));
    QImage marca(1280, 720, QImage::Format_RGB32);
    marca.fill(QColor(90, 140, 60));
    ASSERT_TRUE(marca.save(QString::fromStdString((pasta / "marca.jpg").string()), "JPEG"));
    salvar_arquivo_dados(R"({"logo_path": "logo.png", "watermark_path": "marca.jpg"})");
    iniciar();
    QLineEdit* valor = campo("Valor (R$):");
    valor->setFocus();
    // A digit and a backspace: the amount changes at every key, and every key
    // draws a new picture.
    auto teclar = [&](int vezes) {
        for (int i = 0; i < vezes; ++i) {
            QTest::keyClick(valor, Qt::Key_7);
            QTest::keyClick(valor, Qt::Key_Backspace);
        }
        processar_eventos();
    };
    auto em_uso = [] {
        // glibc's mallinfo2: uordblks counts bytes in allocated chunks, hblkhd the bytes in
        // mmapped blocks, so their sum is the memory in use.
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    // mallinfo2 adds up every arena, so the pictures decoded on other threads
    // count too. The first keys fill what is kept (fonts, weights, the pane's
    // buffers); Qt's own bookkeeping still grows by some 40 KiB over the next
    // hundred keys, then stays within a few KiB. So: after 1 000 refreshes
    // no more than a tenth of one pane's picture above the heap after 10, and
    // from the 100th on flat to 32 KiB, which a leak of even 40 bytes a
    // refresh would exceed.
    auto crescimento = [](std::size_t de, std::size_t ate) {
        // Signed difference, so memory that shrank gives a negative growth rather than a huge
        // unsigned number.
        return std::int64_t(ate) - std::int64_t(de);
    };
    teclar(5);
    const std::size_t depois_de_10 = em_uso();
    teclar(45);
    const std::size_t depois_de_100 = em_uso();
    teclar(450);
    const std::size_t depois_de_1000 = em_uso();
    // The measured growth goes into gtest's report, for example in its XML output, whether the
    // test passes or not.
    RecordProperty("crescimento_10_a_1000",
                   std::to_string(crescimento(depois_de_10, depois_de_1000)));
    EXPECT_LE(crescimento(depois_de_10, depois_de_1000), 256 * 1024);
    EXPECT_LE(crescimento(depois_de_100, depois_de_1000), 32 * 1024);
    // No box appeared and the pane still shows its one picture, so every refresh succeeded.
    EXPECT_TRUE(dialogos.caixas.empty());
    EXPECT_EQ(rotulos_no_painel(), 1);
}

TEST_F(Janela, printButton_printsOnTheSelectorsPrinterEvenOffTheList) {
    impressoras.nomes = {"Laser"};
    // The default printer isn't listed, yet the selector shows it and the job goes to it.
    impressoras.nome_padrao = "Rede da Sala 2";
    iniciar();
    preencher_obrigatorios();
    campo("Devedor:")->setText(QStringLiteral("Bia"));
    QPushButton* imprimir = botao(TEXTO_IMPRIMIR);
    ASSERT_NE(imprimir, nullptr);
    imprimir->click();

    // The job is the print_job.pdf file in the test folder, handed over by its absolute path.
    const fs::path trabalho_impressao = fs::absolute(pasta / "print_job.pdf");
    ASSERT_EQ(impressoras.impressos.size(), 1u);
    EXPECT_EQ(impressoras.impressos[0].caminho, trabalho_impressao.string());
    EXPECT_EQ(impressoras.impressos[0].impressora, "Rede da Sala 2");
    EXPECT_TRUE(fs::exists(trabalho_impressao));
    // Printing also saves the data, and one box names the printer.
    EXPECT_EQ(ler_dados().at("Devedor:"), "Bia");
    EXPECT_THAT(dialogos.caixas,
                ElementsAre(Caixa{Tipo::informacao, QStringLiteral("Impressão"),
                                  QStringLiteral("Documento enviado para: Rede da Sala 2")}));
}

TEST_F(Janela, ctrlSAndCtrlP_saveAndPrintFromAnyField) {
    impressoras.nome_padrao = "Laser";
    iniciar();
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    preencher_obrigatorios();
    const fs::path destino = pasta / "nota.pdf";
    dialogos.respostas_salvar.push_back(qs(destino.string()));

    // Ctrl+S in one field saves through the one queued dialog answer; Ctrl+P in another prints on
    // the selected default.
    QTest::keyClick(campo("Credor:"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(fs::exists(destino));
    QTest::keyClick(campo("Devedor:"), Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(impressoras.impressos.size(), 1u);
    EXPECT_EQ(impressoras.impressos[0].impressora, "Laser");
    // Only the save asked for a path, and the print's box follows the save's.
    EXPECT_EQ(dialogos.pedidos_salvar.size(), 1u);
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[1].titulo, QStringLiteral("Impressão"));
    // The keys typed nothing into the fields.
    EXPECT_EQ(campo("Credor:")->text(), QStringLiteral("Loja"));
    EXPECT_EQ(campo("Devedor:")->text(), QStringLiteral("Rui"));
}

TEST_F(Janela, focusedColouredButton_wearsAFrameItsNeighboursDont) {
    iniciar();
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    // Pixel (1, 1) lies where a focus frame would be drawn; it is compared with and without focus.
    const auto canto = [](QPushButton* b) { return b->grab().toImage().pixelColor(1, 1); };
    for (const QString& texto : {TEXTO_IMPRIMIR, TEXTO_SALVAR, TEXTO_CONFIGURACOES,
                                 np::teste::TEXTO_CARNE, np::teste::TEXTO_NOTAS_EMITIDAS}) {
        SCOPED_TRACE(texto.toStdString());
        QPushButton* b = botao(texto);
        ASSERT_NE(b, nullptr);
        // Moving the focus away first gives the unfocused colour of each button.
        campo("Número:")->setFocus();
        const QColor sem_foco = canto(b);
        b->setFocus(Qt::TabFocusReason);
        processar_eventos();
        const QColor com_foco = canto(b);
        // Far from the button's own colour: a frame the eye finds at once.
        const int distancia = std::abs(com_foco.red() - sem_foco.red()) +
                              std::abs(com_foco.green() - sem_foco.green()) +
                              std::abs(com_foco.blue() - sem_foco.blue());
        EXPECT_GT(distancia, 150) << com_foco.name().toStdString() << " on "
                                  << sem_foco.name().toStdString();
    }
}

TEST_F(Janela, printButtonWithoutPrinter_warnsAndWritesNothing) {
    // A listed printer but no default leaves the selector empty, and printing needs a name in it.
    impressoras.nomes = {"Laser"};
    iniciar();
    botao(TEXTO_IMPRIMIR)->click();
    EXPECT_THAT(dialogos.caixas,
                ElementsAre(Caixa{Tipo::aviso, QStringLiteral("Aviso"),
                                  QStringLiteral("Selecione uma impressora na lista!")}));
    // Nothing is written: no data file and no job.
    EXPECT_FALSE(fs::exists(pasta / "dados_salvos.json"));
    EXPECT_THAT(impressoras.impressos, IsEmpty());
}

TEST_F(Janela, actionsWithABadDate_showOnlyTheDateBox) {
    impressoras.nome_padrao = "Laser";
    iniciar();
    // 31/04/2026 has the right shape but is no date, which only the check of existing dates
    // catches.
    campo("Data Emissão (DD/MM/AAAA):")->setText(QStringLiteral("31/04/2026"));
    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "n.pdf").string()));
    botao(TEXTO_SALVAR)->click();
    botao(TEXTO_IMPRIMIR)->click();
    const Caixa caixa{Tipo::erro, QStringLiteral("Erro"),
                      QStringLiteral("Data inválida: Data Emissão (DD/MM/AAAA):\nA data "
                                     "31/04/2026 não existe")};
    // Each action shows the same date box and stops there: no save dialog, no data file, no PDF,
    // no job.
    EXPECT_THAT(dialogos.caixas, ElementsAre(caixa, caixa));
    EXPECT_THAT(dialogos.pedidos_salvar, IsEmpty());
    EXPECT_FALSE(fs::exists(pasta / "dados_salvos.json"));
    EXPECT_FALSE(fs::exists(pasta / "n.pdf"));
    EXPECT_THAT(impressoras.impressos, IsEmpty());
}

} // namespace

// ------------------------------------------------------------ durability
// The writer's seam notes each file flushed to the disk.

namespace {

using ::testing::Contains;
using ::testing::Not;

TEST_F(Janela, previewRefresh_replacesItsFileWithoutFlush_saveAndPrintStillFlush) {
    impressoras.nome_padrao = "Laser";
    iniciar();
    ASSERT_TRUE(preview_existe());
    // A second name for the old preview file: after the refresh it still holds
    // the old page, so the new one arrived whole under another inode (temporary
    // file and rename) rather than being written over the old bytes.
    fs::create_hard_link(pasta / "preview_cache.pdf", pasta / "preview_anterior");
    const std::string anterior = np::teste::ler_arquivo(pasta / "preview_anterior");
    preencher_obrigatorios();
    campo("Credor:")->setText(QStringLiteral("Ana"));

    // While it exists it notes each file flushed to disk; its list is read after the refresh and
    // after the actions.
    np::teste::GravadorFalho gravador;
    app->atualizar_preview();
    // The refresh flushes nothing, the old page is still under the link, and the new file is a PDF
    // that differs from it.
    EXPECT_THAT(gravador.sincronizados(), IsEmpty());
    EXPECT_EQ(np::teste::ler_arquivo(pasta / "preview_anterior"), anterior);
    const std::string novo = np::teste::ler_arquivo(pasta / "preview_cache.pdf");
    EXPECT_NE(novo, anterior);
    EXPECT_EQ(novo.rfind("%PDF-", 0), 0u);
    std::vector<std::string> nomes;
    for (const auto& entrada : fs::directory_iterator(pasta.caminho()))
        nomes.push_back(entrada.path().filename().string());
    // Only the two names remain, so the refresh left no temporary file behind.
    EXPECT_THAT(nomes, ::testing::UnorderedElementsAre("preview_cache.pdf", "preview_anterior"))
        << "a temporary file left behind";

    // The saved note, the print job and the saved data are flushed to disk.
    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "nota.pdf").string()));
    botao(TEXTO_SALVAR)->click();
    botao(TEXTO_IMPRIMIR)->click();
    // The saved note, the print job and the data file are each flushed; the preview cache never
    // is.
    EXPECT_THAT(gravador.sincronizados(), Contains("nota.pdf"));
    EXPECT_THAT(gravador.sincronizados(), Contains("print_job.pdf"));
    EXPECT_THAT(gravador.sincronizados(), Contains("dados_salvos.json"));
    EXPECT_THAT(gravador.sincronizados(), Not(Contains("preview_cache.pdf")));
}

} // namespace
