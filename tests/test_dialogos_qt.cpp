// The real save dialog (Qt's own widgets, as on the offscreen platform and on
// desktops without a native one), driven as a person does: a name typed into
// the name box, Enter, and an answer to whatever is asked next.
#include "app/dialogos_qt.h"
#include "support/support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using np::teste::PastaTemporaria;

QString qs(const fs::path& caminho) {
    const std::u8string bytes = caminho.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
}

// Runs `passo` on the file dialog once its exec() shows it; fails the test if
// none comes up within two seconds.
void quando_abrir(std::function<void(QFileDialog*)> passo, int restam = 200) {
    QTimer::singleShot(restam == 200 ? 0 : 10, [passo = std::move(passo), restam] {
        if (auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            passo(dialogo);
        else if (restam > 1)
            quando_abrir(passo, restam - 1);
        else
            ADD_FAILURE() << "no file dialog came up";
    });
}

// Key by key, as typed; QTest's own typing knows ASCII only.
void digitar(QWidget* campo, const QString& texto) {
    for (const QChar c : texto) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(campo, static_cast<char>(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

struct Resultado {
    std::string escolhido;     // what salvar_arquivo returned
    std::string pergunta;      // the text of the question asked after Enter, if any
    bool ficou_aberto = false; // the dialog was still open after Enter
};

// The user types `nome` in the dialog showing `pasta` and presses Enter; a
// question that comes up then is answered with the button labelled `resposta`.
// A dialog still open after that is cancelled.
Resultado salvar_digitando(const fs::path& pasta, const QString& nome,
                           const QString& resposta = {}) {
    // Shared: the check for a question may run after this function returned.
    auto resultado = std::make_shared<Resultado>();
    quando_abrir([=](QFileDialog* dialogo) {
        dialogo->setDirectory(qs(pasta));
        auto* campo = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (campo == nullptr) {
            ADD_FAILURE() << "no file name box";
            dialogo->reject();
            return;
        }
        // Typed into the box that has the keyboard, as a person types: Qt
        // rewrites the box from the file list only while it does not.
        QApplication::setActiveWindow(dialogo);
        campo->setFocus();
        if (!campo->hasFocus())
            ADD_FAILURE() << "the name box has no keyboard focus";
        digitar(campo, nome);
        // A question comes up inside the Enter; this runs in its event loop.
        // Without one, it runs after the Enter and finds no box.
        QTimer::singleShot(0, [=] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (caixa == nullptr)
                return;
            resultado->pergunta = caixa->text().toStdString();
            for (QAbstractButton* botao : caixa->buttons()) {
                if (!resposta.isEmpty() && botao->text() == resposta) {
                    botao->click();
                    return;
                }
            }
            caixa->reject();
        });
        QTest::keyClick(campo, Qt::Key_Return);
        if (dialogo->isVisible()) {
            resultado->ficou_aberto = true;
            dialogo->reject();
        }
    });
    auto dialogos = np::comum::criar_dialogos_qt(nullptr);
    resultado->escolhido =
        dialogos->salvar_arquivo(QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"))
            .toStdString();
    return *resultado;
}

TEST(DialogoSalvar, typedNameIsThePathReturnedQuotesIncluded) {
    struct Caso {
        const char* digitado;
        const char* arquivo;
    };
    const Caso casos[] = {
        {"nota é \"1\".pdf", "nota é \"1\".pdf"},
        {"\"2\"", "\"2\".pdf"},
        {"recibo \"maio\"", "recibo \"maio\".pdf"},
        {"aspas\"soltas.pdf", "aspas\"soltas.pdf"},
        {"simples", "simples.pdf"},
        {"nota 4.pdf", "nota 4.pdf"},
    };
    PastaTemporaria pasta;
    // A file with the name Qt's list reading would pick must not draw the note.
    np::teste::escrever_arquivo(pasta / "1.pdf", "outra nota");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.digitado);
        const Resultado r = salvar_digitando(pasta.caminho(), QString::fromUtf8(caso.digitado));
        EXPECT_EQ(r.escolhido, pasta.caminho().string() + "/" + caso.arquivo);
        EXPECT_EQ(r.pergunta, "") << "no question: the file typed does not exist";
        EXPECT_FALSE(r.ficou_aberto);
    }
}

TEST(DialogoSalvar, quotedNameOfAnExistingFile_asksBeforeReplacingIt) {
    PastaTemporaria pasta;
    np::teste::escrever_arquivo(pasta / "nota \"3\".pdf", "antiga");
    const QString nome = QStringLiteral("nota \"3\".pdf");
    const std::string pergunta = "O arquivo \"nota \"3\".pdf\" já existe.\nDeseja substituí-lo?";

    const Resultado substituir = salvar_digitando(pasta.caminho(), nome, "Substituir");
    EXPECT_EQ(substituir.pergunta, pergunta);
    EXPECT_EQ(substituir.escolhido, (pasta / "nota \"3\".pdf").string());
    EXPECT_FALSE(substituir.ficou_aberto);

    const Resultado cancelar = salvar_digitando(pasta.caminho(), nome, "Cancelar");
    EXPECT_EQ(cancelar.pergunta, pergunta);
    EXPECT_TRUE(cancelar.ficou_aberto) << "the user may type another name";
    EXPECT_EQ(cancelar.escolhido, "");
    EXPECT_EQ(np::teste::ler_arquivo(pasta / "nota \"3\".pdf"), "antiga");
}

TEST(DialogoSalvar, proposesTheNameAndListsTypesInPortugueseWithNothingCut) {
    PastaTemporaria pasta;
    std::filesystem::create_directory(pasta / "Clientes");
    np::teste::escrever_arquivo(pasta / "antiga.pdf", std::string(123456, 'x'));
    struct Visto {
        QString nome;
        QStringList tipos;
        QStringList cortados;
    };
    auto visto = std::make_shared<Visto>();
    quando_abrir([visto, local = pasta.caminho()](QFileDialog* dialogo) {
        dialogo->setDirectory(qs(local));
        visto->nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        auto* lista = dialogo->findChild<QTreeView*>(QStringLiteral("treeView"));
        // The list shows what the folder's reading has brought so far.
        EXPECT_TRUE(QTest::qWaitFor([&] { return lista->model()->rowCount(lista->rootIndex()) == 2; }, 5000));
        dialogo->show();
        QApplication::processEvents();
        const QAbstractItemModel* modelo = lista->model();
        for (int linha = 0; linha < modelo->rowCount(lista->rootIndex()); ++linha) {
            for (int coluna = 0; coluna < modelo->columnCount(lista->rootIndex()); ++coluna) {
                const QModelIndex indice = modelo->index(linha, coluna, lista->rootIndex());
                if (coluna == 2)
                    visto->tipos << indice.data().toString();
                if (coluna > 0 && lista->header()->sectionSize(coluna) <
                                      lista->fontMetrics().horizontalAdvance(
                                          indice.data().toString()))
                    visto->cortados << indice.data().toString();
            }
        }
        dialogo->reject();
    });
    auto dialogos = np::comum::criar_dialogos_qt(nullptr);
    EXPECT_EQ(dialogos->salvar_arquivo(QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"),
                                       QStringLiteral("Nota 017 - Rui.pdf")),
              QString());
    EXPECT_EQ(visto->nome, QStringLiteral("Nota 017 - Rui.pdf"));
    visto->tipos.sort();
    EXPECT_EQ(visto->tipos.join(QStringLiteral(", ")).toStdString(), "Arquivo PDF, Pasta");
    EXPECT_TRUE(visto->cortados.isEmpty()) << visto->cortados.join(u',').toStdString();
}

// ---- Which window a box goes over ----------------------------------------------

// The owner of the box shown by `mostrar`, read while it is up, then closed.
QWidget* dono_da_caixa_mostrada(const std::function<void()>& mostrar) {
    QWidget* dono = nullptr;
    QTimer::singleShot(0, [&dono] {
        if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            dono = caixa->parentWidget();
            caixa->done(0);
        }
    });
    mostrar();
    return dono;
}

TEST(DonoDaCaixa, aBoxGoesOverTheProgramsWindowTheUserIsIn_neverAnotherProgramsOne) {
    QWidget principal;
    principal.show();
    // A window of its own over the main one, as the register's is.
    auto* segunda = new QWidget(&principal, Qt::Window);
    segunda->show();
    QWidget alheia; // a top-level window outside the main one's tree
    alheia.show();
    auto dialogos = np::comum::criar_dialogos_qt(&principal);

    struct Caso {
        const char* nome;
        QWidget* ativa; // null: none, as right after a box or file dialog closed
        QWidget* dono;
    };
    const Caso casos[] = {
        {"main window active", &principal, &principal},
        {"the program's second window active", segunda, segunda},
        {"a window outside the program's tree", &alheia, &principal},
        {"none active: the program's window the user was last in", nullptr, segunda},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.ativa)
            caso.ativa->activateWindow();
        QApplication::setActiveWindow(caso.ativa);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == caso.ativa; }));
        EXPECT_EQ(np::comum::dono_da_caixa(&principal), caso.dono);
        // The box itself becomes the active window while it is up; put back
        // what the case says before the next look.
        EXPECT_EQ(dono_da_caixa_mostrada([&] {
                      dialogos->aviso(QStringLiteral("Aviso"), QStringLiteral("texto"));
                  }),
                  caso.dono);
        QApplication::setActiveWindow(caso.ativa);
    }

    // Once that window is closed, boxes go back over the main one.
    segunda->hide();
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(np::comum::dono_da_caixa(&principal), &principal);
}

} // namespace
