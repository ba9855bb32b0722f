#pragma once

#include "storage/dados.h"

class QWidget;

namespace np::plataforma {
class Dialogos;
} // namespace np::plataforma

namespace np {

class JanelaNota;

// The "Configurações" dialog: the paths of the logo and the watermark, kept
// in the saved-data record with the form's fields.
class ControladorConfiguracoes {
  public:
    // `configuracoes` is the window's saved-data record; its picture paths
    // change here.
    ControladorConfiguracoes(QWidget* raiz, JanelaNota& janela,
                             armazenamento::Dados& configuracoes,
                             plataforma::Dialogos& dialogos);

    // The dialog, modal over the window.
    void abrir();

  private:
    QWidget* raiz_;
    JanelaNota& janela_;
    armazenamento::Dados& configuracoes_;
    plataforma::Dialogos& dialogos_;
};

} // namespace np
