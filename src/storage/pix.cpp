/*
 * Reads and writes a Pix receiver, made of key, name and city, as a saved-data record with three
 * members. do_registro maps a record to pix::Recebedor. ler_pix never fails. carregar_pix also
 * checks the receiver through pix::conferir_recebedor and gives nothing when the receiver is
 * invalid or has no key. carregar_pix_exigido throws ErroPixInvalido for a file that holds no
 * object or an invalid receiver. salvar_pix writes only the three members.
 */
#include "storage/pix.h"

#include "platform/arquivo.h"
#include "storage/dados.h"

namespace np::armazenamento {

namespace {

constexpr const char* CHAVE = "chave";
constexpr const char* NOME = "nome";
constexpr const char* CIDADE = "cidade";

// A missing or non-text member reads as "" through texto_de, so an empty record yields a receiver
// with all three fields empty.
pix::Recebedor do_registro(const Registro& registro) {
    return {texto_de(registro, CHAVE), texto_de(registro, NOME), texto_de(registro, CIDADE)};
}

} // namespace

pix::Recebedor ler_pix(const std::filesystem::path& caminho) noexcept {
    try {
        return do_registro(carregar_dados(caminho));
    } catch (...) {
        return {};
    }
}

std::optional<pix::Recebedor> carregar_pix(const std::filesystem::path& caminho) noexcept {
    try {
        const pix::RecebedorConferido conferido = pix::conferir_recebedor(ler_pix(caminho));
        // A receiver without a key counts as no Pix configured, the same as an invalid one, so
        // callers get nullopt in both cases.
        if (!conferido.valido() || conferido.recebedor.chave.empty())
            return std::nullopt;
        return conferido.recebedor;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<pix::Recebedor> carregar_pix_exigido(const std::filesystem::path& caminho) {
    Registro registro;
    try {
        registro = carregar_dados_exigidos(caminho);
    } catch (const ErroDadosInvalidos&) {
        throw ErroPixInvalido("\"" + caminho.string() +
                              "\" não é um objeto JSON com \"chave\", \"nome\" e \"cidade\"");
    }
    const pix::RecebedorConferido conferido = pix::conferir_recebedor(do_registro(registro));
    if (!conferido.valido())
        throw ErroPixInvalido("\"" + caminho.string() + "\": " + conferido.erro);
    // This is checked after validity, so an empty key that conferir_recebedor accepts means "no
    // receiver" rather than an error.
    if (conferido.recebedor.chave.empty())
        return std::nullopt;
    return conferido.recebedor;
}

void salvar_pix(const std::filesystem::path& caminho, const pix::Recebedor& recebedor) {
    // Starting from an empty object means that no other member of an earlier file survives the
    // save.
    Registro registro = Registro::object();
    registro[CHAVE] = recebedor.chave;
    registro[NOME] = recebedor.nome;
    registro[CIDADE] = recebedor.cidade;
    salvar_dados(caminho, registro);
}

} // namespace np::armazenamento
