/*
 * Ties the main window to the register of issued notes. The nested AcoesRegistro lets the
 * register's window put a note back into the form and read the chosen printer. abrir_registro
 * builds that window on first use and afterwards only refreshes and shows it. registrar_nota and
 * registrar_carne record an issued note or installment book and refresh the window when it exists.
 */
#include "app/nota_promissoria_app.h"

#include "app/entradas_registro.h"
#include "app/janela_registro.h"
#include "app/texto_qt.h"
#include "comum/dialogos.h"
#include "registro/registro.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolButton>

#include <stdexcept>

namespace np {

namespace {} // namespace

// What the register's window sees of this one.
class NotaPromissoriaApp::AcoesRegistro : public AcoesJanelaRegistro {
  public:
    // Holds the application by reference, so the application must outlive it.
    explicit AcoesRegistro(NotaPromissoriaApp& app) : app_(app) {}
    void abrir_no_formulario(const Nota& nota) override { app_.preencher_formulario(nota); }
    std::string impressora_escolhida() override { return utf8(app_.combo_printers->currentText()); }

  private:
    NotaPromissoriaApp& app_;
};

// The actions and the entries are made once and reused by any window built later.
void NotaPromissoriaApp::abrir_registro() {
    if (janela_registro) {
        janela_registro->atualizar();
        janela_registro->mostrar();
        return;
    }
    if (!acoes_registro_)
        acoes_registro_ = std::make_unique<AcoesRegistro>(*this);
    if (!entradas_registro)
        entradas_registro = criar_entradas_qt(root);
    // Not modal: the form stays usable while the window is open, and a note
    // saved or printed there shows up in it at once.
    janela_registro = new JanelaRegistro(root, acesso_registro, *acoes_registro_,
                                         *entradas_registro, dialogos_, impressoras_);
    janela_registro->mostrar();
}

void NotaPromissoriaApp::preencher_formulario(const Nota& nota) {
    bool algum_adicional = false;
    // Entries past CHAVES_CAMPOS are the optional fields; a field with no entry is skipped.
    for (std::size_t i = 0; i < CAMPOS_NOTA.size(); ++i) {
        const CampoNota& campo = CAMPOS_NOTA[i];
        const bool adicional = i >= CHAVES_CAMPOS.size();
        QLineEdit* entrada_campo =
            adicional ? entrada_adicional(campo.chave) : entrada(campo.chave);
        if (!entrada_campo)
            continue;
        const std::string& texto = nota.*campo.membro;
        entrada_campo->setText(
            QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size())));
        // For instance, a guarantor's name set in the note sets this, and the optional fields'
        // button is checked so the value is shown.
        algum_adicional |= adicional && !texto.empty();
    }
    // A value the page prints is never hidden.
    if (algum_adicional)
        botao_adicionais->setChecked(true);
    // The preview is redrawn at once and the window is brought forward over the register's.
    atualizar_preview();
    root->raise();
    root->activateWindow();
}

void NotaPromissoriaApp::registrar_nota(Emissao emissao, const std::string& destino) {
    // Needs a note composed before this call; it records that composed note and its pictures, not
    // the form's current text.
    if (!nota_composta_)
        throw std::logic_error("nenhuma nota foi composta");
    const auto& [nota, imagens] = *nota_composta_;
    // Salvar is recorded as a saved file and any other emission as a printed one, with its
    // destination.
    const registro::Envio envio{emissao == Emissao::Salvar ? registro::TipoEnvio::Salva
                                                           : registro::TipoEnvio::Impressa,
                                destino};
    acesso_registro.abrir()->registrar(nota, imagens, envio);
    if (janela_registro)
        janela_registro->atualizar();
}

void NotaPromissoriaApp::registrar_carne(Emissao emissao, const std::string& destino,
                                         const std::vector<Nota>& notas,
                                         const ImagensDaNota& imagens) {
    const registro::Envio envio{emissao == Emissao::Salvar ? registro::TipoEnvio::Salva
                                                           : registro::TipoEnvio::Impressa,
                                destino};
    // The whole book goes in as one set, with the same pictures for every note.
    acesso_registro.abrir()->registrar_conjunto(registro::TipoConjunto::Carne, notas, imagens,
                                                envio);
    if (janela_registro)
        janela_registro->atualizar();
}

} // namespace np
