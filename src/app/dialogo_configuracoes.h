#pragma once

#include "app/grupo_pix.h"

#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace np {

// The widgets of one settings dialog. The dialog owns all of them and deletes
// itself when closed, so these pointers are only good while it is open.
struct DialogoConfiguracoes {
    QDialog* dialogo = nullptr;
    QWidget* linha_logo = nullptr;
    QWidget* busca_logo = nullptr;
    QLineEdit* campo_logo = nullptr;
    QWidget* linha_marca = nullptr;
    QWidget* busca_marca = nullptr;
    QLineEdit* campo_marca = nullptr;
    QPushButton* botao_logo = nullptr;
    QPushButton* botao_marca = nullptr;
    QPushButton* botao_salvar = nullptr;
    GrupoPix pix;
};

// Builds the "Configurações" dialog over `root` (its parent, so it stays above
// the main window and dies with it), application-modal, 700 × 440 and not
// resizable, not yet shown. The entries start with the two paths given. Only
// the widgets are made here: the caller connects the buttons. The dialog is a
// DialogoSemTeclas: Enter presses no button, and Escape closes it only once
// the caller gives it its question.
DialogoConfiguracoes criar_dialogo_configuracoes(QWidget* root, const QString& caminho_logo,
                                                 const QString& caminho_marca,
                                                 const pix::Recebedor& pix = {});

} // namespace np
