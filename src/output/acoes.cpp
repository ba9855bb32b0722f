#include "output/acoes.h"

#include "platform/dialogos.h"
#include "platform/impressoras.h"
#include "regras/conferencia.h"

#include <QString>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>

namespace np::saida {

namespace {

const std::string PREFIXO_SALVAR = "Erro ao salvar a nota: ";
const std::string PREFIXO_IMPRIMIR = "Erro ao processar impressão: ";

// The rest of the program speaks UTF-8 paths; path::string() would go through
// the ANSI code page on Windows and lose characters.
std::string em_utf8(const std::filesystem::path& caminho) {
    const std::u8string bytes = caminho.u8string();
    return std::string(bytes.begin(), bytes.end());
}

// Runs `passos`; on failure returns what went wrong instead of letting it
// escape into the event loop, where Qt cannot carry an exception.
template <class Passos> std::optional<std::string> falha_ao(Passos&& passos) {
    try {
        passos();
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("falha desconhecida");
    }
}

void mostrar_erro(plataforma::Dialogos& dialogos, const std::string& texto) {
    dialogos.erro(QStringLiteral("Erro"), QString::fromStdString(texto));
}

// A write that failed ends the action. The user is told in a box, because on
// Windows nobody reads a desktop program's standard error; the line there
// stays for whoever launched the program from a terminal.
void relatar_falha(plataforma::Dialogos& dialogos, const std::string& prefixo,
                   const std::string& descricao) {
    std::string linha = prefixo + descricao;
    for (char& c : linha) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    std::cerr << linha << std::endl;
    mostrar_erro(dialogos, prefixo + descricao);
}

} // namespace

ContextoNota::~ContextoNota() = default;

bool confirmar_avisos(const std::vector<std::string>& avisos, plataforma::Dialogos& dialogos) {
    for (const std::string& aviso : avisos) {
        if (!dialogos.perguntar(QStringLiteral("Aviso"), QString::fromStdString(aviso)))
            return false;
    }
    return true;
}

std::filesystem::path caminho_print_job() {
    return std::filesystem::absolute("print_job.pdf");
}

void salvar_pdf_dialogo(ContextoNota& nota, plataforma::Dialogos& dialogos) {
    if (!nota.validar_datas())
        return;
    if (!confirmar_avisos(avisos_antes_de_emitir(nota.nota(), Emissao::Salvar), dialogos))
        return;
    const QString escolhido =
        dialogos.salvar_arquivo(QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"));
    if (escolhido.isEmpty())
        return;
    const std::string caminho = escolhido.toStdString();
    // The data is written only once the note stands at the chosen path.
    if (auto falha = falha_ao([&] {
            nota.construir_pdf(caminho);
            nota.salvar_dados();
        })) {
        relatar_falha(dialogos, PREFIXO_SALVAR, *falha);
        return;
    }
    dialogos.informacao(QStringLiteral("Sucesso"), QStringLiteral("Nota Promissória salva!"));
}

void imprimir_direto(ContextoNota& nota, plataforma::Dialogos& dialogos,
                     plataforma::Impressoras& impressoras) {
    if (!nota.validar_datas())
        return;
    const std::string impressora = nota.impressora_escolhida();
    if (impressora.empty()) {
        dialogos.aviso(QStringLiteral("Aviso"),
                       QStringLiteral("Selecione uma impressora na lista!"));
        return;
    }
    // Same rule as the Windows backend applies to the shell's parameters, checked
    // here so that a name it would refuse leaves nothing written on any system.
    try {
        (void)plataforma::parametros_printto(impressora);
    } catch (const std::invalid_argument& e) {
        mostrar_erro(dialogos, PREFIXO_IMPRIMIR + e.what());
        return;
    }
    if (!confirmar_avisos(avisos_antes_de_emitir(nota.nota(), Emissao::Imprimir), dialogos))
        return;

    // The data goes first, so it is kept even when composing or printing fails.
    if (auto falha = falha_ao([&] { nota.salvar_dados(); })) {
        relatar_falha(dialogos, PREFIXO_IMPRIMIR, *falha);
        return;
    }
    std::string caminho;
    // Forming the path can fail too: the working directory may have been removed.
    if (auto falha = falha_ao([&] {
            caminho = em_utf8(caminho_print_job());
            nota.construir_pdf(caminho);
        })) {
        relatar_falha(dialogos, PREFIXO_IMPRIMIR, *falha);
        return;
    }

    if (auto falha = falha_ao([&] {
            impressoras.imprimir(caminho, impressora);
            dialogos.informacao(QStringLiteral("Impressão"),
                                QStringLiteral("Documento enviado para: ") +
                                    QString::fromStdString(impressora));
        })) {
        mostrar_erro(dialogos, PREFIXO_IMPRIMIR + *falha);
    }
}

} // namespace np::saida
