#pragma once

#include "regras/pix.h"

#include <optional>

#include "armazenamento/dados.h"

#include <iosfwd>

class QWidget;

namespace np::comum {
class Dialogos;
} // namespace np::comum

namespace np::plataforma {
class Impressoras;
} // namespace np::plataforma

namespace np {

class ControladorRegistro;
class JanelaNota;

// The installment book ("carnê"): its dialog over the window, and the save
// and print of the set it describes, each note the form's with its row's
// number, due date and amount.
class ControladorCarne {
  public:
    ControladorCarne(QWidget* raiz, JanelaNota& janela,
                     const armazenamento::Dados& configuracoes,
                     const std::optional<pix::Recebedor>& recebedor_pix, std::ostream& diagnosticos,
                     ControladorRegistro& registro, comum::Dialogos& dialogos,
                     plataforma::Impressoras& impressoras);

    // The dialog, modal over the window.
    void abrir();

  private:
    QWidget* raiz_;
    JanelaNota& janela_;
    const armazenamento::Dados& configuracoes_;
    const std::optional<pix::Recebedor>& recebedor_pix_;
    std::ostream& diagnosticos_;
    ControladorRegistro& registro_;
    comum::Dialogos& dialogos_;
    plataforma::Impressoras& impressoras_;
};

} // namespace np
