#include "lote/uma_nota.h"

#include "documento/disposicao.h"
#include "documento/nota_pdf.h"
#include "lote/originais.h"
#include "lote/planilha.h"
#include "lote/relato.h"
#include "regras/conferencia.h"
#include "regras/legibilidade.h"
#include "regras/texto.h"
#include "armazenamento/dados.h"
#include "saida/copia.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace np::lote {

namespace fs = std::filesystem;

namespace {

// The checks every note passes before it leaves, for the note of the
// saved-data file `nome`: dates and an amount that can't be read are errors
// (and take the shape a note holds them in); what the window asks about (see
// conferir_nota) is one too, unless `aceitar`. A value already in error is
// not asked about again.
bool nota_pode_ser_gravada(Nota& nota, const std::string& nome, bool aceitar,
                           const std::optional<pix::Recebedor>& recebedor, Ambiente& ambiente) {
    std::vector<std::string> impedem;
    std::vector<std::string> aceitos;
    const std::vector<ValorIlegivel> ilegiveis = ler_datas_e_valor(nota);
    for (const ValorIlegivel& ilegivel : ilegiveis)
        impedem.push_back(nome + ": " + std::string(nome_do_campo(ilegivel.campo)) + ": " +
                          ilegivel.motivo);
    const std::vector<std::string_view> com_erro = campos_com_erro(ilegiveis);
    for (const Achado& achado : conferir_nota(nota)) {
        if (std::find(com_erro.begin(), com_erro.end(), achado.campo) != com_erro.end())
            continue;
        (aceitar ? aceitos : impedem)
            .push_back(nome + ": " + std::string(nome_do_campo(achado.campo)) + ": " +
                       achado.motivo);
    }
    // A key that is not the creditor's is a finding like the note's own; a
    // note that goes without its code is only told.
    if (recebedor && ilegiveis.empty())
        for (const Achado& achado : pix::conferir_pix(*recebedor, nota))
            (aceitar || achado.tipo == TipoAchado::SemPix ? aceitos : impedem)
                .push_back(nome + ": " + std::string(nome_do_campo(achado.campo)) + ": " +
                           achado.motivo);
    if (ilegiveis.empty()) {
        try {
            (void)documento::dispor_nota(nota);
        } catch (const documento::ErroNaoCabe& erro) {
            impedem.push_back(nome + ": " + std::string(nome_do_campo(erro.campo())) + ": " +
                              MOTIVO_NAO_CABE);
        }
    }
    return relatar_conferencia(impedem, aceitos, "nenhum PDF foi gravado", ambiente);
}

} // namespace

int escrever_uma_nota(const Opcoes& opcoes, const std::optional<pix::Recebedor>& recebedor,
                      Ambiente& ambiente) {
    if (!destino_substituivel(opcoes, ambiente))
        return SAIDA_FALHA;
    avisar_interrompidos(ambiente);
    const fs::path caminho =
        opcoes.dados ? caminho_utf8(*opcoes.dados) : fs::path(armazenamento::CONFIG_FILE);
    const std::string nome = opcoes.dados ? *opcoes.dados : armazenamento::CONFIG_FILE;
    armazenamento::Dados dados;
    try {
        dados = armazenamento::carregar_dados_exigidos(caminho);
    } catch (const armazenamento::ErroDadosInvalidos& erro) {
        falhar(ambiente, std::string(erro.what()) + "; nenhum PDF foi gravado");
        return SAIDA_DADOS_INVALIDOS;
    } catch (const std::exception& erro) {
        falhar(ambiente, std::string(erro.what()) + "; nenhum PDF foi gravado");
        return SAIDA_FALHA;
    }
    Nota nota;
    try {
        nota = armazenamento::nota_dos_dados_exigidos(dados, caminho);
    } catch (const armazenamento::ErroDadosInvalidos& erro) {
        falhar(ambiente, std::string(erro.what()) + "; nenhum PDF foi gravado");
        return SAIDA_DADOS_INVALIDOS;
    } catch (const std::exception& erro) {
        falhar(ambiente, std::string(erro.what()) + "; nenhum PDF foi gravado");
        return SAIDA_FALHA;
    }
    cadastros_na_forma(nota);
    // The code pays the amount as the check reads it.
    if (recebedor)
        nota.pix = pix::payload_da_nota(*recebedor, nota);
    if (!nota_pode_ser_gravada(nota, nome, opcoes.aceitar_avisos, recebedor, ambiente))
        return SAIDA_DADOS_INVALIDOS;
    // Again for the amount in the shape the check gave it.
    if (recebedor)
        nota.pix = pix::payload_da_nota(*recebedor, nota);
    const auto saidas = decidir_saidas({nota}, opcoes, ambiente);
    if (!saidas)
        return SAIDA_DADOS_INVALIDOS;
    const registro::SaidaDaNota saida = saidas->empty() ? registro::SaidaDaNota{} : saidas->front();
    const bool copia = saida.tipo == registro::TipoSaida::Copia;

    // A picture the data names must be there, as one named by an option must:
    // the note would otherwise go out without it and pass for what was asked.
    const documento::FonteImagem logo = documento::FonteImagem::arquivo(
        armazenamento::texto_de(dados, armazenamento::CHAVE_LOGO));
    const documento::FonteImagem marca = documento::FonteImagem::arquivo(
        armazenamento::texto_de(dados, armazenamento::CHAVE_MARCA));
    for (const auto& [chave, fonte] : {std::pair{armazenamento::CHAVE_LOGO, &logo},
                                       std::pair{armazenamento::CHAVE_MARCA, &marca}})
        if (!copia && !fonte->nome.empty() && !fonte->presente()) {
            falhar(ambiente, nome + ": " + chave + ": " + entre_aspas(fonte->nome) +
                                 " não existe; nenhum PDF foi gravado");
            return SAIDA_FALHA;
        }

    ImagensDaNota imagens;
    if (const auto falha = falha_ao([&] {
            if (copia) {
                // The original as it was issued, with its own pictures.
                registro::NotaRegistrada guardada =
                    ambiente.registro->ler(saida.original->linha.id);
                const auto fonte = [](const std::shared_ptr<const std::string>& bytes,
                                      const char* o_que) {
                    return bytes ? documento::FonteImagem{o_que, bytes}
                                 : documento::FonteImagem::arquivo("");
                };
                nota = guardada.nota;
                imagens = documento::compor_nota(
                    opcoes.pdf, nota, fonte(guardada.imagens.logo, "logo"),
                    fonte(guardada.imagens.marca, "marca d'água"), ambiente.erro, {},
                    saida::papel_de_copia(guardada.linha));
                return;
            }
            imagens = documento::compor_nota(opcoes.pdf, nota, logo, marca, ambiente.erro,
                                             {.logo_exigido = true});
        })) {
        falhar(ambiente, falha_ao_gravar(opcoes.pdf, *falha));
        return SAIDA_FALHA;
    }
    ambiente.saida << (copia ? "Cópia da nota gravada em " : "Nota gravada em ") << opcoes.pdf
                   << '\n'
                   << std::flush;
    registrar(ambiente, "a nota foi gravada, mas não pôde ser registrada: ",
              [&](RegistroDoLote& r) { r.registrar_nota(nota, opcoes.pdf, imagens, saida); });
    return SAIDA_SUCESSO;
}

} // namespace np::lote
