// The clerk's checks in the window: CPF/CNPJ fields take their shape when the
// focus leaves them, and a doubtful note asks before it is saved.
#include "app/dialogos_qt.h"
#include "app/nota_promissoria_app.h"
#include "support/impressoras_falsas.h"
#include "support/dialogos_falsos.h"
#include "support/pagina_janela.h"
#include "support/support.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using np::teste::DialogosFalsos;

// Each test starts from a fresh window built by iniciar() in SetUp; entrada, entrada_adicional,
// salvar, imprimir, dialogos, impressoras, pasta and root come from JanelaTeste.
class Conferencia : public ::testing::Test, public np::teste::JanelaTeste {
  protected:
    void SetUp() override { iniciar(); }

    // Sends FocusOut straight to the field through sendEvent, which is synchronous, so whatever
    // the field does on losing focus has run when sair returns, without moving the real focus or
    // showing the window.
    void sair(QLineEdit* campo) {
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(campo, &saida);
    }

    // Every value the law requires, and nothing to ask about.
    void preencher_completa() {
        // Keys are the labels entrada() looks up, trailing colon included; the debtor's number is
        // given already shaped so that nothing in this form raises a question, which
        // validNote_savedWithoutAQuestion relies on.
        const std::pair<const char*, const char*> valores[] = {
            {"Valor (R$):", "1,00"},
            {"Valor por Extenso:", "Um real"},
            {"Credor:", "Loja"},
            {"Cidade:", "Curitiba"},
            {"Data Emissão (DD/MM/AAAA):", "01/07/2025"},
            {"Devedor:", "Rui"},
            {"CPF/CNPJ Devedor:", "529.982.247-25"},
        };
        // Only these fields are set; any other field keeps whatever an earlier step typed into it.
        for (const auto& [chave, texto] : valores)
            entrada(chave)->setText(QString::fromUtf8(texto));
    }
};

// One text typed into a CPF/CNPJ field and the text the field must show once the focus leaves it.
struct CasoForma {
    const char* digitado;
    const char* mostrado;
};

class FormaDoCadastro : public Conferencia, public ::testing::WithParamInterface<CasoForma> {};

// The same case runs through the creditor's, the debtor's and the guarantor's fields; the
// guarantor's field is in the optional group and is found with entrada_adicional, and ASSERT_NE
// ends the test if a label is not found.
TEST_P(FormaDoCadastro, onLeavingEachCpfCnpjField) {
    for (QLineEdit* campo : {entrada("CPF/CNPJ Credor:"), entrada("CPF/CNPJ Devedor:"),
                             entrada_adicional("CPF/CNPJ Avalista:")}) {
        ASSERT_NE(campo, nullptr);
        campo->setText(QString::fromUtf8(GetParam().digitado));
        sair(campo);
        EXPECT_EQ(campo->text(), QString::fromUtf8(GetParam().mostrado));
    }
}

// Eleven digits take the 3.3.3-2 shape ("52998224725" becomes "529.982.247-25") and fourteen
// characters the 2.3.3/4-2 shape with letters upper-cased ("12abc34501de35" becomes
// "12.ABC.345/01DE-35"); the kept cases are the first number with its last digit changed, a partly
// punctuated text, a leading blank and a short text starting with a letter.
INSTANTIATE_TEST_SUITE_P(Casos, FormaDoCadastro,
                         ::testing::Values(CasoForma{"52998224725", "529.982.247-25"},
                                           CasoForma{"12abc34501de35", "12.ABC.345/01DE-35"},
                                           CasoForma{"12345678000195", "12.345.678/0001-95"},
                                           // Left exactly as typed:
                                           CasoForma{"52998224724", "52998224724"},
                                           CasoForma{"529.982.24725", "529.982.24725"},
                                           CasoForma{" 52998224725", " 52998224725"},
                                           CasoForma{"X1234567", "X1234567"}));

// An eleven-digit text in Número stays as typed, so the shaping depends on the field, not on the
// shape of the text.
TEST_F(Conferencia, otherFields_neverShaped) {
    QLineEdit* numero = entrada("Número:");
    numero->setText(QStringLiteral("52998224725"));
    sair(numero);
    EXPECT_EQ(numero->text(), QStringLiteral("52998224725"));
}

TEST_F(Conferencia, saveOfADoubtfulNote_asksAndNaoLeavesTheDataFileUntouched) {
    // The data file is seeded with "{}" so that reading it back unchanged shows the refused save
    // wrote nothing.
    np::teste::escrever_arquivo(pasta / "dados_salvos.json", "{}");
    preencher_completa();
    // Only the last digit differs from the number preencher_completa typed, and that is enough to
    // make the note doubtful.
    entrada("CPF/CNPJ Devedor:")->setText(QStringLiteral("529.982.247-24"));
    // The save path is queued before saving; no answer is queued for the question, so it is
    // refused and no PDF appears.
    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "n.pdf").string()));
    salvar();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, DialogosFalsos::Tipo::pergunta);
    EXPECT_FALSE(fs::exists(pasta / "n.pdf"));
    EXPECT_EQ(np::teste::ler_arquivo(pasta / "dados_salvos.json"), "{}");

    // The queued path was not taken by the refused save, so the second save still finds it;
    // answering Sim writes the PDF and adds the success box after the question.
    dialogos.caixas.clear();
    dialogos.respostas_perguntas = {true};
    salvar();
    EXPECT_TRUE(fs::exists(pasta / "n.pdf"));
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[1].titulo, QStringLiteral("Sucesso"));
}

TEST_F(Conferencia, validNote_savedWithoutAQuestion) {
    // With the complete form the one recorded box is the success box: no question came before it.
    preencher_completa();
    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "n.pdf").string()));
    salvar();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].titulo, QStringLiteral("Sucesso"));
}

// An empty form: one box names every value the law requires; "Não" writes
// nothing, neither the note nor the data, and the cursor goes to the first.
TEST_F(Conferencia, emptyForm_oneBoxNamesEveryRequiredValue_naoWritesNothingAndFocusesTheFirst) {
    np::teste::escrever_arquivo(pasta / "dados_salvos.json", "{}");
    // Every main entry is emptied; the focus then goes to Número so the last check shows that the
    // refusal moved it.
    for (const auto& [chave, campo] : entradas())
        campo->clear();
    entrada("Número:")->setFocus();
    // A print queue name is set so that imprimir reaches the same missing-values check as salvar.
    seletor_impressoras()->setEditText(QStringLiteral("Fila PDF"));
    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "n.pdf").string()));
    salvar();
    imprimir();

    // The list names the missing values in form order and is shared by both boxes; only the
    // closing question differs.
    const QString lista = QString::fromUtf8("Faltam dados obrigatórios da nota:\n"
                                            "• Valor (R$)\n"
                                            "• Valor por Extenso\n"
                                            "• Credor\n"
                                            "• Cidade\n"
                                            "• Data Emissão (DD/MM/AAAA)\n"
                                            "• Devedor\n"
                                            "• CPF/CNPJ Devedor\n\n"
                                            "Sem eles, a nota pode não ter validade como nota "
                                            "promissória.\n");
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[0],
              (DialogosFalsos::Caixa{DialogosFalsos::Tipo::pergunta, QStringLiteral("Aviso"),
                                     lista + "Salvar mesmo assim?"}));
    EXPECT_EQ(dialogos.caixas[1].texto, lista + "Imprimir mesmo assim?");
    // Refusing the question comes before the file dialog: no save path was asked for, and neither
    // the note, the print job nor a new data file exists.
    EXPECT_TRUE(dialogos.pedidos_salvar.empty());
    EXPECT_TRUE(impressoras.impressos.empty());
    EXPECT_FALSE(fs::exists(pasta / "n.pdf"));
    EXPECT_FALSE(fs::exists(pasta / "print_job.pdf"));
    EXPECT_EQ(np::teste::ler_arquivo(pasta / "dados_salvos.json"), "{}");
    // Valor (R$) heads the list, so the cursor lands there.
    EXPECT_EQ(root.focusWidget(), entrada("Valor (R$):"));
}

// The cursor goes to the field the box was about: the first missing one, or
// the one a question names, the optional group opened when it was closed.
TEST_F(Conferencia, afterNao_theCursorGoesToTheFieldConcerned) {
    struct Caso {
        const char* nome;
        std::function<void(const np::teste::PaginaJanela&)> preparar;
        std::string campo;
    };
    // Each case spoils one thing in an otherwise complete form and names the field the cursor must
    // reach after the refusal.
    const std::vector<Caso> casos = {
        {"missing debtor's id", [](auto& a) { a.entrada("CPF/CNPJ Devedor:")->clear(); },
         "CPF/CNPJ Devedor:"},
        {"words that disagree",
         [](auto& a) { a.entrada("Valor por Extenso:")->setText(QStringLiteral("Dois reais")); },
         "Valor por Extenso:"},
        {"due before issue",
         [](auto& a) {
             // The issue date from preencher_completa is 01/07/2025, so 30/06/2025 falls one day
             // before it.
             a.entrada("Vencimento (DD/MM/AAAA):")->setText(QStringLiteral("30/06/2025"));
         },
         "Vencimento (DD/MM/AAAA):"},
        {"guarantor's number, its group closed",
         [](auto& a) {
             a.entrada_adicional("CPF/CNPJ Avalista:")->setText(QStringLiteral("11144477730"));
             // The optional group is closed after typing, so the test also checks that the refusal
             // reopens it before focusing the guarantor's field.
             a.botao_adicionais()->setChecked(false);
         },
         "CPF/CNPJ Avalista:"},
    };
    seletor_impressoras()->setEditText(QStringLiteral("Fila PDF"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Refilled every round because the previous case changed one of these fields; the focus
        // goes back to Número and the boxes are cleared so each round sees only its own effects.
        preencher_completa();
        caso.preparar(*this);
        entrada("Número:")->setFocus();
        dialogos.caixas.clear();
        imprimir();
        ASSERT_EQ(dialogos.caixas.size(), 1u);
        // The expected widget is the main-form entry when the label exists there, otherwise the
        // one in the optional group.
        QLineEdit* esperado =
            entrada(caso.campo) ? entrada(caso.campo) : entrada_adicional(caso.campo);
        EXPECT_EQ(root.focusWidget(), esperado);
        // A field of the optional group can only hold the focus if the group is open again.
        EXPECT_TRUE(botao_adicionais()->isChecked() || entrada(caso.campo));
        EXPECT_TRUE(impressoras.impressos.empty());
        // The guarantor's number is not among the fields preencher_completa sets, so it is cleared
        // here to keep it out of the next round.
        entrada_adicional("CPF/CNPJ Avalista:")->clear();
    }
}

// The real box: "Sim" and "Não" in that order, "Não" answering Return and Escape.
TEST(PerguntaReal, simAndNao_naoIsTheDefaultAndTheEscape) {
    // Real Qt dialogs with no parent window, unlike the fakes used by the other tests.
    auto dialogos = np::comum::criar_dialogos_qt(nullptr);
    for (int tecla : {Qt::Key_Return, Qt::Key_Escape}) {
        QStringList botoes;
        // perguntar blocks in the box's own event loop; the zero timer fires inside that loop,
        // reads the button texts of the active modal box and presses the key.
        QTimer::singleShot(0, [&] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(caixa, nullptr);
            for (QAbstractButton* b : caixa->buttons())
                botoes << b->text();
            QKeyEvent aperto(QEvent::KeyPress, tecla, Qt::NoModifier);
            QApplication::sendEvent(caixa, &aperto);
        });
        // Both Return and Escape must give false, the Não answer.
        EXPECT_FALSE(dialogos->perguntar(QStringLiteral("Aviso"), QStringLiteral("Salvar?")));
        EXPECT_TRUE(botoes.contains(QStringLiteral("Sim")));
        EXPECT_TRUE(botoes.contains(QString::fromUtf8("Não")));
    }
}

} // namespace
