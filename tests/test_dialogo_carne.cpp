// The installment book in the window, on Qt's offscreen platform: its button,
// the dialog's inputs and table as a person uses them, and the set saved and
// printed from there.
#include "app/dialogo_carne.h"
#include "app/nota_promissoria_app.h"
#include "support/impressoras_falsas.h"
#include "armazenamento/dados.h"
#include "support/dialogos_falsos.h"
#include "support/leitor_pdf.h"
#include "support/pagina_janela.h"
#include "support/support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using np::DialogoCarne;
using np::NotaPromissoriaApp;
using np::teste::DialogosFalsos;
using Caixa = DialogosFalsos::Caixa;
using Tipo = DialogosFalsos::Tipo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// fromUcs4 takes each character as a whole code point. The label's first character lies above
// U+FFFF, and the button test checks that it is that single code point.
const QString TEXTO_CARNE = QString::fromUcs4(U"\U0001F4D1 Carn\u00EA de parcelas");
const QString TEXTO_CONFIGURACOES = QString::fromUcs4(U"\u2699\uFE0F Configura\u00E7\u00F5es");

// Runs five passes, because handling one batch of events can post more events (layout, focus,
// deferred signals), and a single pass may leave those waiting.
void processar_eventos() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The bottom edge in parent coordinates. The button test subtracts it from the next button's top
// to measure the gap.
int rodape(const QWidget* w) {
    return w->geometry().y() + w->geometry().height();
}

// The fixture joins gtest to JanelaTeste, which supplies root, pasta, the fake dialogos (recorded
// caixas and pedidos_salvar, queued respostas_salvar and respostas_perguntas), the fake
// impressoras, and the entrada and botao lookups used here.
class DialogoCarneTest : public ::testing::Test, public np::teste::JanelaTeste {
  protected:
    // Showing the window and processing events first settles geometry and focus before any test
    // measures or clicks.
    void iniciar() {
        JanelaTeste::iniciar();
        root.show();
        processar_eventos();
    }

    // The ten required fields, with values chosen so the expected plans can be worked by hand:
    // 1.000,00 from a first due date of 31/01/2026, number 017.
    void preencher_formulario() {
        const std::pair<const char*, const char*> valores[] = {
            {"Número:", "017"},
            {"Vencimento (DD/MM/AAAA):", "31/01/2026"},
            {"Valor (R$):", "1.000,00"},
            {"Valor por Extenso:", "Mil reais"},
            {"Credor:", "Loja Modelo"},
            {"CPF/CNPJ Credor:", "12.345.678/0001-95"},
            {"Cidade:", "Curitiba"},
            {"Data Emissão (DD/MM/AAAA):", "15/01/2026"},
            {"Devedor:", "Cliente Exemplo"},
            {"CPF/CNPJ Devedor:", "529.982.247-25"},
        };
        for (const auto& [chave, texto] : valores)
            entrada(chave)->setText(QString::fromUtf8(texto));
    }

    // Returns null when the button is missing, so callers can ASSERT on it. Otherwise it clicks
    // the button and finds the new dialog among root's children.
    DialogoCarne* abrir() {
        QPushButton* carne = botao(TEXTO_CARNE);
        if (carne == nullptr)
            return nullptr;
        QTest::mouseClick(carne, Qt::LeftButton);
        processar_eventos();
        return root.findChild<DialogoCarne*>();
    }

    static QString celula(const DialogoCarne* d, int linha, int coluna) {
        const QTableWidgetItem* item = d->tabela_parcelas->item(linha, coluna);
        // A missing item gives a visible placeholder text instead of a null dereference, so a
        // wrong row or column fails as a plain mismatch.
        return item ? item->text() : QStringLiteral("<sem célula>");
    }

    // Types into the cell's editor as a person does, then Enter.
    static void editar(DialogoCarne* d, int linha, int coluna, const char* teclas) {
        // Opens the cell's own editor, selects its whole text so the keys replace it, types, and
        // commits with Return. Since it ASSERTs inside a void helper, a failure only leaves the
        // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        QTableWidget* tabela = d->tabela_parcelas;
        tabela->setCurrentCell(linha, coluna);
        tabela->editItem(tabela->item(linha, coluna));
        processar_eventos();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "no editor opened";
        editor->selectAll();
        QTest::keyClicks(editor, teclas);
        QTest::keyClick(editor, Qt::Key_Return);
        processar_eventos();
    }

    // Ctrl+A and Delete clear the field, masked ones included. The keys are then sent one by one,
    // so input masks react as they do to a person typing.
    static void digitar_em(QWidget* campo, const char* teclas) {
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, teclas);
        processar_eventos();
    }
};

// ------------------------------------------------------------------ button

TEST_F(DialogoCarneTest, button_fourthUnderSettings15pxBelowInItsStyle) {
    iniciar();
    // Five buttons are expected in the bar: the settings button third, the installment book
    // fourth, and one more after them.
    const auto botoes = barra()->findChildren<QPushButton*>();
    // The register's button follows it.
    ASSERT_EQ(botoes.size(), 5);
    QPushButton* configuracoes = botoes[2];
    QPushButton* carne = botoes[3];
    EXPECT_EQ(configuracoes->text(), TEXTO_CONFIGURACOES);
    EXPECT_EQ(carne->text().toUcs4(), TEXTO_CARNE.toUcs4());
    EXPECT_EQ(carne->text().toUcs4().front(), 0x1F4D1u);
    EXPECT_EQ(carne->y() - rodape(configuracoes), 15);
    EXPECT_EQ(carne->x(), configuracoes->x());
    EXPECT_EQ(carne->width(), configuracoes->width());
    EXPECT_EQ(carne->height(), configuracoes->height());
    EXPECT_EQ(carne->font(), configuracoes->font());
    EXPECT_EQ(carne->cursor().shape(), Qt::PointingHandCursor);
    // The pixel at (2,2) falls inside the button's background. The scan stops at the first white
    // pixel, which shows that white text was drawn.
    const QImage imagem = carne->grab().toImage();
    EXPECT_EQ(imagem.pixelColor(2, 2), QColor("#8e44ad"));
    bool texto_branco = false;
    for (int y = 0; y < imagem.height() && !texto_branco; ++y)
        for (int x = 0; x < imagem.width() && !texto_branco; ++x)
            texto_branco = imagem.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(texto_branco);
}

// ------------------------------------------------------------------ dialog

TEST_F(DialogoCarneTest, click_opensTheModalDialogPrefilledFromTheForm) {
    iniciar();
    preencher_formulario();
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Carnê de Notas Promissórias"));
    EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);

    // Default plan: 12 installments within 1 to 120, monthly, the whole amount divided among them,
    // and two notes to a sheet out of two choices.
    EXPECT_EQ(d->campo_quantidade->value(), 12);
    EXPECT_EQ(d->campo_quantidade->minimum(), 1);
    EXPECT_EQ(d->campo_quantidade->maximum(), 120);
    EXPECT_EQ(d->campo_primeiro_vencimento->text(), QStringLiteral("31/01/2026"));
    EXPECT_EQ(d->seletor_intervalo->currentText(), QStringLiteral("Mensal"));
    std::vector<QString> intervalos;
    for (int i = 0; i < d->seletor_intervalo->count(); ++i)
        intervalos.push_back(d->seletor_intervalo->itemText(i));
    EXPECT_THAT(intervalos, ElementsAre("Mensal", "Quinzenal", "Semanal"));
    EXPECT_EQ(d->campo_valor->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(d->opcao_total->text(), QStringLiteral("Valor total, dividido entre as parcelas"));
    EXPECT_EQ(d->opcao_cada->text(), QStringLiteral("Valor de cada parcela"));
    EXPECT_TRUE(d->opcao_total->isChecked());
    EXPECT_EQ(d->seletor_por_folha->currentText(), QStringLiteral("2"));
    EXPECT_EQ(d->seletor_por_folha->count(), 2);

    QTableWidget* tabela = d->tabela_parcelas;
    std::vector<QString> cabecalhos;
    for (int c = 0; c < tabela->columnCount(); ++c)
        cabecalhos.push_back(tabela->horizontalHeaderItem(c)->text());
    EXPECT_THAT(cabecalhos, ElementsAre("Parcela", QString::fromUtf8("Número"), "Vencimento",
                                        "Valor (R$)", "Valor por extenso"));
    ASSERT_EQ(tabela->rowCount(), 12);
    EXPECT_EQ(celula(d, 11, DialogoCarne::ColParcela), QStringLiteral("12"));
    // The number is built from the form's number, then the installment index and the count, each
    // as two digits here: 017-12/12.
    EXPECT_EQ(celula(d, 11, DialogoCarne::ColNumero), QStringLiteral("017-12/12"));
    // A monthly step from 31/01/2026 falls back to the last day of February, 28/02/2026.
    EXPECT_EQ(celula(d, 1, DialogoCarne::ColVencimento), QStringLiteral("28/02/2026"));
    // 1.000,00 divided by 12 gives 83,33 each. Eleven of those make 916,63, so the last
    // installment takes the remaining 83,37.
    EXPECT_EQ(celula(d, 0, DialogoCarne::ColValor), QStringLiteral("83,33"));
    EXPECT_EQ(celula(d, 11, DialogoCarne::ColValor), QStringLiteral("83,37"));
    EXPECT_EQ(celula(d, 11, DialogoCarne::ColExtenso),
              QString::fromUtf8("Oitenta e três reais e trinta e sete centavos"));
    EXPECT_EQ(d->rotulo_total->text(), QStringLiteral("Total: R$ 1.000,00"));
    EXPECT_EQ(d->botao_salvar->text(), QString::fromUcs4(U"\U0001F4BE Salvar carn\u00EA em PDF"));
    EXPECT_EQ(d->botao_imprimir->text(),
              QString::fromUcs4(U"\U0001F5A8\uFE0F Imprimir carn\u00EA"));
    const QImage salvar = d->botao_salvar->grab().toImage();
    const QImage imprimir = d->botao_imprimir->grab().toImage();
    EXPECT_EQ(salvar.pixelColor(2, 2), QColor("#3498db"));
    EXPECT_EQ(imprimir.pixelColor(2, 2), QColor("#27ae60"));
}

TEST_F(DialogoCarneTest, prefill_aDueDateThatIsNoDateStaysOut_theAmountAsTheMaskShowsIt) {
    iniciar();
    // April has 30 days, so 31/04/2026 is no date and the first due date is left empty. The four
    // digits 1234 are read as cents by the amount mask, giving 12,34.
    entrada("Vencimento (DD/MM/AAAA):")->setText(QStringLiteral("31/04/2026"));
    entrada("Valor (R$):")->setText(QStringLiteral("1234"));
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->campo_primeiro_vencimento->text(), QString());
    EXPECT_EQ(d->campo_valor->text(), QStringLiteral("12,34"));
    // Without a number on the form the installments are "k/N" alone.
    EXPECT_EQ(celula(d, 0, DialogoCarne::ColNumero), QStringLiteral("01/12"));
    EXPECT_EQ(celula(d, 0, DialogoCarne::ColVencimento), QString());
}

TEST_F(DialogoCarneTest, tab_walksTheInputsInOrderThenTheTableThenTheButtons) {
    iniciar();
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    d->activateWindow();
    d->campo_quantidade->setFocus();
    processar_eventos();
    std::vector<QWidget*> ordem{QApplication::focusWidget()};
    // Eight Tab presses after the starting widget give nine stops, one for each widget listed
    // below.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        processar_eventos();
        ordem.push_back(QApplication::focusWidget());
    }
    // The spin box's own text box holds the focus for it.
    auto dono = [](QWidget* w) -> QWidget* {
        return w && qobject_cast<QSpinBox*>(w->parentWidget()) ? w->parentWidget() : w;
    };
    std::vector<QWidget*> vistos;
    for (QWidget* w : ordem)
        vistos.push_back(dono(w));
    // Of the two choices of the amount, the checked one takes the Tab.
    EXPECT_THAT(vistos,
                ElementsAre(d->campo_quantidade, d->campo_primeiro_vencimento, d->seletor_intervalo,
                            d->campo_valor, d->opcao_total, d->seletor_por_folha,
                            d->tabela_parcelas, d->botao_salvar, d->botao_imprimir));
}

TEST_F(DialogoCarneTest, typingTheInputs_masksThemAndRecomputesTheTable) {
    iniciar();
    preencher_formulario();
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);

    digitar_em(d->campo_quantidade, "4");
    // The mask inserts the slashes itself, so the eight digits become 30/11/2027.
    digitar_em(d->campo_primeiro_vencimento, "30112027");
    EXPECT_EQ(d->campo_primeiro_vencimento->text(), QStringLiteral("30/11/2027"));
    digitar_em(d->campo_valor, "10000");
    EXPECT_EQ(d->campo_valor->text(), QStringLiteral("100,00"));
    ASSERT_EQ(d->tabela_parcelas->rowCount(), 4);
    // A monthly plan from 30/11/2027 keeps the 30th and steps back to 29 in February, since 2028
    // is a leap year. 100,00 over 4 installments gives exactly 25,00 each.
    const char* mensais[] = {"30/11/2027", "30/12/2027", "30/01/2028", "29/02/2028"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(celula(d, k, DialogoCarne::ColVencimento), QString::fromUtf8(mensais[k]));
    EXPECT_EQ(celula(d, 3, DialogoCarne::ColNumero), QStringLiteral("017-04/04"));
    EXPECT_EQ(celula(d, 3, DialogoCarne::ColValor), QStringLiteral("25,00"));

    // Index 2 is Semanal, seven days later: 07/12/2027. Index 1 is Quinzenal, fifteen days later:
    // 15/12/2027.
    d->seletor_intervalo->setCurrentIndex(2);
    EXPECT_EQ(celula(d, 1, DialogoCarne::ColVencimento), QStringLiteral("07/12/2027"));
    d->seletor_intervalo->setCurrentIndex(1);
    EXPECT_EQ(celula(d, 1, DialogoCarne::ColVencimento), QStringLiteral("15/12/2027"));

    // With each installment worth the whole amount, 4 × 100,00 makes a total of 400,00.
    d->opcao_cada->click();
    EXPECT_EQ(celula(d, 0, DialogoCarne::ColValor), QStringLiteral("100,00"));
    EXPECT_EQ(celula(d, 0, DialogoCarne::ColExtenso), QStringLiteral("Cem reais"));
    EXPECT_EQ(d->rotulo_total->text(), QStringLiteral("Total: R$ 400,00"));
}

TEST_F(DialogoCarneTest, editingACell_masked_wordsAndTotalFollow_badDateShownInRed) {
    iniciar();
    preencher_formulario();
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    digitar_em(d->campo_quantidade, "3");
    // 100,00 in 3 installments: 33,33, 33,33 and 33,34.
    digitar_em(d->campo_valor, "10000");

    // Editing the second installment to 50,00 makes the total 33,33 + 50,00 + 33,34 = 116,67, and
    // its words in the last column follow the new value.
    ASSERT_NO_FATAL_FAILURE(editar(d, 1, DialogoCarne::ColValor, "5000"));
    EXPECT_EQ(celula(d, 1, DialogoCarne::ColValor), QStringLiteral("50,00"));
    EXPECT_EQ(celula(d, 1, DialogoCarne::ColExtenso), QStringLiteral("Cinquenta reais"));
    EXPECT_EQ(d->rotulo_total->text(), QStringLiteral("Total: R$ 116,67"));

    // The trailing x is refused by the mask. The remaining 31/04/2026 is kept as typed but drawn
    // in the error colour, while a valid date cell keeps no foreground brush.
    ASSERT_NO_FATAL_FAILURE(editar(d, 2, DialogoCarne::ColVencimento, "31/04/2026x"));
    EXPECT_EQ(celula(d, 2, DialogoCarne::ColVencimento), QStringLiteral("31/04/2026"));
    EXPECT_EQ(d->tabela_parcelas->item(2, DialogoCarne::ColVencimento)->foreground().color(),
              QColor("#c0392b"));
    EXPECT_EQ(d->tabela_parcelas->item(1, DialogoCarne::ColVencimento)->foreground().style(),
              Qt::NoBrush);

    // The other columns are the plan's, not the user's.
    for (int coluna : {DialogoCarne::ColParcela, DialogoCarne::ColNumero, DialogoCarne::ColExtenso})
        EXPECT_FALSE(d->tabela_parcelas->item(0, coluna)->flags() & Qt::ItemIsEditable) << coluna;

    // Writing stops at the bad date, named by its installment.
    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "c.pdf").string()));
    d->botao_salvar->click();
    EXPECT_THAT(dialogos.caixas,
                ElementsAre(Caixa{
                    Tipo::erro, "Erro",
                    QString::fromUtf8("Data inválida: parcela 3\nUse o formato DD/MM/AAAA")}));
    EXPECT_THAT(dialogos.pedidos_salvar, IsEmpty());
}

// A first due date typed in full whose day is not in the calendar is told as
// such when saving or printing; an unfinished or empty one as before.
TEST_F(DialogoCarneTest, firstDueDateThatDoesNotExist_saysSo_otherBadOnesAsBefore) {
    iniciar();
    preencher_formulario();
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    digitar_em(d->campo_quantidade, "3");
    struct Caso {
        const char* primeiro;
        const char* erro; // null: saved
    };
    // 29/02/2027 fails because 2027 is not a leap year. A date that is too short or empty gives
    // the generic format message, named by installment 1.
    const Caso casos[] = {
        {"31/02/2027",
         "Data inválida: Primeiro vencimento (DD/MM/AAAA):\nA data 31/02/2027 não existe"},
        {"29/02/2027",
         "Data inválida: Primeiro vencimento (DD/MM/AAAA):\nA data 29/02/2027 não existe"},
        {"31/04/2027",
         "Data inválida: Primeiro vencimento (DD/MM/AAAA):\nA data 31/04/2027 não existe"},
        {"3/2/27", "Data inválida: parcela 1\nUse o formato DD/MM/AAAA"},
        {"", "Data inválida: parcela 1\nUse o formato DD/MM/AAAA"},
        {"29/02/2028", nullptr},
    };
    // Each case clears the recorded boxes and prompts and queues the destination again, so every
    // case starts from the same state.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.primeiro);
        dialogos.caixas.clear();
        dialogos.pedidos_salvar.clear();
        const fs::path destino = pasta / "c.pdf";
        dialogos.respostas_salvar = {QString::fromStdString(destino.string())};
        d->campo_primeiro_vencimento->setText(QString::fromUtf8(caso.primeiro));

        d->botao_salvar->click();

        // A bad date must stop printing too, with the same box each time: two boxes, no prompt, no
        // file and nothing printed.
        if (caso.erro != nullptr) {
            d->botao_imprimir->click();
            const Caixa caixa{Tipo::erro, "Erro", QString::fromUtf8(caso.erro)};
            EXPECT_THAT(dialogos.caixas, ElementsAre(caixa, caixa));
            EXPECT_THAT(dialogos.pedidos_salvar, IsEmpty());
            EXPECT_FALSE(fs::exists(destino));
            EXPECT_TRUE(impressoras.impressos.empty());
            continue;
        }
        // 29/02/2028 exists, so the save goes through. Three installments at two to a sheet make
        // two pages, and the first page holds the first two due dates, one month apart.
        EXPECT_THAT(dialogos.caixas,
                    ElementsAre(Caixa{Tipo::informacao, "Sucesso",
                                      QString::fromStdString("Carnê salvo em " +
                                                             destino.string())}));
        np::teste::LeitorPdf leitor;
        const auto paginas = leitor.ler_paginas(destino);
        ASSERT_EQ(paginas.size(), 2u);
        EXPECT_NE(paginas[0].achar("VENCIMENTO: 29/02/2028"), nullptr);
        EXPECT_NE(paginas[0].achar("VENCIMENTO: 29/03/2028"), nullptr);
    }
}

// At the largest count the numbers grow to "017-001/120", and a large amount
// to many digits: each column is at least as wide as its longest text, with
// the margins a cell keeps around it, so that none is cut.
TEST_F(DialogoCarneTest, at120Installments_theColumnsHoldTheirWholeTexts) {
    iniciar();
    preencher_formulario();
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    // With 120 installments each index takes three digits. The 18 digits typed become
    // 9.999.999.999.999.999,99. Each of 119 rows gets 83.333.333.333.333,33, and the last row
    // takes what is left, 83.333.333.333.333,72.
    digitar_em(d->campo_quantidade, "120");
    digitar_em(d->campo_valor, "999999999999999999");
    processar_eventos();
    QTableWidget* tabela = d->tabela_parcelas;
    ASSERT_EQ(tabela->rowCount(), 120);
    EXPECT_EQ(celula(d, 0, DialogoCarne::ColNumero), QStringLiteral("017-001/120"));
    EXPECT_EQ(celula(d, 119, DialogoCarne::ColValor), QStringLiteral("83.333.333.333.333,72"));

    const QFontMetrics metricas(tabela->font());
    // Each side of a cell gets the style's focus-frame margin plus one pixel, so the total is
    // twice that sum.
    const int margens =
        2 * (tabela->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabela) + 1);
    // For each column, finds the widest text in pixels of the table's font, then requires the
    // column to hold that text plus both margins.
    for (const int coluna :
         {DialogoCarne::ColNumero, DialogoCarne::ColVencimento, DialogoCarne::ColValor}) {
        int mais_longo = 0;
        QString texto;
        for (int linha = 0; linha < tabela->rowCount(); ++linha) {
            const int largura = metricas.horizontalAdvance(celula(d, linha, coluna));
            if (largura > mais_longo) {
                mais_longo = largura;
                texto = celula(d, linha, coluna);
            }
        }
        EXPECT_GE(tabela->columnWidth(coluna), mais_longo + margens) << texto.toStdString();
    }

    // An amount edited longer by hand widens its column too.
    digitar_em(d->campo_quantidade, "2");
    digitar_em(d->campo_valor, "10000");
    ASSERT_EQ(celula(d, 0, DialogoCarne::ColValor), QStringLiteral("50,00"));
    ASSERT_NO_FATAL_FAILURE(editar(d, 0, DialogoCarne::ColValor, "999999999999999999"));
    EXPECT_GE(tabela->columnWidth(DialogoCarne::ColValor),
              metricas.horizontalAdvance(QStringLiteral("9.999.999.999.999.999,99")) + margens);
}

// Rows edited to add up to other than "Valor (R$):" show by how much beside
// the total, and the set is not written before the user agrees.
TEST_F(DialogoCarneTest, editedAmountsThatNoLongerAddUp_showTheDifferenceAndAskBeforeSaving) {
    iniciar();
    preencher_formulario();
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    digitar_em(d->campo_quantidade, "3");
    // 100,00 in 3 installments gives 33,33, 33,33 and 33,34, which add up exactly, so the
    // difference label starts hidden.
    digitar_em(d->campo_valor, "10000");
    EXPECT_FALSE(d->rotulo_diferenca->isVisible());

    struct Edicao {
        const char* teclas;
        const char* total;
        const char* diferenca; // empty: the label is hidden
    };
    // The keys 4333 set the second installment to 43,33, making 110,00, 10,00 more than the
    // amount. 2333 gives 90,00, 10,00 less. 3333 restores 33,33 and hides the label again.
    const Edicao edicoes[] = {
        {"4333", "Total: R$ 110,00", "Diferença: R$ 10,00 a mais"},
        {"2333", "Total: R$ 90,00", "Diferença: R$ 10,00 a menos"},
        {"3333", "Total: R$ 100,00", ""},
        {"4333", "Total: R$ 110,00", "Diferença: R$ 10,00 a mais"},
    };
    for (const Edicao& edicao : edicoes) {
        SCOPED_TRACE(edicao.teclas);
        ASSERT_NO_FATAL_FAILURE(editar(d, 1, DialogoCarne::ColValor, edicao.teclas));
        EXPECT_EQ(d->rotulo_total->text(), QString::fromUtf8(edicao.total));
        EXPECT_EQ(d->rotulo_diferenca->text(), QString::fromUtf8(edicao.diferenca));
        EXPECT_EQ(d->rotulo_diferenca->isVisible(), *edicao.diferenca != '\0');
    }

    // "Não": nothing is written and the dialog keeps everything typed.
    const fs::path destino = pasta / "c.pdf";
    dialogos.respostas_salvar.push_back(QString::fromStdString(destino.string()));
    // The single false answers the question. No file prompt follows, no PDF and no form data file
    // are written, and every value in the dialog stays as it was.
    dialogos.respostas_perguntas = {false};
    d->botao_salvar->click();
    const Caixa pergunta{Tipo::pergunta, "Aviso",
                         QString::fromUtf8("A soma das parcelas (R$ 110,00) é diferente do valor "
                                           "informado (R$ 100,00): R$ 10,00 a mais.\n"
                                           "Salvar mesmo assim?")};
    EXPECT_THAT(dialogos.caixas, ElementsAre(pergunta));
    EXPECT_THAT(dialogos.pedidos_salvar, IsEmpty());
    EXPECT_FALSE(fs::exists(destino));
    EXPECT_FALSE(fs::exists(pasta / "dados_salvos.json"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(celula(d, 1, DialogoCarne::ColValor), QStringLiteral("43,33"));
    EXPECT_EQ(d->campo_valor->text(), QStringLiteral("100,00"));
    EXPECT_EQ(d->campo_quantidade->value(), 3);

    // "Sim": the set is written as edited.
    dialogos.caixas.clear();
    dialogos.respostas_perguntas = {true};
    // The file prompt answer queued earlier was never used, so this save still has it. The pages
    // show the edited amounts: 33,33 and 43,33 on the first sheet, 33,34 on the second.
    d->botao_salvar->click();
    EXPECT_THAT(
        dialogos.caixas,
        ElementsAre(pergunta, Caixa{Tipo::informacao, "Sucesso",
                                    QString::fromStdString("Carnê salvo em " + destino.string())}));
    np::teste::LeitorPdf leitor;
    const auto paginas = leitor.ler_paginas(destino);
    ASSERT_EQ(paginas.size(), 2u);
    EXPECT_NE(paginas[0].achar("VALOR: R$ 33,33"), nullptr);
    EXPECT_NE(paginas[0].achar("VALOR: R$ 43,33"), nullptr);
    EXPECT_NE(paginas[1].achar("VALOR: R$ 33,34"), nullptr);
}

TEST_F(DialogoCarneTest, amountTooSmall_theLineSaysSoAndSavingShowsTheBox) {
    iniciar();
    preencher_formulario();
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    digitar_em(d->campo_quantidade, "5");
    // 0,04 in 5 installments is less than one cent each, so the total line shows the message and
    // the value cells are left empty and not editable.
    digitar_em(d->campo_valor, "4");
    EXPECT_EQ(d->campo_valor->text(), QStringLiteral("0,04"));
    EXPECT_EQ(d->rotulo_total->text(),
              QString::fromUtf8("O valor é pequeno demais para 5 parcelas."));
    EXPECT_EQ(celula(d, 0, DialogoCarne::ColValor), QString());
    EXPECT_FALSE(d->tabela_parcelas->item(0, DialogoCarne::ColValor)->flags() & Qt::ItemIsEditable);

    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "c.pdf").string()));
    // Saving and printing each show the same error box before any prompt, and neither the form
    // data, the PDF nor the print file carne_job.pdf is written.
    d->botao_salvar->click();
    d->botao_imprimir->click();
    const Caixa caixa{Tipo::erro, "Erro",
                      QString::fromUtf8("O valor é pequeno demais para 5 parcelas.")};
    EXPECT_THAT(dialogos.caixas, ElementsAre(caixa, caixa));
    EXPECT_THAT(dialogos.pedidos_salvar, IsEmpty());
    EXPECT_FALSE(fs::exists(pasta / "dados_salvos.json"));
    EXPECT_FALSE(fs::exists(pasta / "carne_job.pdf"));
}

TEST_F(DialogoCarneTest, save_writesTheSetWithTheFormsValuesThenTheFormsData) {
    iniciar();
    preencher_formulario();
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    digitar_em(d->campo_quantidade, "3");
    // Index 0 of the per-sheet choice puts one note to a sheet, so 3 installments make 3 pages.
    d->seletor_por_folha->setCurrentIndex(0);
    entrada_adicional("Avalista:")->setText(QStringLiteral("Ana Avalista"));
    entrada_adicional("CPF/CNPJ Avalista:")->setText(QStringLiteral("111.444.777-35"));
    const fs::path destino = pasta / "carne.pdf";
    dialogos.respostas_salvar.push_back(QString::fromStdString(destino.string()));

    d->botao_salvar->click();

    EXPECT_THAT(dialogos.caixas,
                ElementsAre(Caixa{Tipo::informacao, "Sucesso",
                                  QString::fromStdString("Carnê salvo em " + destino.string())}));
    np::teste::LeitorPdf leitor;
    const auto paginas = leitor.ler_paginas(destino);
    ASSERT_EQ(paginas.size(), 3u) << "one to a sheet";
    EXPECT_NE(paginas[2].achar("NOTA PROMISSÓRIA Nº 017-03/03"), nullptr);
    // 1.000,00 over 3 gives 333,33 twice, 666,66 in all, so the third installment takes the
    // remaining 333,34.
    EXPECT_NE(paginas[2].achar("VALOR: R$ 333,34"), nullptr);
    EXPECT_NE(paginas[2].achar("Nome: Cliente Exemplo"), nullptr);
    EXPECT_NE(paginas[2].achar("Emissão: Curitiba, 15/01/2026"), nullptr);
    EXPECT_NE(paginas[2].achar("Assinatura do Avalista"), nullptr) << "the optional values too";
    EXPECT_NE(paginas[2].achar("Nome: Ana Avalista"), nullptr);
    const auto dados =
        np::armazenamento::Dados::parse(np::teste::ler_arquivo(pasta / "dados_salvos.json"));
    // The saved form data holds the twelve members of the main form, with the form's own amount
    // rather than an installment's.
    EXPECT_EQ(dados.size(), 12u);
    EXPECT_EQ(dados.at("Valor (R$):"), "1.000,00") << "the form's data, not the installments'";
    EXPECT_EQ(dados.at("Credor:"), "Loja Modelo");
    EXPECT_TRUE(d->isVisible()) << "the dialog stays for a print";
}

TEST_F(DialogoCarneTest, print_onTheMainWindowsPrinter) {
    // The fake printers are set before the window starts, so the window picks "Jato" as its
    // printer and the dialog is expected to use it.
    impressoras.nomes = {"Laser", "Jato"};
    impressoras.nome_padrao = "Jato";
    iniciar();
    preencher_formulario();
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);

    d->botao_imprimir->click();

    ASSERT_EQ(impressoras.impressos.size(), 1u);
    // fs::equivalent checks that both paths lead to the same file, whatever their spelling.
    EXPECT_TRUE(fs::equivalent(impressoras.impressos[0].caminho, pasta / "carne_job.pdf"));
    EXPECT_EQ(impressoras.impressos[0].impressora, "Jato");
    EXPECT_THAT(dialogos.caixas, ElementsAre(Caixa{Tipo::informacao, QString::fromUtf8("Impressão"),
                                                   QString::fromUtf8("Carnê enviado para: Jato")}));
    np::teste::LeitorPdf leitor;
    // 12 installments at two to a sheet make 6 pages.
    EXPECT_EQ(leitor.ler_paginas(pasta / "carne_job.pdf").size(), 6u);
}

TEST_F(DialogoCarneTest, dueBeforeIssue_asksAndNaoWritesNothing) {
    iniciar();
    preencher_formulario();
    // An issue date of 01/03/2026 comes after the first due date of 31/01/2026, so installment 1
    // is due before issue.
    entrada("Data Emissão (DD/MM/AAAA):")->setText(QStringLiteral("01/03/2026"));
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "c.pdf").string()));
    // No answer is queued in respostas_perguntas, and the test expects this to work as "Não":
    // nothing is written.
    d->botao_salvar->click();
    EXPECT_THAT(dialogos.caixas,
                ElementsAre(Caixa{Tipo::pergunta, "Aviso",
                                  QString::fromUtf8("A parcela 1 vence antes da data de emissão.\n"
                                                    "Continuar mesmo assim?")}));
    EXPECT_FALSE(fs::exists(pasta / "c.pdf"));
    // The cursor waits on that installment's due date.
    EXPECT_EQ(d->tabela_parcelas->currentRow(), 0);
    EXPECT_EQ(d->tabela_parcelas->currentColumn(), DialogoCarne::ColVencimento);
    EXPECT_EQ(d->focusWidget(), d->tabela_parcelas);
}

// The form's required values are the same on every note: one box for the
// set, and after "Não" the cursor waits in the first of them on the form,
// behind the dialog, for when the dialog is closed.
TEST_F(DialogoCarneTest, requiredValuesMissingOnTheForm_askedOnceForTheSet_naoWritesNothing) {
    iniciar();
    preencher_formulario();
    // With two required fields cleared, a single box lists both for the whole set, once for saving
    // and once for printing.
    entrada("Cidade:")->clear();
    entrada("CPF/CNPJ Devedor:")->clear();
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "c.pdf").string()));
    d->botao_salvar->click();
    d->botao_imprimir->click();
    const QString lista = QString::fromUtf8("Faltam dados obrigatórios das notas:\n"
                                            "• Cidade\n"
                                            "• CPF/CNPJ Devedor\n\n"
                                            "Sem eles, as notas podem não ter validade como notas "
                                            "promissórias.\n");
    EXPECT_THAT(dialogos.caixas,
                ElementsAre(Caixa{Tipo::pergunta, "Aviso", lista + "Salvar mesmo assim?"},
                            Caixa{Tipo::pergunta, "Aviso", lista + "Imprimir mesmo assim?"}));
    EXPECT_TRUE(dialogos.pedidos_salvar.empty());
    EXPECT_FALSE(fs::exists(pasta / "c.pdf"));
    EXPECT_TRUE(impressoras.impressos.empty());
    EXPECT_FALSE(fs::exists(pasta / "dados_salvos.json"));
    // After "Não", focus on the main window goes to the first missing field on the form, Cidade.
    EXPECT_EQ(root.focusWidget(), entrada("Cidade:"));
    EXPECT_TRUE(d->isVisible());
}

TEST_F(DialogoCarneTest, badTaxpayerNumberOnTheForm_askedOnceForTheWholeSet) {
    iniciar();
    preencher_formulario();
    // The taxpayer number differs from the form's accepted one only in its last digit, and the
    // test expects it to be reported as invalid.
    entrada("CPF/CNPJ Devedor:")->setText(QStringLiteral("529.982.247-24"));
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    // The queued true answers the question, so the save goes on: 12 installments at two to a sheet
    // make 6 pages.
    dialogos.respostas_perguntas = {true};
    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "c.pdf").string()));
    d->botao_salvar->click();
    EXPECT_THAT(dialogos.caixas,
                ElementsAre(Caixa{Tipo::pergunta, "Aviso",
                                  QString::fromUtf8("O CPF/CNPJ do devedor (529.982.247-24) não é "
                                                    "válido.\nSalvar mesmo assim?")},
                            Caixa{Tipo::informacao, "Sucesso",
                                  QString::fromStdString("Carnê salvo em " +
                                                         (pasta / "c.pdf").string())}));
    np::teste::LeitorPdf leitor;
    EXPECT_EQ(leitor.ler_paginas(pasta / "c.pdf").size(), 6u);
}

TEST_F(DialogoCarneTest, enterClosesNothing_escapeClosesAskingFirstWhenSomethingTypedWouldBeLost) {
    iniciar();
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    QPointer<DialogoCarne> guarda(d);
    // Return must not close the dialog, and it must not raise any box.
    QTest::keyClick(d, Qt::Key_Return);
    processar_eventos();
    EXPECT_TRUE(d->isVisible());
    EXPECT_THAT(dialogos.caixas, IsEmpty());

    // An edited installment: "Não" keeps it, "Sim" closes.
    d->tabela_parcelas->item(0, DialogoCarne::ColValor)->setText(QStringLiteral("1,00"));
    QTest::keyClick(d, Qt::Key_Escape);
    processar_eventos();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->tabela_parcelas->item(0, DialogoCarne::ColValor)->text(), QStringLiteral("1,00"));
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, Tipo::pergunta);
    // With true queued, Escape closes the dialog. Sending the posted DeferredDelete events lets it
    // be deleted, which nulls the QPointer.
    dialogos.respostas_perguntas.push_back(true);
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guarda.isNull());
    EXPECT_EQ(dialogos.caixas.size(), 2u);

    // Untouched: Escape closes without a word; so does the window's button.
    dialogos.caixas.clear();
    // A dialog opened and left untouched closes silently, both by Escape and by close(), and each
    // one is deleted.
    for (const bool por_escape : {true, false}) {
        QPointer<DialogoCarne> outro(abrir());
        ASSERT_FALSE(outro.isNull());
        if (por_escape)
            QTest::keyClick(outro, Qt::Key_Escape);
        else
            outro->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(outro.isNull());
    }
    EXPECT_THAT(dialogos.caixas, IsEmpty());
}

// Escape right after the book was saved loses nothing: it closes without asking.
TEST_F(DialogoCarneTest, escapeRightAfterASave_closesWithoutAsking) {
    iniciar();
    preencher_formulario();
    DialogoCarne* d = abrir();
    ASSERT_NE(d, nullptr);
    QPointer<DialogoCarne> guarda(d);
    // The edited value makes the installments' sum differ from the amount, so the save asks first;
    // the queued true lets it write the file.
    d->tabela_parcelas->item(0, DialogoCarne::ColValor)->setText(QStringLiteral("1,00"));
    dialogos.respostas_perguntas = {true};
    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "c.pdf").string()));
    d->botao_salvar->click();
    ASSERT_TRUE(fs::exists(pasta / "c.pdf"));
    dialogos.caixas.clear();
    // Once the save has written the file, the edit counts as kept, so Escape closes without a box.
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guarda.isNull());
    EXPECT_THAT(dialogos.caixas, IsEmpty());
}

} // namespace
