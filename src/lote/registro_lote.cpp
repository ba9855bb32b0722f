/*
 * Keeps the command line's notes in a register file, opening a registro::RegistroNotas for each
 * call and letting it go when the call ends. registrar_nota and registrar_conjunto leave the ids
 * they recorded in ids_, ids_copias_ and copias_, and a registrar_impressao called afterwards
 * records the print on those ids. avaliar and interrompidos treat an absent file, or one that
 * fails to open or read, as having nothing to say. ler and the recording methods let their
 * exceptions through to the caller.
 */
#include "lote/registro_lote.h"

#include "registro/registro.h"
#include "regras/texto.h"

#include <system_error>

namespace np::lote {

std::string caminho_completo(const std::string& pdf) {
    std::error_code erro;
    // The error_code overload does not throw: if the absolute path can't be formed, the text as
    // given is what gets kept.
    const std::filesystem::path caminho = std::filesystem::absolute(caminho_utf8(pdf), erro);
    if (erro)
        return pdf;
    return em_utf8(caminho);
}

RegistroEmArquivo::RegistroEmArquivo(std::filesystem::path arquivo)
    : arquivo_(std::move(arquivo)) {}

std::optional<registro::Avaliacao> RegistroEmArquivo::avaliar(const std::vector<Nota>& notas) {
    std::error_code erro;
    // With an error_code, exists returns false when the check itself fails, so such a file also
    // counts as absent and no register is created just to be asked.
    if (!std::filesystem::exists(arquivo_, erro))
        return std::nullopt;
    try {
        registro::RegistroNotas registro(arquivo_);
        return registro::avaliar_saida(registro, notas,
                                       registro::mesmo_original_de_interrompido(registro));
    } catch (const std::exception&) {
        // Any failure while opening or evaluating gives the same answer as an absent register.
        return std::nullopt;
    }
}

std::vector<std::string> RegistroEmArquivo::interrompidos() {
    std::error_code erro;
    if (!std::filesystem::exists(arquivo_, erro))
        return {};
    std::vector<std::string> avisos;
    try {
        registro::RegistroNotas registro(arquivo_);
        for (const registro::ConjuntoInterrompido& c :
             registro.conjuntos_interrompidos(registro::antes_de_interrompido()))
            avisos.push_back(registro::aviso_de_interrompido(c));
    } catch (const std::exception&) {
        // Recording says why the register can't be used.
    }
    return avisos;
}

registro::NotaRegistrada RegistroEmArquivo::ler(std::int64_t id) {
    registro::RegistroNotas registro(arquivo_);
    return registro.ler(id);
}

void RegistroEmArquivo::registrar_nota(const Nota& nota, const std::string& pdf,
                                       const ImagensDaNota& imagens,
                                       const registro::SaidaDaNota& saida) {
    // Cleared before anything is opened, so if this recording throws, a later print finds no ids
    // and records nothing rather than reusing the previous note's.
    ids_.clear();
    ids_copias_.clear();
    registro::RegistroNotas registro(arquivo_);
    ids_.push_back(registro::registrar_saida(registro, nota, saida, imagens,
                                             {registro::TipoEnvio::Salva, caminho_completo(pdf)}));
    // A print that follows is a copy's, like the file.
    copias_ = saida.tipo == registro::TipoSaida::Copia;
}

void RegistroEmArquivo::registrar_conjunto(const std::vector<Nota>& notas, const std::string& pdf,
                                           const ImagensDaNota& imagens, int por_folha,
                                           const std::function<bool(std::size_t)>& a_cada_transacao,
                                           const std::vector<registro::SaidaDaNota>& saidas) {
    ids_.clear();
    ids_copias_.clear();
    copias_ = false;
    registro::RegistroNotas registro(arquivo_);
    try {
        const std::vector<std::int64_t> ids = registro::registrar_saidas(
            registro, registro::TipoConjunto::Lote, notas, saidas, imagens,
            {registro::TipoEnvio::Salva, caminho_completo(pdf)}, por_folha,
            a_cada_transacao);
        // The print of the file is the originals' second sending; the copies
        // in it are copies again, recorded with them.
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] != 0)
                ids_.push_back(ids[i]);
            else
                ids_copias_.push_back(saidas[i].original->linha.id);
    } catch (const registro::ConjuntoIncompleto& erro) {
        // A print that follows is recorded on the notes that were kept.
        ids_ = erro.ids;
        // ids_copias_ stays empty here and copias_ stays false, so a later print is recorded only
        // on the kept ids, as originals.
        throw RegistroIncompleto(erro.what(), ids_.size());
    }
}

void RegistroEmArquivo::registrar_impressao(const std::string& impressora) {
    // When nothing was recorded last, no file is opened, so a print alone never creates the
    // register.
    if (ids_.empty() && ids_copias_.empty())
        return;
    registro::RegistroNotas registro(arquivo_);
    if (!ids_.empty())
        registro.registrar_envio(ids_, {registro::TipoEnvio::Impressa, impressora, copias_});
    if (!ids_copias_.empty())
        registro.registrar_envio(ids_copias_, {registro::TipoEnvio::Impressa, impressora, true});
}

} // namespace np::lote
