#include "regras/conferencia.h"

#include "regras/cpf_cnpj.h"
#include "regras/extenso.h"
#include "regras/mascaras.h"

namespace np {

namespace {

std::string pergunta_final(Emissao emissao) {
    return emissao == Emissao::Salvar ? "Salvar mesmo assim?" : "Imprimir mesmo assim?";
}

} // namespace

std::vector<std::string> avisos_de_cadastro(const Nota& nota, Emissao emissao) {
    const std::pair<const char*, const std::string*> campos[] = {{"credor", &nota.cpf_credor},
                                                                 {"devedor", &nota.cpf_devedor},
                                                                 {"avalista", &nota.cpf_avalista}};
    std::vector<std::string> avisos;
    for (const auto& [papel, valor] : campos) {
        if (valor->empty())
            continue;
        const Cadastro cadastro = analisar_cadastro(*valor);
        if (cadastro.tipo != TipoCadastro::Nenhum && !cadastro.valido)
            avisos.push_back(std::string("O CPF/CNPJ do ") + papel + " (" + *valor +
                             ") não é válido.\n" + pergunta_final(emissao));
    }
    return avisos;
}

std::vector<std::string> avisos_de_extenso(const Nota& nota, Emissao emissao) {
    const std::string digitos = so_digitos(nota.valor);
    if (digitos.empty())
        return {};
    const std::optional<std::string> palavras = valor_por_extenso(digitos);
    if (!palavras || mesmo_extenso(nota.extenso, *palavras))
        return {};
    return {"O valor por extenso não corresponde a R$ " + nota.valor + ":\n" + *palavras + "\n" +
            pergunta_final(emissao)};
}

std::vector<std::string> avisos_antes_de_emitir(const Nota& nota, Emissao emissao) {
    std::vector<std::string> avisos = avisos_de_cadastro(nota, emissao);
    for (std::string& aviso : avisos_de_extenso(nota, emissao))
        avisos.push_back(std::move(aviso));
    return avisos;
}

} // namespace np
