#pragma once

// The settings' group "Pix (opcional)": the key, the receiver's name and city
// whose code every note carries. Only widgets; the checks are the rules'.

#include "regras/pix.h"

class QGroupBox;
class QLineEdit;
class QWidget;

namespace np {

struct GrupoPix {
    QGroupBox* grupo = nullptr;
    QLineEdit* campo_chave = nullptr;
    QLineEdit* campo_nome = nullptr;
    QLineEdit* campo_cidade = nullptr;
};

// The group inside `pai`, its entries starting with `recebedor`'s texts.
GrupoPix criar_grupo_pix(QWidget* pai, const pix::Recebedor& recebedor);

// The three texts as typed now.
pix::Recebedor recebedor_digitado(const GrupoPix& grupo);

} // namespace np
