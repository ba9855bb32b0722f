#pragma once

#include <QDialog>
#include <QKeyEvent>

namespace np {

// A dialog that binds neither Escape nor Enter: QDialog would answer Escape
// with reject() and Enter with its default button, so a hasty key could close
// what the user filled in or press a button. Only the window's close button
// closes it.
class DialogoSemTeclas : public QDialog {
  public:
    using QDialog::QDialog;

  protected:
    void keyPressEvent(QKeyEvent* evento) override {
        switch (evento->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            evento->accept();
            return;
        default:
            QDialog::keyPressEvent(evento);
        }
    }
};

} // namespace np
