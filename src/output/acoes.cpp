#include "output/acoes.h"

#include "output/falhas.h"
#include "platform/arquivo.h"
#include "platform/dialogos.h"
#include "platform/erros.h"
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

// The note stands whatever becomes of its record: a failure to keep it is told
// in an "Aviso" box and on standard error, and undoes nothing. True when kept.
bool registrar_emissao(ContextoNota& nota, plataforma::Dialogos& dialogos, Emissao emissao,
                       const std::string& destino) {
    const auto falha = falha_ao([&] { nota.registrar(emissao, destino); });
    if (!falha)
        return true;
    avisar_sem_registro(dialogos, std::string(emissao == Emissao::Salvar ? "A nota foi salva"
                                                                         : "A nota foi impressa") +
                                      ", mas não pôde ser registrada: " + *falha);
    return false;
}

} // namespace

ContextoNota::~ContextoNota() = default;

void ContextoNota::registrar(Emissao, const std::string&) {}

bool confirmar_avisos(const std::vector<std::string>& avisos, plataforma::Dialogos& dialogos) {
    for (const std::string& aviso : avisos) {
        if (!dialogos.perguntar(QStringLiteral("Aviso"), QString::fromStdString(aviso)))
            return false;
    }
    return true;
}

std::filesystem::path caminho_print_job() {
    // The working directory may have been removed under the program.
    std::error_code erro;
    auto caminho = std::filesystem::absolute("print_job.pdf", erro);
    if (erro)
        throw plataforma::ErroArquivo("não foi possível localizar a pasta de trabalho: " +
                                      plataforma::descrever_erro_do_sistema(erro));
    return caminho;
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
    if (auto falha = falha_ao([&] { nota.construir_pdf(caminho); })) {
        relatar_falha(dialogos, PREFIXO_SALVAR, *falha);
        return;
    }
    const bool registrada = registrar_emissao(nota, dialogos, Emissao::Salvar, caminho);
    if (auto falha = falha_ao([&] { nota.salvar_dados(); })) {
        avisar_dados_perdidos(dialogos, "A nota foi salva em " + caminho, *falha);
        return;
    }
    // A note kept out of the register has had its box already.
    if (registrada)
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
    // Its failure does not hold the note back: the print is what the user asked
    // for, and the last box says what became of each.
    const std::optional<std::string> falha_dados = falha_ao([&] { nota.salvar_dados(); });
    std::string caminho;
    if (auto falha = falha_ao([&] {
            caminho = em_utf8(caminho_print_job());
            nota.construir_pdf(caminho);
        })) {
        relatar_falha(dialogos, PREFIXO_IMPRIMIR, *falha + e_os_dados(falha_dados));
        return;
    }

    if (auto falha = falha_ao([&] { impressoras.imprimir(caminho, impressora); })) {
        if (falha_dados)
            relatar_falha(dialogos, PREFIXO_IMPRIMIR, *falha + e_os_dados(falha_dados));
        else
            mostrar_erro(dialogos, PREFIXO_IMPRIMIR + *falha);
        return;
    }
    const bool registrada = registrar_emissao(nota, dialogos, Emissao::Imprimir, impressora);
    if (falha_dados) {
        avisar_dados_perdidos(dialogos, "A nota foi enviada para " + impressora, *falha_dados);
        return;
    }
    if (registrada)
        dialogos.informacao(QStringLiteral("Impressão"),
                            QStringLiteral("Documento enviado para: ") +
                                QString::fromStdString(impressora));
}

} // namespace np::saida
