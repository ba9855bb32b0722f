#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QStringList>
#include <QTableWidget>

#include <functional>

namespace np {

// A dialog that Enter never closes nor answers: QDialog would press its
// default button, so a hasty key could press a button. Escape closes it as
// people expect, but only after `confirmar_descarte` agrees when something
// typed since it was shown would be lost; without that function Escape
// closes nothing.
class DialogoSemTeclas : public QDialog {
  public:
    using QDialog::QDialog;

    // Asked on Escape when the dialog's contents changed; true to close.
    std::function<bool()> confirmar_descarte;

    // Everything a person can change here, as text: the entries, the lists'
    // choices, the options and the table's cells.
    QStringList estado() const {
        QStringList partes;
        for (const auto* campo : findChildren<QLineEdit*>())
            partes << campo->text();
        for (const auto* lista : findChildren<QComboBox*>())
            partes << QString::number(lista->currentIndex());
        for (const auto* botao : findChildren<QAbstractButton*>())
            if (botao->isCheckable())
                partes << QString::number(botao->isChecked());
        for (const auto* tabela : findChildren<QTableWidget*>())
            for (int linha = 0; linha < tabela->rowCount(); ++linha)
                for (int coluna = 0; coluna < tabela->columnCount(); ++coluna)
                    if (const auto* item = tabela->item(linha, coluna))
                        partes << item->text();
        return partes;
    }

    // What the dialog holds now went out (saved or printed): nothing typed
    // so far would be lost, so Escape closes without asking until the next
    // change.
    void marcar_guardado() { inicial_ = estado(); }

  protected:
    void showEvent(QShowEvent* evento) override {
        QDialog::showEvent(evento);
        if (!mostrado_) {
            mostrado_ = true;
            inicial_ = estado();
        }
    }

    void keyPressEvent(QKeyEvent* evento) override {
        switch (evento->key()) {
        case Qt::Key_Escape:
            evento->accept();
            if (confirmar_descarte && (estado() == inicial_ || confirmar_descarte()))
                close();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            evento->accept();
            return;
        default:
            QDialog::keyPressEvent(evento);
        }
    }

  private:
    bool mostrado_ = false;
    QStringList inicial_;
};

// The question asked before Escape throws away what was typed.
inline const char* const PERGUNTA_DESCARTE =
    "Fechar sem salvar? O que foi digitado nesta janela será perdido.";

} // namespace np
