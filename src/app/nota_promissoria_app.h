#pragma once

#include "app/janela_nota.h"
#include "documento/imagens.h"
#include "regras/nota.h"
#include "regras/pix.h"
#include "armazenamento/dados.h"

#include <QPointer>

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QMainWindow;
class QObject;
class QWidget;

namespace np::comum {
class Dialogos;
} // namespace np::comum

namespace np::plataforma {
class Impressoras;
} // namespace np::plataforma

namespace np {

class ControladorCarne;
class ControladorConfiguracoes;
class ControladorEmissao;
class ControladorRegistro;
class FormularioNota;
class PainelPreview;

// The main window: the form on the left, the note's page on the right, each
// in exact halves, and the controllers its buttons start (save and print, the
// installment book, the settings, the register). It is the one JanelaNota
// they see; its widgets are its own.
class NotaPromissoriaApp : public JanelaNota {
  public:
    // `impressoras` and `dialogos` are the system's in the program and fakes in
    // tests; `diagnosticos` gets the lines about a logo that can't be drawn.
    // All must outlive the application object.
    NotaPromissoriaApp(QMainWindow* raiz, plataforma::Impressoras& impressoras,
                       comum::Dialogos& dialogos, std::ostream& diagnosticos);
    ~NotaPromissoriaApp() override;
    NotaPromissoriaApp(const NotaPromissoriaApp&) = delete;
    NotaPromissoriaApp& operator=(const NotaPromissoriaApp&) = delete;

    Nota nota() const override;
    std::string impressora_escolhida() const override;
    void salvar_dados() override;
    void atualizar_preview() override;
    void focar(std::string_view chave) override;
    void abrir_nota(const Nota& nota) override;

    // The saved-data record: the fields as last saved and the settings'
    // picture paths, which the next page uses.
    armazenamento::Dados& configuracoes() { return configuracoes_; }
    // Whom the notes' Pix codes pay (the settings' "pix.json"); none without a key.
    std::optional<pix::Recebedor>& recebedor_pix() { return recebedor_pix_; }
    // The register of issued notes and its window.
    ControladorRegistro& registro() { return *registro_; }
    ControladorEmissao& emissao() { return *emissao_; }

  private:
    class Filtro;

    // Keeps the two panes at exact halves of the central widget.
    void posicionar_paineis();
    // One box at start naming each data file that is there but can't be
    // read, and what that means until it is saved again.
    void avisar_arquivos_estragados(comum::Dialogos& dialogos);

    QMainWindow* raiz_;
    std::ostream& diagnosticos_;
    armazenamento::Dados configuracoes_;
    // Whom the notes' Pix codes pay, from "pix.json"; none without a key.
    std::optional<pix::Recebedor> recebedor_pix_;
    // The preview's pictures, so the logo and the watermark are not decoded
    // again at every key.
    documento::LeiturasRecentes imagens_da_previa_;
    QPointer<QWidget> centro_;
    FormularioNota* formulario_ = nullptr;
    PainelPreview* painel_ = nullptr;
    std::unique_ptr<ControladorRegistro> registro_;
    std::unique_ptr<ControladorEmissao> emissao_;
    std::unique_ptr<ControladorCarne> carne_;
    std::unique_ptr<ControladorConfiguracoes> configuracoes_dialogo_;
    std::unique_ptr<QObject> filtro_;
};

} // namespace np
