#include "app/controlador_registro.h"

#include "app/janela_nota.h"

namespace np {

ControladorRegistro::ControladorRegistro(QWidget* raiz, JanelaNota& janela,
                                         comum::Dialogos& dialogos,
                                         plataforma::Impressoras& impressoras,
                                         std::ostream& diagnosticos)
    : raiz_(raiz), janela_(janela), dialogos_(dialogos), impressoras_(impressoras),
      diagnosticos_(diagnosticos) {}

// The register's window answers to this object: it goes first.
ControladorRegistro::~ControladorRegistro() {
    delete janela_registro_.data();
}

void ControladorRegistro::usar_entradas(std::unique_ptr<EntradasRegistro> entradas) {
    entradas_ = std::move(entradas);
}

void ControladorRegistro::abrir() {
    if (janela_registro_) {
        janela_registro_->atualizar();
        janela_registro_->mostrar();
        return;
    }
    if (!entradas_)
        entradas_ = criar_entradas_qt(raiz_, dialogos_);
    // Not modal: the form stays usable while the window is open, and a note
    // saved or printed there shows up in it at once.
    janela_registro_ = new JanelaRegistro(raiz_, acesso_, *this, *entradas_, dialogos_,
                                          impressoras_, diagnosticos_);
    janela_registro_->mostrar();
}

void ControladorRegistro::registrar_nota(const Nota& nota, const ImagensDaNota& imagens,
                                         Emissao emissao, const std::string& destino) {
    acesso_.abrir()->registrar(nota, imagens, envio_de(emissao, destino));
    if (janela_registro_)
        janela_registro_->atualizar();
}

void ControladorRegistro::registrar_carne(const std::vector<Nota>& notas,
                                          const ImagensDaNota& imagens, Emissao emissao,
                                          const std::string& destino) {
    acesso_.abrir()->registrar_conjunto(registro::TipoConjunto::Carne, notas,
                                        imagens, envio_de(emissao, destino));
    if (janela_registro_)
        janela_registro_->atualizar();
}

void ControladorRegistro::abrir_no_formulario(const Nota& nota) {
    janela_.abrir_nota(nota);
}

std::string ControladorRegistro::impressora_escolhida() {
    return janela_.impressora_escolhida();
}

} // namespace np
