#include "app/nota_promissoria_app.h"

#include "app/dialogo_carne.h"
#include "output/carne.h"
#include "output/falhas.h"
#include "platform/dialogos.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

#include <exception>
#include <iostream>

namespace np {

namespace {

std::string valor_de(const ValoresCampos& valores, std::string_view chave) {
    const auto it = valores.find(chave);
    return it == valores.end() ? std::string{} : it->second;
}

// What the installment book's actions see of the window.
class ContextoCarneApp : public saida::ContextoCarne {
  public:
    ContextoCarneApp(NotaPromissoriaApp& app, DialogoCarne& dialogo)
        : app_(app), dialogo_(dialogo) {}

    void salvar_dados() override { app_.salvar_dados(); }
    std::string impressora_escolhida() override {
        return app_.combo_printers->currentText().toStdString();
    }
    void registrar(Emissao emissao, const std::string& destino, const std::vector<Nota>& notas,
                   const documento::ImagensDaNota& imagens) override {
        app_.registrar_carne(emissao, destino, notas, imagens);
    }
    // The form's fields are behind the dialog: the cursor waits there for
    // when the dialog is closed.
    void focar(std::string_view chave) override { app_.focar_campo(chave); }
    void focar_parcela(int k) override { dialogo_.focar_vencimento(k); }

  private:
    NotaPromissoriaApp& app_;
    DialogoCarne& dialogo_;
};

// Qt can't carry an exception through its event loop: whatever escapes the
// actions' own handling is told in a box and on standard error.
template <class Acao> void protegido(plataforma::Dialogos& dialogos, Acao&& acao) noexcept {
    if (const auto falha = saida::falha_ao(acao)) {
        try {
            saida::relatar_falha(dialogos, "Erro no carnê: ", *falha);
        } catch (...) {
        }
    }
}

} // namespace

void NotaPromissoriaApp::abrir_carne() {
    // The dialog is modal: the form can't change while it is open, so its
    // number, due date and amount are read once here.
    const ValoresCampos valores = valores_campos();
    auto* dialogo =
        new DialogoCarne(root, valor_de(valores, CHAVE_NUMERO), valor_de(valores, CHAVE_VENCIMENTO),
                         valor_de(valores, CHAVE_VALOR));

    // The rest of each note, optional values included, is taken from the form
    // and the settings at the click.
    auto carne_de = [this, dialogo] {
        saida::Carne carne;
        carne.base = nota();
        carne.tabela = dialogo->tabela();
        carne.por_folha = dialogo->por_folha();
        carne.logo_path = armazenamento::texto_de(dados_config, armazenamento::CHAVE_LOGO);
        carne.watermark_path = armazenamento::texto_de(dados_config, armazenamento::CHAVE_MARCA);
        carne.pix = recebedor_pix;
        return carne;
    };
    QObject::connect(dialogo->botao_salvar, &QPushButton::clicked, dialogo,
                     [this, dialogo, carne_de] {
                         protegido(dialogos_, [&] {
                             ContextoCarneApp contexto(*this, *dialogo);
                             saida::salvar_carne_dialogo(carne_de(), contexto, dialogos_);
                         });
                     });
    QObject::connect(dialogo->botao_imprimir, &QPushButton::clicked, dialogo,
                     [this, dialogo, carne_de] {
                         protegido(dialogos_, [&] {
                             ContextoCarneApp contexto(*this, *dialogo);
                             saida::imprimir_carne(carne_de(), contexto, dialogos_, impressoras_);
                         });
                     });
    dialogo->show();
}

} // namespace np
