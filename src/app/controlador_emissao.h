#pragma once

#include "documento/nota_pdf.h"
#include "regras/conferencia.h"
#include "regras/nota.h"
#include "regras/pix.h"
#include "armazenamento/dados.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace np::comum {
class Dialogos;
} // namespace np::comum

namespace np::plataforma {
class Impressoras;
} // namespace np::plataforma

namespace np {

class ControladorRegistro;
class JanelaNota;

// The window's save and print of the note its form holds: the dates checked,
// the questions asked, the page composed with the settings' pictures, written
// or sent, kept in the register and the form's data saved.
class ControladorEmissao {
  public:
    // `configuracoes` is the saved-data record whose picture paths the page
    // uses; `diagnosticos` gets the line of a logo that can't be drawn.
    // `recebedor_pix` is whom the note's Pix code pays, as the settings keep it.
    ControladorEmissao(JanelaNota& janela, const armazenamento::Dados& configuracoes,
                       const std::optional<pix::Recebedor>& recebedor_pix,
                       std::ostream& diagnosticos, ControladorRegistro& registro,
                       comum::Dialogos& dialogos, plataforma::Impressoras& impressoras);
    ~ControladorEmissao();
    ControladorEmissao(const ControladorEmissao&) = delete;
    ControladorEmissao& operator=(const ControladorEmissao&) = delete;

    void salvar();
    void imprimir();

    // True when both dates are empty or valid; otherwise false after the
    // "Erro" box that names the first wrong one.
    bool validar_datas();

  private:
    class Contexto;

    void compor(const std::string& caminho);
    // The form's note, without its Pix code when the person chose so.
    Nota nota_a_emitir() const;
    void registrar(Emissao emissao, const std::string& destino);

    JanelaNota& janela_;
    const armazenamento::Dados& configuracoes_;
    const std::optional<pix::Recebedor>& recebedor_pix_;
    // This save or print goes without the Pix code ("Não" to its question,
    // or a code the note can't carry).
    bool sem_pix_ = false;
    std::ostream& diagnosticos_;
    ControladorRegistro& registro_;
    comum::Dialogos& dialogos_;
    plataforma::Impressoras& impressoras_;
    std::unique_ptr<Contexto> contexto_;
    // The note composed last for saving or printing, with its pictures'
    // bytes: what the register keeps once it went out.
    std::optional<std::pair<Nota, ImagensDaNota>> nota_composta_;
};

} // namespace np
