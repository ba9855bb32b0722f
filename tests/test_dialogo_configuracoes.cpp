// The settings dialog's widgets as the builder makes them: texts, fonts,
// geometry, window flags and the keys it must not react to.
#include "app/dialogo_configuracoes.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using np::criar_dialogo_configuracoes;
using np::DialogoConfiguracoes;

std::vector<char32_t> pontos_de_codigo(const QString& texto) {
    std::vector<char32_t> pontos;
    for (char32_t c : texto.toUcs4())
        pontos.push_back(c);
    return pontos;
}

std::vector<char32_t> pontos_de_codigo(std::u32string_view texto) {
    return {texto.begin(), texto.end()};
}

// The one label directly inside a row.
QLabel* rotulo_da_linha(QWidget* linha) {
    // Only labels that are direct children of the row count, so a label nested inside the row's
    // search container is never picked up; a row with no such label or with several gives null.
    auto rotulos = linha->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    return rotulos.size() == 1 ? rotulos.front() : nullptr;
}

// A press and then a release, both delivered synchronously by sendEvent, so the target has handled
// them before this returns; no modifiers are held.
void teclar(QWidget* alvo, int tecla) {
    QKeyEvent pressionada(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(alvo, &pressionada);
    QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier);
    QApplication::sendEvent(alvo, &solta);
}

// A dialog closed with WA_DeleteOnClose is only scheduled for deletion; this flushes pending
// DeferredDelete events for every receiver (null), so a QPointer shows the destruction without
// returning to an event loop.
void excluir_adiados() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each test gets a fresh main window as the dialog's parent; a dialog the test never closes goes
// away with it, through Qt's parent-child ownership.
class DialogoConfiguracoesTeste : public ::testing::Test {
  protected:
    // Builds the dialog with the given starting texts for the two path entries, shows it, and
    // processes events so layouts have placed every widget before a test reads geometry.
    DialogoConfiguracoes abrir(const QString& logo = {}, const QString& marca = {}) {
        auto d = criar_dialogo_configuracoes(&root, logo, marca);
        d.dialogo->show();
        QApplication::processEvents();
        return d;
    }

    QMainWindow root;
};

// Unlike abrir, the root is shown first and the dialog is checked while still hidden, right after
// creation.
TEST_F(DialogoConfiguracoesTeste, window_isFixedModalChildOfRootThatDeletesItselfOnClose) {
    root.show();
    auto d = criar_dialogo_configuracoes(&root, {}, {});
    EXPECT_FALSE(d.dialogo->isVisible()) << "the caller decides when it shows";
    d.dialogo->show();
    QApplication::processEvents();

    EXPECT_EQ(d.dialogo->parentWidget(), &root);
    EXPECT_TRUE(d.dialogo->isWindow());
    EXPECT_EQ(pontos_de_codigo(d.dialogo->windowTitle()),
              pontos_de_codigo(U"Configura\u00e7\u00f5es"));
    // Equal size, minimum and maximum of 700x440 mean the window cannot be resized.
    EXPECT_EQ(d.dialogo->size(), QSize(700, 440));
    EXPECT_EQ(d.dialogo->minimumSize(), QSize(700, 440));
    EXPECT_EQ(d.dialogo->maximumSize(), QSize(700, 440));
    EXPECT_EQ(d.dialogo->windowModality(), Qt::ApplicationModal);
    // activeModalWidget reports the dialog only once it is both shown and application-modal.
    EXPECT_EQ(QApplication::activeModalWidget(), d.dialogo);
    EXPECT_TRUE(d.dialogo->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(d.dialogo->isSizeGripEnabled());
}

TEST_F(DialogoConfiguracoesTeste, texts_matchCodePointForCodePoint) {
    auto d = abrir();
    auto* rotulo_logo = rotulo_da_linha(d.linha_logo);
    auto* rotulo_marca = rotulo_da_linha(d.linha_marca);
    ASSERT_NE(rotulo_logo, nullptr);
    ASSERT_NE(rotulo_marca, nullptr);

    EXPECT_EQ(pontos_de_codigo(rotulo_logo->text()), pontos_de_codigo(U"Arquivo de Logotipo:"));
    // The expected text spells out an ASCII apostrophe (U+0027) and a precomposed á (U+00E1); a
    // typographic apostrophe or a decomposed á would fail this comparison.
    EXPECT_EQ(pontos_de_codigo(rotulo_marca->text()),
              pontos_de_codigo(U"Arquivo de Marca d\u0027\u00e1gua:"));
    // Magnifying glass, one blank, no variation selector.
    EXPECT_EQ(pontos_de_codigo(d.botao_logo->text()),
              pontos_de_codigo(U"\U0001F50D Localizar Logo"));
    EXPECT_EQ(pontos_de_codigo(d.botao_marca->text()),
              pontos_de_codigo(U"\U0001F50D Localizar Marca"));
    EXPECT_EQ(pontos_de_codigo(d.botao_salvar->text()), pontos_de_codigo(U"Salvar"));

    ASSERT_NE(d.pix.grupo, nullptr);
    EXPECT_EQ(pontos_de_codigo(d.pix.grupo->title()), pontos_de_codigo(U"Pix (opcional)"));
    auto* formulario = qobject_cast<QFormLayout*>(d.pix.grupo->layout());
    ASSERT_NE(formulario, nullptr);
    // Each Pix entry is paired with the text of its row label; labelForField finds the label the
    // QFormLayout holds for that entry, which also proves the entry sits in that form.
    const std::pair<QLineEdit*, const char32_t*> linhas[] = {
        {d.pix.campo_chave, U"Chave Pix"},
        {d.pix.campo_nome, U"Nome do recebedor"},
        {d.pix.campo_cidade, U"Cidade do recebedor"},
    };
    for (const auto& [entrada, rotulo] : linhas) {
        auto* label = qobject_cast<QLabel*>(formulario->labelForField(entrada));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(pontos_de_codigo(label->text()), pontos_de_codigo(rotulo));
    }
}

TEST_F(DialogoConfiguracoesTeste, fonts_areArialOfTheRowsAndTheButton) {
    auto d = abrir();
    struct Caso {
        const char* nome;
        QWidget* widget;
        int pontos;
        bool negrito;
    };
    // The row labels are 10-point bold, the path entries 10-point regular, and Salvar is 11-point
    // bold.
    const Caso casos[] = {
        {"logo label", rotulo_da_linha(d.linha_logo), 10, true},
        {"watermark label", rotulo_da_linha(d.linha_marca), 10, true},
        {"campo_logo", d.campo_logo, 10, false},
        {"campo_marca", d.campo_marca, 10, false},
        {"Salvar", d.botao_salvar, 11, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_NE(caso.widget, nullptr);
        EXPECT_EQ(caso.widget->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(caso.widget->font().pointSize(), caso.pontos);
        EXPECT_EQ(caso.widget->font().bold(), caso.negrito);
    }
    // The browse buttons keep the toolkit's font.
    EXPECT_EQ(d.botao_logo->font(), QApplication::font(d.botao_logo));
    EXPECT_EQ(d.botao_marca->font(), QApplication::font(d.botao_marca));
}

TEST_F(DialogoConfiguracoesTeste, entries_startWithTheGivenTextsUnchanged) {
    struct Caso {
        QString logo;
        QString marca;
    };
    // Covers empty strings, a path with spaces and a non-ASCII letter, and values that are only
    // whitespace, which must reach the entries untrimmed.
    const Caso casos[] = {
        {QString(), QString()},
        {QStringLiteral("/imagens/logo.png"), QStringLiteral("marca d'água.jpg")},
        {QStringLiteral("  com brancos  "), QStringLiteral("\t")},
    };
    for (const auto& caso : casos) {
        auto d = abrir(caso.logo, caso.marca);
        EXPECT_EQ(d.campo_logo->text(), caso.logo);
        EXPECT_EQ(d.campo_marca->text(), caso.marca);
        // Closing and flushing deletion at the end of each case keeps the dialogs of earlier cases
        // from piling up under root.
        d.dialogo->close();
        excluir_adiados();
    }
}

TEST_F(DialogoConfiguracoesTeste, rows_areStackedWithTheirMarginsAndTheSpaceBelowStaysEmpty) {
    auto d = abrir(QStringLiteral("x"), QStringLiteral("y"));

    // Each tuple holds a row, its search container, the path entry and the browse button; logo and
    // watermark rows get the same checks.
    for (auto [main, busca, entrada, botao] :
         {std::tuple{d.linha_logo, d.busca_logo, d.campo_logo, d.botao_logo},
          std::tuple{d.linha_marca, d.busca_marca, d.campo_marca, d.botao_marca}}) {
        SCOPED_TRACE(main->objectName().toStdString());
        EXPECT_EQ(main->parentWidget(), d.dialogo);
        EXPECT_EQ(busca->parentWidget(), main);
        EXPECT_EQ(entrada->parentWidget(), busca);
        EXPECT_EQ(botao->parentWidget(), busca);
        EXPECT_EQ(main->x(), 0);
        EXPECT_EQ(main->width(), 700);

        auto* rotulo = rotulo_da_linha(main);
        EXPECT_EQ(rotulo->geometry().topLeft(), QPoint(20, 10));
        EXPECT_EQ(busca->x(), 20);
        EXPECT_EQ(busca->width(), 660);
        // QRect::bottom() is top + height - 1, hence the + 1 before the gap: a label at y 10 that
        // is 16 high has bottom 25, so the container must start at 25 + 1 + 5 = 31.
        EXPECT_EQ(busca->y(), rotulo->geometry().bottom() + 1 + 5);
        // The row ends 5 + 10 pixels below its container: a container at y 31 that is 30 high has
        // bottom 60, giving a row height of 60 + 1 + 15 = 76.
        EXPECT_EQ(main->height(), busca->geometry().bottom() + 1 + 5 + 10);

        EXPECT_EQ(entrada->x(), 0);
        // A 5-pixel gap separates entry and button, and the button ends flush with the container's
        // right edge at its size-hint width, so the entry takes the remaining space.
        EXPECT_EQ(entrada->geometry().right() + 1 + 5, botao->x());
        EXPECT_EQ(botao->geometry().right() + 1, busca->width());
        EXPECT_EQ(botao->size().width(), botao->sizeHint().width());
    }
    EXPECT_EQ(d.linha_logo->y(), 0);
    // The rows touch: the watermark row starts on the pixel after the logo row ends.
    EXPECT_EQ(d.linha_marca->y(), d.linha_logo->geometry().bottom() + 1);

    // The Pix group under the rows, then the button.
    const QRect pix = d.pix.grupo->geometry();
    EXPECT_EQ(d.pix.grupo->parentWidget(), d.dialogo);
    EXPECT_EQ(pix.left(), 20);
    EXPECT_EQ(pix.width(), 660);
    // The Pix group starts 10 pixels below the watermark row, with the same 20-pixel side margins
    // as the rows.
    EXPECT_EQ(pix.top(), d.linha_marca->geometry().bottom() + 1 + 10);

    const QRect salvar = d.botao_salvar->geometry();
    EXPECT_EQ(salvar.left(), 20);
    EXPECT_EQ(salvar.width(), 660);
    EXPECT_EQ(salvar.top(), pix.bottom() + 1 + 20);
    // At least 16 pixels of height beyond the font's line height, room for the button's padding.
    EXPECT_GE(salvar.height(), d.botao_salvar->fontMetrics().height() + 16);
    // At least 20 pixels must remain between the button and the bottom of the 440-high dialog.
    EXPECT_LE(salvar.bottom() + 1 + 20, 440);
    // Nothing else lives in the dialog below the button.
    for (auto* filho : d.dialogo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_LE(filho->geometry().bottom(), salvar.bottom()) << filho->objectName().toStdString();
}

TEST_F(DialogoConfiguracoesTeste, salvar_isWhiteOnGreenWithTheArrowCursor) {
    auto d = abrir();
    // grab renders the button into a pixmap without needing it on a real screen, so the pixel
    // colours actually drawn can be read.
    const QImage imagem = d.botao_salvar->grab().toImage();
    ASSERT_FALSE(imagem.isNull());
    // Corners lie away from the text, so they show the background.
    for (QPoint ponto : {QPoint(2, 2), QPoint(imagem.width() - 3, imagem.height() - 3)})
        EXPECT_EQ(QColor(imagem.pixel(ponto)), QColor(0x27, 0xae, 0x60));
    // The palette check alone would not show what was painted, so the scan below looks for a pure
    // white pixel in the rendered image, stopping at the first one found.
    EXPECT_EQ(d.botao_salvar->palette().color(QPalette::ButtonText), QColor(Qt::white));
    bool tem_branco = false;
    for (int y = 0; y < imagem.height() && !tem_branco; ++y)
        for (int x = 0; x < imagem.width() && !tem_branco; ++x)
            tem_branco = QColor(imagem.pixel(x, y)) == QColor(Qt::white);
    EXPECT_TRUE(tem_branco) << "the text is drawn in white";
    EXPECT_EQ(d.botao_salvar->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(DialogoConfiguracoesTeste, enterAndEscape_neitherPressAButtonNorClose) {
    auto d = abrir();
    int cliques = 0;
    // With neither default nor autoDefault set, QDialog has no button to press on Enter; the
    // connected counter catches any click that happens anyway.
    for (auto* botao : {d.botao_logo, d.botao_marca, d.botao_salvar}) {
        EXPECT_FALSE(botao->isDefault());
        EXPECT_FALSE(botao->autoDefault());
        QObject::connect(botao, &QPushButton::clicked, [&cliques] { ++cliques; });
    }
    // The QPointer turns null if a key closes the dialog and deferred deletion then destroys it,
    // so the loop can assert survival without touching a dangling pointer.
    QPointer<QDialog> modal = d.dialogo;

    // Each target gets focus before the keys are sent: both entries, two of the buttons, and the
    // dialog itself.
    for (QWidget* alvo : std::initializer_list<QWidget*>{d.campo_logo, d.campo_marca,
                                                         d.botao_salvar, d.botao_logo, d.dialogo}) {
        SCOPED_TRACE(alvo->objectName().toStdString());
        alvo->setFocus();
        for (int tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            teclar(alvo, tecla);
            // Flushing after every key makes a close caused by that key visible at once as a null
            // QPointer.
            excluir_adiados();
            ASSERT_FALSE(modal.isNull());
            EXPECT_TRUE(modal->isVisible());
        }
    }
    EXPECT_EQ(cliques, 0);
    EXPECT_EQ(modal->result(), 0);
}

TEST_F(DialogoConfiguracoesTeste, closeButton_hidesAndDestroysTheDialog) {
    auto d = abrir(QStringLiteral("a"), QStringLiteral("b"));
    QPointer<QDialog> modal = d.dialogo;
    // close() returns true when the close event was accepted; the dialog hides at once but is only
    // scheduled for deletion.
    EXPECT_TRUE(modal->close());
    EXPECT_FALSE(modal->isVisible());
    excluir_adiados();
    EXPECT_TRUE(modal.isNull());
    // Once the dialog is destroyed, no modal widget remains to block the rest of the application.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
