// The clerk's checks in the window: CPF/CNPJ fields take their shape when the
// focus leaves them, and a doubtful note asks before it is saved.
#include "app/dialogos_qt.h"
#include "app/nota_promissoria_app.h"
#include "platform/impressoras.h"
#include "support/dialogos_falsos.h"
#include "support/support.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using np::teste::DialogosFalsos;

class Conferencia : public ::testing::Test {
  protected:
    np::teste::PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho trabalho{pasta.caminho()};
    np::plataforma::ImpressorasFalsas impressoras;
    DialogosFalsos dialogos;
    QMainWindow root;
    std::unique_ptr<np::NotaPromissoriaApp> app;

    void SetUp() override {
        app = std::make_unique<np::NotaPromissoriaApp>(&root, impressoras, dialogos);
    }

    void sair(QLineEdit* campo) {
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(campo, &saida);
    }
};

struct CasoForma {
    const char* digitado;
    const char* mostrado;
};

class FormaDoCadastro : public Conferencia, public ::testing::WithParamInterface<CasoForma> {};

TEST_P(FormaDoCadastro, onLeavingEachCpfCnpjField) {
    for (QLineEdit* campo : {app->entrada("CPF/CNPJ Credor:"), app->entrada("CPF/CNPJ Devedor:"),
                             app->entrada_adicional("CPF/CNPJ Avalista:")}) {
        ASSERT_NE(campo, nullptr);
        campo->setText(QString::fromUtf8(GetParam().digitado));
        sair(campo);
        EXPECT_EQ(campo->text(), QString::fromUtf8(GetParam().mostrado));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, FormaDoCadastro,
                         ::testing::Values(CasoForma{"52998224725", "529.982.247-25"},
                                           CasoForma{"12abc34501de35", "12.ABC.345/01DE-35"},
                                           CasoForma{"12345678000195", "12.345.678/0001-95"},
                                           // Left exactly as typed:
                                           CasoForma{"52998224724", "52998224724"},
                                           CasoForma{"529.982.24725", "529.982.24725"},
                                           CasoForma{" 52998224725", " 52998224725"},
                                           CasoForma{"X1234567", "X1234567"}));

TEST_F(Conferencia, otherFields_neverShaped) {
    QLineEdit* numero = app->entrada("Número:");
    numero->setText(QStringLiteral("52998224725"));
    sair(numero);
    EXPECT_EQ(numero->text(), QStringLiteral("52998224725"));
}

TEST_F(Conferencia, saveOfADoubtfulNote_asksAndNaoLeavesTheDataFileUntouched) {
    np::teste::escrever_arquivo(pasta / "dados_salvos.json", "{}");
    app->entrada("CPF/CNPJ Devedor:")->setText(QStringLiteral("529.982.247-24"));
    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "n.pdf").string()));
    app->salvar_pdf_dialogo();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].tipo, DialogosFalsos::Tipo::pergunta);
    EXPECT_FALSE(fs::exists(pasta / "n.pdf"));
    EXPECT_EQ(np::teste::ler_arquivo(pasta / "dados_salvos.json"), "{}");

    dialogos.caixas.clear();
    dialogos.respostas_perguntas = {true};
    app->salvar_pdf_dialogo();
    EXPECT_TRUE(fs::exists(pasta / "n.pdf"));
    ASSERT_EQ(dialogos.caixas.size(), 2u);
    EXPECT_EQ(dialogos.caixas[1].titulo, QStringLiteral("Sucesso"));
}

TEST_F(Conferencia, validNote_savedWithoutAQuestion) {
    app->entrada("CPF/CNPJ Devedor:")->setText(QStringLiteral("529.982.247-25"));
    app->entrada("Valor (R$):")->setText(QStringLiteral("1,00"));
    app->entrada("Valor por Extenso:")->setText(QStringLiteral("Um real"));
    dialogos.respostas_salvar.push_back(QString::fromStdString((pasta / "n.pdf").string()));
    app->salvar_pdf_dialogo();
    ASSERT_EQ(dialogos.caixas.size(), 1u);
    EXPECT_EQ(dialogos.caixas[0].titulo, QStringLiteral("Sucesso"));
}

// The real box: "Sim" and "Não" in that order, "Não" answering Return and Escape.
TEST(PerguntaReal, simAndNao_naoIsTheDefaultAndTheEscape) {
    auto dialogos = np::plataforma::criar_dialogos_qt(nullptr);
    for (int tecla : {Qt::Key_Return, Qt::Key_Escape}) {
        QStringList botoes;
        QTimer::singleShot(0, [&] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(caixa, nullptr);
            for (QAbstractButton* b : caixa->buttons())
                botoes << b->text();
            QKeyEvent aperto(QEvent::KeyPress, tecla, Qt::NoModifier);
            QApplication::sendEvent(caixa, &aperto);
        });
        EXPECT_FALSE(dialogos->perguntar(QStringLiteral("Aviso"), QStringLiteral("Salvar?")));
        EXPECT_TRUE(botoes.contains(QStringLiteral("Sim")));
        EXPECT_TRUE(botoes.contains(QString::fromUtf8("Não")));
    }
}

} // namespace
