/*
 * Runs an Emissor's shared save and print steps and turns each thrown failure into a box worded
 * with the Emissor's phrases. Each step runs inside falha_ao, whose result holds the failure text
 * when the step failed. A failed compose stops everything after it, while a failed record or data
 * write only changes which boxes follow. The success box appears only when every step went
 * through.
 */
#include "saida/emissao.h"

#include "saida/falhas.h"
#include "plataforma/arquivo.h"
#include "comum/dialogos.h"
#include "plataforma/erros.h"
#include "plataforma/impressoras.h"
#include "regras/texto.h"

#include <optional>
#include <stdexcept>
#include <system_error>

namespace np::saida {

namespace {

// The document stands whatever becomes of its record: a failure to keep it is
// told and undoes nothing. True when kept.
bool registrar(const Emissor& emissor, comum::Dialogos& dialogos, Emissao emissao,
               const std::string& destino) {
    const auto falha = falha_ao([&] { emissor.registrar(emissao, destino); });
    if (!falha)
        return true;
    // For example, a save whose record fails shows foi_salva + sem_registro + the message: "A nota
    // foi salva, mas não pôde ser registrada: …".
    avisar_sem_registro(dialogos,
                        (emissao == Emissao::Salvar ? emissor.foi_salva : emissor.foi_impressa) +
                            emissor.sem_registro + *falha);
    return false;
}

} // namespace

std::filesystem::path caminho_na_pasta_de_trabalho(std::string_view nome) {
    std::error_code erro;
    // The error_code form turns a vanished working directory into ErroArquivo rather than a
    // filesystem_error.
    auto caminho = std::filesystem::absolute(nome, erro);
    if (erro)
        throw plataforma::ErroArquivo("não foi possível localizar a pasta de trabalho: " +
                                      plataforma::descrever_erro_do_sistema(erro));
    return caminho;
}

void salvar_em(const Emissor& emissor, const std::string& caminho, comum::Dialogos& dialogos) {
    // When composing fails, nothing is recorded and the form's data is not written.
    if (auto falha = falha_ao([&] { emissor.compor(caminho); })) {
        relatar_falha(dialogos, emissor.erro_ao_salvar, *falha);
        return;
    }
    // Recorded before the data; a failure here has had its box already and does not stop the data
    // write.
    const bool registrado = registrar(emissor, dialogos, Emissao::Salvar, caminho);
    // A data failure ends with a box that names where the document was saved, in place of the
    // success box.
    if (auto falha = falha_ao([&] { emissor.salvar_dados(); })) {
        avisar_dados_perdidos(dialogos, emissor.foi_salva + " em " + caminho, *falha);
        return;
    }
    // What was kept out of the register has had its box already.
    if (registrado)
        dialogos.informacao(QStringLiteral("Sucesso"),
                            QString::fromStdString(emissor.salva_em + caminho));
}

bool impressora_aceita(const std::string& impressora, const std::string& erro_ao_imprimir,
                       comum::Dialogos& dialogos, plataforma::Impressoras* impressoras,
                       const std::function<void()>& salvar) {
    if (impressora.empty()) {
        // Asked again now: a printer installed or a service started since
        // the list was filled counts.
        std::optional<std::string> sem_impressora;
        // Without an Impressoras, an empty choice always gets the "Selecione" box.
        if (impressoras) {
            try {
                if (impressoras->listar().empty())
                    sem_impressora = "Nenhuma impressora instalada";
            } catch (const std::exception&) {
                // Any exception from listing printers is reported as the print service being
                // unavailable.
                sem_impressora = plataforma::servico_de_impressao_indisponivel();
            }
        }
        if (!sem_impressora) {
            dialogos.aviso(QStringLiteral("Aviso"),
                           QStringLiteral("Selecione uma impressora na lista!"));
        } else if (!salvar) {
            dialogos.aviso(QStringLiteral("Aviso"), QString::fromStdString(*sem_impressora + "."));
        } else if (dialogos.perguntar(QStringLiteral("Imprimir"),
                                      QString::fromStdString(*sem_impressora) +
                                          QStringLiteral(".\nSalvar em PDF em vez de imprimir?"))) {
            salvar();
        }
        // An empty choice always returns false, even after the PDF was saved instead.
        return false;
    }
    try {
        (void)plataforma::parametros_printto(impressora);
    } catch (const std::invalid_argument& e) {
        mostrar_erro(dialogos, erro_ao_imprimir + e.what());
        return false;
    }
    return true;
}

void imprimir_em(const Emissor& emissor, const std::string& impressora,
                 comum::Dialogos& dialogos, plataforma::Impressoras& impressoras) {
    // The data is written first and its failure only noted, so it can be joined to later messages
    // or told at the end.
    const std::optional<std::string> falha_dados = falha_ao([&] { emissor.salvar_dados(); });
    std::string caminho;
    if (auto falha = falha_ao([&] {
            // Resolved inside the guarded step, so a missing working directory is reported as a
            // print error.
            caminho = em_utf8(emissor.caminho_do_trabalho());
            emissor.compor(caminho);
        })) {
        relatar_falha(dialogos, emissor.erro_ao_imprimir, *falha + e_os_dados(falha_dados));
        return;
    }
    if (auto falha = falha_ao([&] { impressoras.imprimir(caminho, impressora); })) {
        // When the data also failed, both failures are reported together; otherwise the print
        // failure is shown alone.
        if (falha_dados)
            relatar_falha(dialogos, emissor.erro_ao_imprimir, *falha + e_os_dados(falha_dados));
        else
            mostrar_erro(dialogos, emissor.erro_ao_imprimir + *falha);
        return;
    }
    const bool registrado = registrar(emissor, dialogos, Emissao::Imprimir, impressora);
    // The print has already gone out; the lost-data box takes the place of the success box.
    if (falha_dados) {
        avisar_dados_perdidos(dialogos, emissor.foi_enviada + " para " + impressora, *falha_dados);
        return;
    }
    if (registrado)
        dialogos.informacao(QStringLiteral("Impressão"),
                            emissor.enviada_para + QString::fromStdString(impressora));
}

} // namespace np::saida
