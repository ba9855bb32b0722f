#pragma once

#include "app/entradas_registro.h"
#include "app/janela_registro.h"
#include "documento/nota_pdf.h"
#include "saida/emissao.h"
#include "registro/divida.h"
#include "registro/registro.h"
#include "regras/nota.h"

#include <QPointer>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <utility>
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
    // Tells each set whose recording was interrupted ("OK", or "Dispensar
    // aviso" to hear no more of it); nothing when there is no register yet.
    void avisar_interrompidos();
    // Keeps a note that went out, with the picture bytes its page holds.
    void registrar_nota(const Nota& nota, const ImagensDaNota& imagens, Emissao emissao,
                        const std::string& destino);
    // Whether `notas` may go out, and as what. A note whose debt already has
    // an original in the register is asked about ("Cópia", "Substituir" while
    // that original is open, "Voltar" the default), unless it is the original
    // this window sent out last, unchanged, sent again; then, for the new
    // originals, when the register holds other debts under some of their
    // numbers, one question names them ("Não" the default). The answer is
    // kept for the composing and recording that follow. A register that can't
    // be read asks nothing: it never holds a note back.
    bool confirmar_numeros(const std::vector<Nota>& notas, Emissao emissao);
    // For the single note just confirmed as a copy: the note as stored, and
    // the paper of its copy; none otherwise.
    std::optional<std::pair<registro::NotaRegistrada, documento::Papel>> copia_decidida();
    bool sai_como_copia() const;
    // The book's notes as they are composed: those confirmed as copies take
    // their stored values; returns each one's paper (empty when all are
    // originals).
    std::vector<documento::Papel> preparar_carne(std::vector<Nota>& notas);
    // Keeps an installment book that went out as one set, `por_folha` notes
    // to a sheet (its copies as copies of their originals).
    void registrar_carne(const std::vector<Nota>& notas, const ImagensDaNota& imagens,
                         Emissao emissao, const std::string& destino, int por_folha);

  private:
    void abrir_no_formulario(const Nota& nota) override;
    std::string impressora_escolhida() override;
    void copia_enviada() override;
    // The repeated-number question, for the notes about to go out as new
    // originals.
    bool confirmar_outras_dividas(const std::vector<Nota>& notas, Emissao emissao);

    QWidget* raiz_;
    JanelaNota& janela_;
    comum::Dialogos& dialogos_;
    plataforma::Impressoras& impressoras_;
    std::ostream& diagnosticos_;
    AcessoRegistro acesso_;
    std::unique_ptr<EntradasRegistro> entradas_;
    QPointer<JanelaRegistro> janela_registro_;
    // What the notes just confirmed are; empty: new originals.
    std::vector<registro::SaidaDaNota> saidas_;
    // The originals the form or the book sent out last, by id, with their
    // values: sent again unchanged, they are the same papers, not new ones.
    std::map<std::int64_t, Nota> ultimos_originais_;
};

} // namespace np
