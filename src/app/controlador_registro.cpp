#include "app/controlador_registro.h"

#include "app/janela_nota.h"
#include "comum/dialogos.h"
#include "regras/conferencia.h"

#include <exception>
#include <string>
#include <utility>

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

namespace {

// The window keeps its register open: one moved away comes back only when
// the program is opened again, which a person at the window can do.
template <class Passo> void registrar_na_janela(Passo&& passo) {
    try {
        passo();
    } catch (const registro::ArquivoMovido& erro) {
        throw registro::ErroRegistro(std::string(erro.what()) +
                                     "; feche e abra o programa para voltar a registrar");
    }
}

} // namespace

void ControladorRegistro::registrar_nota(const Nota& nota, const ImagensDaNota& imagens,
                                         Emissao emissao, const std::string& destino) {
    registrar_na_janela(
        [&] { acesso_.abrir()->registrar(nota, imagens, envio_de(emissao, destino)); });
    if (janela_registro_)
        janela_registro_->atualizar();
}

namespace {

// "João da Silva, vencimento 10/06/2026, R$ 1.500,00", what of it the note has.
std::string descrever(const registro::Linha& linha) {
    std::string texto;
    const auto juntar = [&](const std::string& parte) {
        texto += texto.empty() ? parte : ", " + parte;
    };
    if (preenchido(linha.devedor))
        juntar(linha.devedor);
    if (preenchido(linha.vencimento))
        juntar("vencimento " + linha.vencimento);
    if (preenchido(linha.valor))
        juntar("R$ " + linha.valor);
    return texto;
}

// The most repeated numbers one question names; the rest are counted.
constexpr std::size_t NUMEROS_NOMEADOS = 10;

} // namespace

bool ControladorRegistro::confirmar_numeros(const std::vector<Nota>& notas, Emissao emissao) {
    // Each repeated number with the earliest other note under it, and how
    // many others there are.
    std::vector<std::pair<registro::Linha, std::size_t>> repetidos;
    try {
        const auto registro = acesso_.abrir();
        for (const Nota& nota : notas) {
            const auto outras = registro->outras_com_o_numero(nota);
            if (!outras.empty())
                repetidos.emplace_back(outras.front(), outras.size());
        }
    } catch (const std::exception&) {
        // Recording the note says why the register can't be used.
        return true;
    }
    if (repetidos.empty())
        return true;
    std::string texto;
    if (notas.size() == 1) {
        const auto& [outra, quantas] = repetidos.front();
        texto = "O número " + outra.numero + " já está no registro, em outra nota:\n" +
                descrever(outra);
        if (quantas > 1)
            texto += "\n(e em mais " + std::to_string(quantas - 1) +
                     (quantas == 2 ? " nota)" : " notas)");
    } else {
        texto = repetidos.size() == 1 ? "Este número já está no registro, em outra nota:"
                                      : "Estes números já estão no registro, em outras notas:";
        for (std::size_t i = 0; i < repetidos.size() && i < NUMEROS_NOMEADOS; ++i)
            texto += "\n" + repetidos[i].first.numero + ": " + descrever(repetidos[i].first);
        if (repetidos.size() > NUMEROS_NOMEADOS)
            texto += "\ne mais " + std::to_string(repetidos.size() - NUMEROS_NOMEADOS);
    }
    texto += "\n" + pergunta_final(emissao);
    return dialogos_.perguntar(QStringLiteral("Número repetido"), QString::fromStdString(texto));
}

void ControladorRegistro::registrar_carne(const std::vector<Nota>& notas,
                                          const ImagensDaNota& imagens, Emissao emissao,
                                          const std::string& destino) {
    registrar_na_janela([&] {
        acesso_.abrir()->registrar_conjunto(registro::TipoConjunto::Carne, notas, imagens,
                                            envio_de(emissao, destino));
    });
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
