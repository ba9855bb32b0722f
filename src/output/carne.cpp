#include "output/carne.h"

#include "document/nota_pdf.h"
#include "output/acoes.h"
#include "output/falhas.h"
#include "platform/arquivo.h"
#include "platform/dialogos.h"
#include "platform/erros.h"
#include "platform/impressoras.h"

#include <QString>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace np::saida {

namespace {

const std::string PREFIXO_SALVAR = "Erro ao salvar o carnê: ";
const std::string PREFIXO_IMPRIMIR = "Erro ao imprimir o carnê: ";

// As for a single note: the set stands whatever becomes of its record, and a
// failure to keep it is told and undoes nothing. True when kept.
bool registrar_carne(ContextoCarne& contexto, plataforma::Dialogos& dialogos, Emissao emissao,
                     const std::string& destino, const CarneComposto& composto) {
    const auto falha =
        falha_ao([&] { contexto.registrar(emissao, destino, composto.notas, composto.imagens); });
    if (!falha)
        return true;
    avisar_sem_registro(dialogos, std::string(emissao == Emissao::Salvar ? "O carnê foi salvo"
                                                                         : "O carnê foi impresso") +
                                      ", mas suas notas não puderam ser registradas: " + *falha);
    return false;
}

} // namespace

ContextoCarne::~ContextoCarne() = default;

void ContextoCarne::registrar(Emissao, const std::string&, const std::vector<Nota>&,
                              const documento::ImagensDaNota&) {}

std::filesystem::path caminho_carne_job() {
    // The working directory may have been removed under the program.
    std::error_code erro;
    auto caminho = std::filesystem::absolute("carne_job.pdf", erro);
    if (erro)
        throw plataforma::ErroArquivo("não foi possível localizar a pasta de trabalho: " +
                                      plataforma::descrever_erro_do_sistema(erro));
    return caminho;
}

CarneComposto construir_carne(const std::string& caminho, const Carne& carne,
                              std::ostream& saida_logo) {
    CarneComposto composto;
    composto.notas = parcelas::notas_do_carne(carne.base, carne.tabela.parcelas);
    composto.imagens =
        documento::construir_pdf_notas(caminho, composto.notas, carne.por_folha, carne.logo_path,
                                       carne.watermark_path, saida_logo);
    return composto;
}

bool conferir_carne(const Carne& carne, Emissao emissao, plataforma::Dialogos& dialogos) {
    const parcelas::Conferencia conferencia = parcelas::conferir(carne.tabela, carne.base.emissao);
    if (conferencia.erro) {
        mostrar_erro(dialogos, *conferencia.erro);
        return false;
    }
    if (conferencia.vence_antes_da_emissao &&
        !dialogos.perguntar(QStringLiteral("Aviso"),
                            QString::fromStdString(parcelas::pergunta_vence_antes(
                                *conferencia.vence_antes_da_emissao))))
        return false;
    // The creditor's, debtor's and guarantor's numbers are the same on every
    // note: asked about once. The words are each row's own, spelled from its
    // amount, so they can't disagree with it.
    return confirmar_avisos(avisos_de_cadastro(carne.base, emissao), dialogos);
}

void salvar_carne_dialogo(const Carne& carne, ContextoCarne& contexto,
                          plataforma::Dialogos& dialogos) {
    if (!conferir_carne(carne, Emissao::Salvar, dialogos))
        return;
    const QString escolhido =
        dialogos.salvar_arquivo(QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"));
    if (escolhido.isEmpty())
        return;
    const std::string caminho = escolhido.toStdString();
    // As for a single note, the form's data is written only once the set stands
    // whole at the chosen path.
    CarneComposto composto;
    if (auto falha = falha_ao([&] { composto = construir_carne(caminho, carne, std::cout); })) {
        relatar_falha(dialogos, PREFIXO_SALVAR, *falha);
        return;
    }
    const bool registrado = registrar_carne(contexto, dialogos, Emissao::Salvar, caminho, composto);
    if (auto falha = falha_ao([&] { contexto.salvar_dados(); })) {
        avisar_dados_perdidos(dialogos, "O carnê foi salvo em " + caminho, *falha);
        return;
    }
    // A set kept out of the register has had its box already.
    if (registrado)
        dialogos.informacao(QStringLiteral("Sucesso"), QStringLiteral("Carnê salvo!"));
}

void imprimir_carne(const Carne& carne, ContextoCarne& contexto, plataforma::Dialogos& dialogos,
                    plataforma::Impressoras& impressoras) {
    if (!conferir_carne(carne, Emissao::Imprimir, dialogos))
        return;
    const std::string impressora = contexto.impressora_escolhida();
    if (impressora.empty()) {
        dialogos.aviso(QStringLiteral("Aviso"),
                       QStringLiteral("Selecione uma impressora na lista!"));
        return;
    }
    try {
        (void)plataforma::parametros_printto(impressora);
    } catch (const std::invalid_argument& e) {
        mostrar_erro(dialogos, PREFIXO_IMPRIMIR + e.what());
        return;
    }

    // As for a single note's print: the data goes first, and its failure does
    // not hold the set back; the last box says what became of each.
    const std::optional<std::string> falha_dados = falha_ao([&] { contexto.salvar_dados(); });
    std::string caminho;
    CarneComposto composto;
    if (auto falha = falha_ao([&] {
            caminho = em_utf8(caminho_carne_job());
            composto = construir_carne(caminho, carne, std::cout);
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
    const bool registrado =
        registrar_carne(contexto, dialogos, Emissao::Imprimir, impressora, composto);
    if (falha_dados) {
        avisar_dados_perdidos(dialogos, "O carnê foi enviado para " + impressora, *falha_dados);
        return;
    }
    if (registrado)
        dialogos.informacao(QStringLiteral("Impressão"), QStringLiteral("Carnê enviado para: ") +
                                                             QString::fromStdString(impressora));
}

} // namespace np::saida
