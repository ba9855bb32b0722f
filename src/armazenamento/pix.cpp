/*
 * Reads and writes the Pix settings as a saved-data record with three text members. ler_pix and
 * carregar_pix never throw and fall back to an empty or absent recipient. carregar_pix_exigido
 * turns each defect into ErroPixInvalido. Both checking paths pass the values through
 * pix::conferir_recebedor and take an empty key as no recipient.
 */
#include "armazenamento/pix.h"

#include "plataforma/arquivo.h"
#include "armazenamento/dados.h"

namespace np::armazenamento {

namespace {

constexpr const char* CHAVE = "chave";
constexpr const char* NOME = "nome";
constexpr const char* CIDADE = "cidade";

// A member that is absent, or is not a text, number or boolean, gives "".
pix::Recebedor dos_dados(const Dados& dados) {
    return {texto_de(dados, CHAVE), texto_de(dados, NOME), texto_de(dados, CIDADE)};
}

} // namespace

pix::Recebedor ler_pix(const std::filesystem::path& caminho) noexcept {
    try {
        return dos_dados(carregar_dados(caminho));
    } catch (...) {
        return {};
    }
}

std::optional<pix::Recebedor> carregar_pix(const std::filesystem::path& caminho) noexcept {
    try {
        const pix::RecebedorConferido conferido = pix::conferir_recebedor(ler_pix(caminho));
        // Invalid or keyless settings are dropped without a message.
        if (!conferido.valido() || conferido.recebedor.chave.empty())
            return std::nullopt;
        return conferido.recebedor;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<pix::Recebedor> carregar_pix_exigido(const std::filesystem::path& caminho) {
    Dados dados;
    try {
        dados = carregar_dados_exigidos(caminho);
    } catch (const ErroSemObjeto&) {
        throw ErroPixInvalido("\"" + caminho.string() +
                              "\" não é um objeto JSON com \"chave\", \"nome\" e \"cidade\"");
    } catch (const ErroDadosInvalidos& erro) {
        // Where the file stops being JSON is what the person needs to mend it.
        throw ErroPixInvalido(erro.what());
    }
    const pix::RecebedorConferido conferido = pix::conferir_recebedor(dos_dados(dados));
    if (!conferido.valido())
        throw ErroPixInvalido("\"" + caminho.string() + "\": " + conferido.erro);
    // A valid file with an empty key is not an error: the notes simply get no Pix code.
    if (conferido.recebedor.chave.empty())
        return std::nullopt;
    return conferido.recebedor;
}

void salvar_pix(const std::filesystem::path& caminho, const pix::Recebedor& recebedor) {
    // The file is replaced whole, so any other member it held is lost.
    Dados dados = Dados::object();
    dados[CHAVE] = recebedor.chave;
    dados[NOME] = recebedor.nome;
    dados[CIDADE] = recebedor.cidade;
    salvar_dados(caminho, dados);
}

} // namespace np::armazenamento
