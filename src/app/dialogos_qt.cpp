#include "app/dialogos_qt.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace np::comum {

namespace {

// Qt's own save dialog reads a name that holds a double quote as a list of
// quoted names, the form it uses to open several files at once: 'nota é "1".pdf'
// becomes "1.pdf", and the note would go to a file the user never named. A save
// dialog picks one file, so such a name is taken as typed. (A native dialog,
// where the desktop has one, never shows this box and returns the name itself.)
class DialogoSalvar : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    // The path taken as typed; empty when Qt's own reading of the name serves.
    QString escolhido;

    void accept() override {
        const auto* nome = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (acceptMode() != AcceptSave || nome == nullptr || !nome->isVisible() ||
            !nome->text().contains(u'"')) {
            QFileDialog::accept();
            return;
        }
        // As Qt does for any other name: relative to the folder shown, and the
        // default suffix when the name has no dot at all.
        QString caminho = directory().absoluteFilePath(nome->text());
        if (!defaultSuffix().isEmpty() && !QFileInfo(caminho).fileName().contains(u'.'))
            caminho += u'.' + defaultSuffix();
        const QFileInfo info(caminho);
        if (info.isDir()) {
            setDirectory(caminho);
            return;
        }
        if (info.exists() && !testOption(DontConfirmOverwrite) && !confirmar_substituicao(info))
            return;
        escolhido = caminho;
        QDialog::accept();
    }

  private:
    bool confirmar_substituicao(const QFileInfo& info) {
        QMessageBox pergunta(QMessageBox::Warning, windowTitle(),
                             QStringLiteral("O arquivo \"%1\" já existe.\nDeseja substituí-lo?")
                                 .arg(info.fileName()),
                             QMessageBox::NoButton, this);
        QPushButton* substituir =
            pergunta.addButton(QStringLiteral("Substituir"), QMessageBox::AcceptRole);
        pergunta.setDefaultButton(
            pergunta.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole));
        pergunta.exec();
        return pergunta.clickedButton() == substituir;
    }
};

// Qt's translation has no words for the list's "Type" column ("Folder",
// "pdf File"): the program says them itself. Icons stay the platform's.
class TiposEmPortugues : public QFileIconProvider {
  public:
    QString type(const QFileInfo& info) const override {
        if (info.isRoot())
            return QStringLiteral("Unidade");
        if (info.isDir())
            return QStringLiteral("Pasta");
        if (info.suffix().isEmpty())
            return QStringLiteral("Arquivo");
        return QStringLiteral("Arquivo ") + info.suffix().toUpper();
    }
};

// Qt's own file dialog (offscreen, and desktops without a native one): the
// types in Portuguese, and room enough that no size or date is cut.
void em_portugues_e_inteiro(QFileDialog& dialogo) {
    static TiposEmPortugues tipos;
    dialogo.setIconProvider(&tipos);
    dialogo.resize(std::max(dialogo.width(), 900), std::max(dialogo.height(), 560));
    if (auto* lista = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* colunas = lista->header();
        for (int coluna = 1; coluna < colunas->count(); ++coluna)
            colunas->setSectionResizeMode(coluna, QHeaderView::ResizeToContents);
    }
}

class DialogosQt : public Dialogos {
  public:
    explicit DialogosQt(QWidget* dono) : dono_(dono) {}

    void informacao(const QString& titulo, const QString& texto) override {
        QMessageBox::information(dono_da_caixa(dono_), titulo, texto);
    }
    void aviso(const QString& titulo, const QString& texto) override {
        QMessageBox::warning(dono_da_caixa(dono_), titulo, texto);
    }
    void erro(const QString& titulo, const QString& texto) override {
        QMessageBox::critical(dono_da_caixa(dono_), titulo, texto);
    }

    bool perguntar(const QString& titulo, const QString& texto) override {
        QMessageBox caixa(QMessageBox::Warning, titulo, texto, QMessageBox::NoButton,
                          dono_da_caixa(dono_));
        QPushButton* sim = caixa.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        QPushButton* nao = caixa.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        caixa.setDefaultButton(nao);
        caixa.setEscapeButton(nao);
        caixa.exec();
        return caixa.clickedButton() == sim;
    }

    int escolher(const QString& titulo, const QString& texto, const QStringList& botoes,
                 int padrao) override {
        QMessageBox caixa(QMessageBox::Warning, titulo, texto, QMessageBox::NoButton,
                          dono_da_caixa(dono_));
        std::vector<QPushButton*> criados;
        for (const QString& botao : botoes)
            criados.push_back(caixa.addButton(botao, QMessageBox::ActionRole));
        if (padrao >= 0 && padrao < static_cast<int>(criados.size())) {
            caixa.setDefaultButton(criados[static_cast<std::size_t>(padrao)]);
            caixa.setEscapeButton(criados[static_cast<std::size_t>(padrao)]);
        }
        caixa.exec();
        for (std::size_t i = 0; i < criados.size(); ++i)
            if (caixa.clickedButton() == criados[i])
                return static_cast<int>(i);
        return padrao;
    }

    QString salvar_arquivo(const QString& sufixo_padrao, const QString& filtro,
                           const QString& nome_proposto) override {
        DialogoSalvar dialogo(dono_da_caixa(dono_));
        em_portugues_e_inteiro(dialogo);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        dialogo.setDefaultSuffix(sufixo_padrao);
        dialogo.setNameFilter(filtro);
        if (!nome_proposto.isEmpty())
            dialogo.selectFile(nome_proposto);
        if (dialogo.exec() != QDialog::Accepted)
            return {};
        if (!dialogo.escolhido.isEmpty())
            return dialogo.escolhido;
        if (dialogo.selectedFiles().isEmpty())
            return {};
        return dialogo.selectedFiles().constFirst();
    }

    QString abrir_arquivo(const QString& titulo, const QString& filtro) override {
        QFileDialog dialogo(nullptr, titulo, QString(), filtro);
        em_portugues_e_inteiro(dialogo);
        dialogo.setAcceptMode(QFileDialog::AcceptOpen);
        dialogo.setFileMode(QFileDialog::ExistingFile);
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return {};
        return dialogo.selectedFiles().constFirst();
    }

  private:
    QPointer<QWidget> dono_;
};

} // namespace

QWidget* dono_da_caixa(QWidget* dono) {
    if (dono == nullptr)
        return nullptr;
    const auto da_arvore = [dono](QWidget* janela) {
        for (QWidget* w = janela; w != nullptr; w = w->parentWidget())
            if (w == dono->window())
                return true;
        return false;
    };
    // Right after a box or a file dialog closes, the window manager has not
    // yet handed activation back and no window is active: the next box goes
    // over the window the user was last in, while it is still shown.
    static QPointer<QWidget> ultima;
    QWidget* ativa = QApplication::activeWindow();
    if (ativa != nullptr && !qobject_cast<QDialog*>(ativa) && da_arvore(ativa))
        ultima = ativa;
    if (ativa != nullptr && da_arvore(ativa))
        return ativa;
    if (ativa == nullptr && ultima && ultima->isVisible() && da_arvore(ultima))
        return ultima;
    return dono;
}

std::unique_ptr<Dialogos> criar_dialogos_qt(QWidget* dono) {
    return std::make_unique<DialogosQt>(dono);
}

} // namespace np::comum
