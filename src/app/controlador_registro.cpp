/*
 * Links the note window to the register of issued notes: it opens the register's window, tells of
 * interrupted sets, asks before a note whose debt or number is already registered goes out, and
 * records what went out. confirmar_numeros has to run before composing and recording. It fills
 * saidas_ with one decision per note, which sai_como_copia, copia_decidida and preparar_carne
 * read, and which registrar_nota or registrar_carne take and empty. ultimos_originais_ holds the
 * originals recorded last, so an unchanged resend of one passes without a question. Opening a note
 * from the register or sending a copy clears it. Every step opens the register anew through
 * acesso_.
 */
#include "app/controlador_registro.h"

#include "app/janela_nota.h"
#include "saida/copia.h"
#include "comum/dialogos.h"
#include "regras/conferencia.h"

#include <QStringList>

#include <exception>
#include <filesystem>
#include <system_error>
#include <string>
#include <utility>

namespace np {

// Only keeps the references; the register's window and its Qt entries are made on the first abrir.
ControladorRegistro::ControladorRegistro(QWidget* raiz, JanelaNota& janela,
                                         comum::Dialogos& dialogos,
                                         plataforma::Impressoras& impressoras,
                                         std::ostream& diagnosticos)
    : raiz_(raiz), janela_(janela), dialogos_(dialogos), impressoras_(impressoras),
      diagnosticos_(diagnosticos) {}

// The register's window answers to this object: it goes first.
ControladorRegistro::~ControladorRegistro() {
    // A QPointer is null once its window has been destroyed elsewhere, and deleting null does
    // nothing.
    delete janela_registro_.data();
}

// Given before the first abrir, these are the entries the window is built with; otherwise abrir
// makes the Qt ones.
void ControladorRegistro::usar_entradas(std::unique_ptr<EntradasRegistro> entradas) {
    entradas_ = std::move(entradas);
}

void ControladorRegistro::abrir() {
    // The QPointer turns null when the window is destroyed, so a later call builds a new one;
    // while the window lives, it is refreshed and shown again.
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

void ControladorRegistro::avisar_interrompidos() {
    // The error_code overload doesn't throw: a failed check answers false and nothing is told, as
    // when there is no register file.
    std::error_code erro;
    if (!std::filesystem::exists(acesso_.arquivo, erro))
        return;
    try {
        const auto registro = acesso_.abrir();
        for (const registro::ConjuntoInterrompido& c :
             registro->conjuntos_interrompidos(registro::antes_de_interrompido())) {
            // Index 0, "OK", is the default; index 1, "Dispensar aviso", dismisses the set by its
            // id.
            const int escolhido = dialogos_.escolher(
                QStringLiteral("Lote interrompido"),
                QString::fromStdString(registro::aviso_de_interrompido(c)),
                {QStringLiteral("OK"), QStringLiteral("Dispensar aviso")}, 0);
            if (escolhido == 1)
                registro->dispensar_conjunto(c.id);
        }
    } catch (const std::exception&) {
        // Recording a note says why the register can't be used.
    }
}

void ControladorRegistro::registrar_nota(const Nota& nota, const ImagensDaNota& imagens,
                                         Emissao emissao, const std::string& destino) {
    // The decision is taken and saidas_ emptied first, so it serves one recording only, even when
    // opening the register throws.
    const std::vector<registro::SaidaDaNota> saidas = std::exchange(saidas_, {});
    const auto registro = acesso_.abrir();
    const registro::Envio envio = envio_de(emissao, destino);
    // A single decision applies to this note; none (no confirmation, or an unread register) gives
    // a default SaidaDaNota.
    const registro::SaidaDaNota saida = saidas.size() == 1 ? saidas.front() : registro::SaidaDaNota{};
    // Cleared before recording: if recording throws, no original is remembered, and the next send
    // is asked about.
    ultimos_originais_.clear();
    std::int64_t id = 0;
    registrar_na_janela(
        [&] { id = registro::registrar_saida(*registro, nota, saida, imagens, envio); });
    // Anything but a copy is remembered by its new id, with its values, for the resend check in
    // confirmar_numeros.
    if (saida.tipo != registro::TipoSaida::Copia)
        ultimos_originais_[id] = nota;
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
    // Any earlier decision goes first, so a refusal below leaves none behind.
    saidas_.clear();
    registro::Avaliacao avaliacao;
    try {
        avaliacao = registro::avaliar_saida(
            *acesso_.abrir(), notas, [&](std::size_t i, const registro::OriginalDaDivida& original) {
                const auto enviada = ultimos_originais_.find(original.linha.id);
                return enviada != ultimos_originais_.end() && enviada->second == notas[i];
            });
    } catch (const std::exception&) {
        // Recording the note says why the register can't be used.
        return true;
    }
    registro::Resposta resposta = registro::Resposta::Copia;
    if (avaliacao.repetidas > 0) {
        QStringList botoes = {QStringLiteral("Cópia")};
        if (avaliacao.substituivel)
            botoes << QStringLiteral("Substituir");
        botoes << QStringLiteral("Voltar");
        // "Voltar", the last button, is the default; an index outside the list gets an empty
        // string from value(), which also maps to Voltar.
        const int escolhido = dialogos_.escolher(
            QStringLiteral("Nota já emitida"),
            QString::fromStdString(registro::pergunta_original(notas, avaliacao)), botoes,
            static_cast<int>(botoes.size()) - 1);
        const QString botao = botoes.value(escolhido);
        resposta = botao == QStringLiteral("Cópia")        ? registro::Resposta::Copia
                   : botao == QStringLiteral("Substituir") ? registro::Resposta::Substituir
                                                           : registro::Resposta::Voltar;
    }
    std::vector<registro::SaidaDaNota> saidas = registro::decidir(avaliacao, resposta);
    // An empty decision means nothing goes out.
    if (saidas.empty())
        return false;
    std::vector<Nota> novas;
    // saidas is indexed by the notes' positions. Only new originals and replacements are checked
    // for other debts under their number; copies are not.
    for (std::size_t i = 0; i < notas.size(); ++i)
        if (saidas[i].tipo == registro::TipoSaida::NovoOriginal ||
            saidas[i].tipo == registro::TipoSaida::Substituicao)
            novas.push_back(notas[i]);
    if (!confirmar_outras_dividas(novas, emissao))
        return false;
    // Kept only once both questions pass, for the composing and recording that follow.
    saidas_ = std::move(saidas);
    return true;
}

bool ControladorRegistro::confirmar_outras_dividas(const std::vector<Nota>& notas,
                                                   Emissao emissao) {
    // Each repeated number with the earliest other note under it, and how
    // many others there are.
    std::vector<std::pair<registro::Linha, std::size_t>> repetidos;
    try {
        const auto registro = acesso_.abrir();
        for (const Nota& nota : notas) {
            // For each note, only the earliest other debt is named, with the count of all of them.
            const auto outras = registro->outras_com_o_numero(nota);
            if (!outras.empty())
                repetidos.emplace_back(outras.front(), outras.size());
        }
    } catch (const std::exception&) {
        // As in confirmar_numeros, a register that can't be read holds nothing back.
        return true;
    }
    if (repetidos.empty())
        return true;
    std::string texto;
    // Example: one note whose number has 3 other debts names the first one and adds "(e em mais 2
    // notas)".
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
        // With 13 repeated numbers, the first 10 are listed and "e mais 3" closes the list.
        for (std::size_t i = 0; i < repetidos.size() && i < NUMEROS_NOMEADOS; ++i)
            texto += "\n" + repetidos[i].first.numero + ": " + descrever(repetidos[i].first);
        if (repetidos.size() > NUMEROS_NOMEADOS)
            texto += "\ne mais " + std::to_string(repetidos.size() - NUMEROS_NOMEADOS);
    }
    texto += "\n" + pergunta_final(emissao);
    // The notes go out only on a yes.
    return dialogos_.perguntar(QStringLiteral("Número repetido"), QString::fromStdString(texto));
}

bool ControladorRegistro::sai_como_copia() const {
    // True only for exactly one decision, and that one a copy.
    return saidas_.size() == 1 && saidas_.front().tipo == registro::TipoSaida::Copia;
}

std::optional<std::pair<registro::NotaRegistrada, documento::Papel>>
ControladorRegistro::copia_decidida() {
    if (!sai_como_copia())
        return std::nullopt;
    // Reads the stored note by its original's id, so the copy carries the registered values, not
    // the form's.
    registro::NotaRegistrada guardada = acesso_.abrir()->ler(saidas_.front().original->linha.id);
    documento::Papel papel = saida::papel_de_copia(guardada.linha);
    return std::pair{std::move(guardada), std::move(papel)};
}

std::vector<documento::Papel> ControladorRegistro::preparar_carne(std::vector<Nota>& notas) {
    // The sizes differ when nothing was decided, since an unread register leaves saidas_ empty: no
    // papers come back and the notes stay as they are.
    if (saidas_.size() != notas.size())
        return {};
    // Each stored note is read on demand, opening the register once per id.
    return saida::preparar_copias(notas, saidas_,
                                  [this](std::int64_t id) { return acesso_.abrir()->ler(id); });
}

void ControladorRegistro::registrar_carne(const std::vector<Nota>& notas,
                                          const ImagensDaNota& imagens, Emissao emissao,
                                          const std::string& destino, int por_folha) {
    std::vector<registro::SaidaDaNota> saidas = std::exchange(saidas_, {});
    // A decision that doesn't match the book note for note is dropped, and the set is recorded
    // without it.
    if (saidas.size() != notas.size())
        saidas.clear();
    ultimos_originais_.clear();
    std::vector<std::int64_t> ids;
    registrar_na_janela([&] {
        ids = registro::registrar_saidas(*acesso_.abrir(), registro::TipoConjunto::Carne, notas,
                                         saidas, imagens, envio_de(emissao, destino), por_folha);
    });
    // Only entries with a non-zero id are remembered for the resend check.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != 0)
            ultimos_originais_[ids[i]] = notas[i];
    if (janela_registro_)
        janela_registro_->atualizar();
}

void ControladorRegistro::abrir_no_formulario(const Nota& nota) {
    // What the form holds now came from the register, not from the last
    // sending: sending it again is asked about.
    ultimos_originais_.clear();
    janela_.abrir_nota(nota);
}

void ControladorRegistro::copia_enviada() {
    // With the last originals forgotten, the next send from the form is weighed against the
    // register again.
    ultimos_originais_.clear();
}

std::string ControladorRegistro::impressora_escolhida() {
    // The register's window prints on the printer chosen in the form.
    return janela_.impressora_escolhida();
}

} // namespace np
