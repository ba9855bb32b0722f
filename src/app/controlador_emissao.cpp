/*
 * Saves and prints the form's single note. The controller gives its Contexto to the saida actions,
 * which call back to check dates, compose the PDF, ask about the number and Pix, and register what
 * went out. compor keeps the composed note and its picture bytes in nota_composta_, and registrar
 * needs them, so registrar must come after compor. salvar and imprimir clear sem_pix_, the actions
 * may set it through sem_pix, and nota_a_emitir then leaves the Pix code out of the note.
 */
#include "app/controlador_emissao.h"

#include "app/controlador_registro.h"
#include "app/janela_nota.h"
#include "app/texto_qt.h"
#include "comum/dialogos.h"
#include "regras/conferencia.h"
#include "regras/data.h"
#include "regras/mascaras.h"
#include "saida/acoes.h"

#include <stdexcept>

namespace np {

// What the save and print actions see of the window.
class ControladorEmissao::Contexto : public saida::ContextoNota {
  public:
    explicit Contexto(ControladorEmissao& controlador) : c_(controlador) {}
    bool validar_datas() override { return c_.validar_datas(); }
    void construir_pdf(const std::string& caminho) override { c_.compor(caminho); }
    void salvar_dados() override { c_.janela_.salvar_dados(); }
    std::string impressora_escolhida() override { return c_.janela_.impressora_escolhida(); }
    Nota nota() override { return c_.nota_a_emitir(); }
    void registrar(Emissao emissao, const std::string& destino) override {
        c_.registrar(emissao, destino);
    }
    void focar(std::string_view chave) override { c_.janela_.focar(chave); }
    bool confirmar_numero(const Nota& nota, Emissao emissao) override {
        // The single note goes to the register as a one-element set, through the same check the
        // installment book uses.
        return c_.registro_.confirmar_numeros({nota}, emissao);
    }
    bool sai_como_copia() override { return c_.registro_.sai_como_copia(); }
    std::vector<Achado> achados_pix(const Nota& nota) override {
        // With no receiver set up there is nothing to check the note's Pix code against, so there
        // are no findings.
        if (!c_.recebedor_pix_)
            return {};
        return pix::conferir_pix(*c_.recebedor_pix_, nota);
    }
    // Holds until the next salvar or imprimir, so every nota_a_emitir call in this run,
    // composition included, leaves the Pix code out.
    void sem_pix() override { c_.sem_pix_ = true; }

  private:
    ControladorEmissao& c_;
};

ControladorEmissao::ControladorEmissao(JanelaNota& janela,
                                       const armazenamento::Dados& configuracoes,
                                       const std::optional<pix::Recebedor>& recebedor_pix,
                                       std::ostream& diagnosticos, ControladorRegistro& registro,
                                       comum::Dialogos& dialogos,
                                       plataforma::Impressoras& impressoras)
    : janela_(janela), configuracoes_(configuracoes), recebedor_pix_(recebedor_pix),
      diagnosticos_(diagnosticos),
      registro_(registro), dialogos_(dialogos), impressoras_(impressoras),
      contexto_(std::make_unique<Contexto>(*this)) {}

ControladorEmissao::~ControladorEmissao() = default;

void ControladorEmissao::salvar() {
    // Cleared at each run so that one run's choice to go without Pix doesn't carry into the next.
    sem_pix_ = false;
    saida::salvar_pdf_dialogo(*contexto_, dialogos_);
}

void ControladorEmissao::imprimir() {
    sem_pix_ = false;
    saida::imprimir_direto(*contexto_, dialogos_, impressoras_);
}

Nota ControladorEmissao::nota_a_emitir() const {
    Nota nota = janela_.nota();
    if (sem_pix_)
        nota.pix.clear();
    return nota;
}

bool ControladorEmissao::validar_datas() {
    const Nota nota = janela_.nota();
    // Returns at the first illegible date: with two bad dates, only the first is told and gets the
    // cursor.
    for (std::string_view chave : datas_ilegiveis(nota)) {
        // A date in form whose day is not in the calendar is told so, not
        // shown the format again; the cursor goes where it is to be mended.
        dialogos_.erro(QStringLiteral("Erro"),
                       QStringLiteral("Data inválida: ") + qs(chave) + QStringLiteral("\n") +
                           qs(motivo_data_invalida(nota.*campo_de_rotulo(chave)->membro)));
        janela_.focar(chave);
        return false;
    }
    return true;
}

void ControladorEmissao::compor(const std::string& caminho) {
    // The saved note and the print job are written durably. The register keeps
    // the note with the very picture bytes its page holds.
    nota_composta_.reset();
    if (auto copia = registro_.copia_decidida()) {
        // A copy of the debt's original as it went out, with its pictures.
        auto& [guardada, papel] = *copia;
        // Uses the bytes the register kept; a picture with no kept bytes becomes a file source
        // with an empty path.
        const auto fonte = [](const std::shared_ptr<const std::string>& bytes, const char* nome) {
            return bytes ? documento::FonteImagem{nome, bytes} : documento::FonteImagem::arquivo("");
        };
        ImagensDaNota imagens = documento::compor_nota(
            caminho, guardada.nota, fonte(guardada.imagens.logo, "logo"),
            fonte(guardada.imagens.marca, "marca d'água"), diagnosticos_, {}, papel);
        // The register's stored note, not the form's, is what registrar records for a copy.
        nota_composta_.emplace(std::move(guardada.nota), std::move(imagens));
        return;
    }
    Nota composta = nota_a_emitir();
    ImagensDaNota imagens = documento::compor_nota(
        caminho, composta,
        documento::FonteImagem::arquivo(
            armazenamento::texto_de(configuracoes_, armazenamento::CHAVE_LOGO)),
        documento::FonteImagem::arquivo(
            armazenamento::texto_de(configuracoes_, armazenamento::CHAVE_MARCA)),
        diagnosticos_);
    nota_composta_.emplace(std::move(composta), std::move(imagens));
}

void ControladorEmissao::registrar(Emissao emissao, const std::string& destino) {
    // registrar has nothing to record unless a compor in this run has finished.
    if (!nota_composta_)
        throw std::logic_error("nenhuma nota foi composta");
    const auto& [nota, imagens] = *nota_composta_;
    registro_.registrar_nota(nota, imagens, emissao, destino);
}

} // namespace np
