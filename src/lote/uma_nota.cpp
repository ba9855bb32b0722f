#include "lote/uma_nota.h"

#include "documento/disposicao.h"
#include "documento/nota_pdf.h"
#include "lote/planilha.h"
#include "lote/relato.h"
#include "regras/conferencia.h"
#include "regras/legibilidade.h"
#include "regras/texto.h"
#include "armazenamento/dados.h"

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
                           Ambiente& ambiente) {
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
    if (!nota_pode_ser_gravada(nota, nome, opcoes.aceitar_avisos, ambiente))
        return SAIDA_DADOS_INVALIDOS;
    // The code pays the amount as the check read it.
    if (recebedor)
        nota.pix = pix::payload_da_nota(*recebedor, nota);

    // A picture the data names must be there, as one named by an option must:
    // the note would otherwise go out without it and pass for what was asked.
    const documento::FonteImagem logo = documento::FonteImagem::arquivo(
        armazenamento::texto_de(dados, armazenamento::CHAVE_LOGO));
    const documento::FonteImagem marca = documento::FonteImagem::arquivo(
        armazenamento::texto_de(dados, armazenamento::CHAVE_MARCA));
    for (const auto& [chave, fonte] : {std::pair{armazenamento::CHAVE_LOGO, &logo},
                                       std::pair{armazenamento::CHAVE_MARCA, &marca}})
        if (!fonte->nome.empty() && !fonte->presente()) {
            falhar(ambiente, nome + ": " + chave + ": " + entre_aspas(fonte->nome) +
                                 " não existe; nenhum PDF foi gravado");
            return SAIDA_FALHA;
        }

    ImagensDaNota imagens;
    if (const auto falha = falha_ao([&] {
            imagens = documento::compor_nota(opcoes.pdf, nota, logo, marca, ambiente.erro,
                                             {.logo_exigido = true});
        })) {
        falhar(ambiente, falha_ao_gravar(opcoes.pdf, *falha));
        return SAIDA_FALHA;
    }
    ambiente.saida << "Nota gravada em " << opcoes.pdf << '\n' << std::flush;
    registrar(ambiente, "a nota foi gravada, mas não pôde ser registrada: ",
              [&](RegistroDoLote& r) { r.registrar_nota(nota, opcoes.pdf, imagens); });
    return SAIDA_SUCESSO;
}

} // namespace np::lote
