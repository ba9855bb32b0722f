#include "app/dialogos_qt.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace np::plataforma {

namespace {

class DialogosQt : public Dialogos {
  public:
    explicit DialogosQt(QWidget* dono) : dono_(dono) {}

    void informacao(const QString& titulo, const QString& texto) override {
        QMessageBox::information(dono_, titulo, texto);
    }
    void aviso(const QString& titulo, const QString& texto) override {
        QMessageBox::warning(dono_, titulo, texto);
    }
    void erro(const QString& titulo, const QString& texto) override {
        QMessageBox::critical(dono_, titulo, texto);
    }

    bool perguntar(const QString& titulo, const QString& texto) override {
        QMessageBox caixa(QMessageBox::Warning, titulo, texto, QMessageBox::NoButton, dono_);
        QPushButton* sim = caixa.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        QPushButton* nao = caixa.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        caixa.setDefaultButton(nao);
        caixa.setEscapeButton(nao);
        caixa.exec();
        return caixa.clickedButton() == sim;
    }

    QString salvar_arquivo(const QString& sufixo_padrao, const QString& filtro) override {
        QFileDialog dialogo(dono_);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        dialogo.setDefaultSuffix(sufixo_padrao);
        dialogo.setNameFilter(filtro);
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return {};
        return dialogo.selectedFiles().constFirst();
    }

    QString abrir_arquivo(const QString& titulo, const QString& filtro) override {
        return QFileDialog::getOpenFileName(nullptr, titulo, QString(), filtro);
    }

  private:
    QPointer<QWidget> dono_;
};

} // namespace

std::unique_ptr<Dialogos> criar_dialogos_qt(QWidget* dono) {
    return std::make_unique<DialogosQt>(dono);
}

} // namespace np::plataforma
