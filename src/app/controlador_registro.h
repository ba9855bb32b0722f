#pragma once

#include "app/entradas_registro.h"
#include "app/janela_registro.h"
#include "documento/nota_pdf.h"
#include "saida/emissao.h"
#include "registro/registro.h"
#include "regras/nota.h"

#include <QPointer>

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace np::comum {
class Dialogos;
} // namespace np::comum

namespace np::plataforma {
class Impressoras;
} // namespace np::plataforma

namespace np {

class JanelaNota;

// The register of issued notes as the window uses it: its window "Notas
// Emitidas", and what the save and print keep in it.
class ControladorRegistro : private AcoesJanelaRegistro {
  public:
    ControladorRegistro(QWidget* raiz, JanelaNota& janela, comum::Dialogos& dialogos,
                        plataforma::Impressoras& impressoras, std::ostream& diagnosticos);
    ~ControladorRegistro() override;
    ControladorRegistro(const ControladorRegistro&) = delete;
    ControladorRegistro& operator=(const ControladorRegistro&) = delete;

    // Where the register is and what day it is (tests fix both).
    AcessoRegistro& acesso() { return acesso_; }
    // What the register's window asks the person for (tests answer it).
    void usar_entradas(std::unique_ptr<EntradasRegistro> entradas);
    // The window while it is open; null otherwise.
    JanelaRegistro* janela() const { return janela_registro_; }

    // The window "Notas Emitidas", opened (or brought to the front).
    void abrir();
    // Keeps a note that went out, with the picture bytes its page holds.
    void registrar_nota(const Nota& nota, const ImagensDaNota& imagens, Emissao emissao,
                        const std::string& destino);
    // Whether `notas` may go out under their numbers: when the register holds
    // other notes, not cancelled, under some of them, one question names
    // them ("Não" the default). A register that can't be read asks nothing:
    // it never holds a note back.
    bool confirmar_numeros(const std::vector<Nota>& notas, Emissao emissao);
    // Keeps an installment book that went out as one set, `por_folha` notes
    // to a sheet.
    void registrar_carne(const std::vector<Nota>& notas, const ImagensDaNota& imagens,
                         Emissao emissao, const std::string& destino, int por_folha);

  private:
    void abrir_no_formulario(const Nota& nota) override;
    std::string impressora_escolhida() override;

    QWidget* raiz_;
    JanelaNota& janela_;
    comum::Dialogos& dialogos_;
    plataforma::Impressoras& impressoras_;
    std::ostream& diagnosticos_;
    AcessoRegistro acesso_;
    std::unique_ptr<EntradasRegistro> entradas_;
    QPointer<JanelaRegistro> janela_registro_;
};

} // namespace np
