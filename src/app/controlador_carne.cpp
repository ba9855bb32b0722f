#include "app/controlador_carne.h"

#include "app/controlador_registro.h"
#include "app/dialogo_carne.h"
#include "app/janela_nota.h"
#include "saida/carne.h"
#include "saida/falhas.h"
#include "comum/dialogos.h"

#include <QPushButton>

namespace np {

namespace {

// What the installment book's actions see of the window.
class ContextoCarneApp : public saida::ContextoCarne {
  public:
    ContextoCarneApp(JanelaNota& janela, ControladorRegistro& registro, DialogoCarne& dialogo)
        : janela_(janela), registro_(registro), dialogo_(dialogo) {}

    void salvar_dados() override { janela_.salvar_dados(); }
    std::string impressora_escolhida() override { return janela_.impressora_escolhida(); }
    void registrar(Emissao emissao, const std::string& destino, const std::vector<Nota>& notas,
                   const ImagensDaNota& imagens) override {
        // Called once the book stands on paper or on disk, whatever the
        // register then says. The dialog is modal and the set was composed
        // from it at this click: it still says how many went to a sheet.
        dialogo_.marcar_guardado();
        registro_.registrar_carne(notas, imagens, emissao, destino, dialogo_.por_folha());
    }
    // The form's fields are behind the dialog: the cursor waits there for
    // when the dialog is closed.
    void focar(std::string_view chave) override { janela_.focar(chave); }
    void focar_parcela(int k) override { dialogo_.focar_vencimento(k); }
    bool confirmar_numeros(const std::vector<Nota>& notas, Emissao emissao) override {
        return registro_.confirmar_numeros(notas, emissao);
    }
    std::vector<documento::Papel> preparar(std::vector<Nota>& notas) override {
        return registro_.preparar_carne(notas);
    }

  private:
    JanelaNota& janela_;
    ControladorRegistro& registro_;
    DialogoCarne& dialogo_;
};

} // namespace

ControladorCarne::ControladorCarne(QWidget* raiz, JanelaNota& janela,
                                   const armazenamento::Dados& configuracoes,
                                   const std::optional<pix::Recebedor>& recebedor_pix,
                                   std::ostream& diagnosticos, ControladorRegistro& registro,
                                   comum::Dialogos& dialogos,
                                   plataforma::Impressoras& impressoras)
    : raiz_(raiz), janela_(janela), configuracoes_(configuracoes), recebedor_pix_(recebedor_pix),
      diagnosticos_(diagnosticos),
      registro_(registro), dialogos_(dialogos), impressoras_(impressoras) {}

void ControladorCarne::abrir() {
    // The dialog is modal: the form can't change while it is open, so its
    // number, due date and amount are read once here.
    const Nota formulario = janela_.nota();
    auto* dialogo =
        new DialogoCarne(raiz_, formulario.numero, formulario.vencimento, formulario.valor);

    // The rest of each note, optional values included, is taken from the form
    // and the settings at the click.
    auto carne_de = [this, dialogo] {
        saida::Carne carne;
        carne.base = janela_.nota();
        carne.tabela = dialogo->tabela();
        carne.plano = dialogo->plano();
        carne.por_folha = dialogo->por_folha();
        carne.logo_path = armazenamento::texto_de(configuracoes_, armazenamento::CHAVE_LOGO);
        carne.watermark_path = armazenamento::texto_de(configuracoes_, armazenamento::CHAVE_MARCA);
        carne.diagnosticos = &diagnosticos_;
        carne.pix = recebedor_pix_;
        return carne;
    };
    // Qt can't carry an exception through its event loop: whatever escapes
    // the actions' own handling is told in a box and on standard error.
    QObject::connect(dialogo->botao_salvar, &QPushButton::clicked, dialogo,
                     [this, dialogo, carne_de] {
                         saida::rodar_protegido(
                             "Erro no carnê: ",
                             [&] {
                                 ContextoCarneApp contexto(janela_, registro_, *dialogo);
                                 saida::salvar_carne_dialogo(carne_de(), contexto, dialogos_);
                             },
                             &dialogos_);
                     });
    QObject::connect(
        dialogo->botao_imprimir, &QPushButton::clicked, dialogo, [this, dialogo, carne_de] {
            saida::rodar_protegido(
                "Erro no carnê: ",
                [&] {
                    ContextoCarneApp contexto(janela_, registro_, *dialogo);
                    saida::imprimir_carne(carne_de(), contexto, dialogos_, impressoras_);
                },
                &dialogos_);
        });
    // Escape closes, asking first when something typed would be lost.
    dialogo->confirmar_descarte = [this] {
        return dialogos_.perguntar(QStringLiteral("Aviso"), QString::fromUtf8(PERGUNTA_DESCARTE));
    };
    dialogo->show();
}

} // namespace np
