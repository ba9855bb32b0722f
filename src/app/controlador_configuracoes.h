#pragma once

#include "regras/pix.h"
#include "armazenamento/dados.h"

#include <optional>

class QWidget;

namespace np::comum {
class Dialogos;
} // namespace np::comum

namespace np {

class JanelaNota;

// The "Configurações" dialog: the paths of the logo and the watermark, kept
// in the saved-data record with the form's fields, and the Pix receiver, kept
// in its own file.
class ControladorConfiguracoes {
  public:
    // `configuracoes` is the window's saved-data record; its picture paths
    // change here, and `recebedor_pix` (whom the notes' Pix codes pay) too.
    ControladorConfiguracoes(QWidget* raiz, JanelaNota& janela,
                             armazenamento::Dados& configuracoes,
                             std::optional<pix::Recebedor>& recebedor_pix,
                             comum::Dialogos& dialogos);

    // The dialog, modal over the window.
    void abrir();

  private:
    QWidget* raiz_;
    JanelaNota& janela_;
    armazenamento::Dados& configuracoes_;
    std::optional<pix::Recebedor>& recebedor_pix_;
    comum::Dialogos& dialogos_;
};

} // namespace np
