#include "lote/registro_lote.h"

#include "registro/registro.h"
#include "regras/texto.h"

#include <system_error>

namespace np::lote {

std::string caminho_completo(const std::string& pdf) {
    std::error_code erro;
    const std::filesystem::path caminho = std::filesystem::absolute(caminho_utf8(pdf), erro);
    if (erro)
        return pdf;
    return em_utf8(caminho);
}

RegistroEmArquivo::RegistroEmArquivo(std::filesystem::path arquivo)
    : arquivo_(std::move(arquivo)) {}

void RegistroEmArquivo::registrar_nota(const Nota& nota, const std::string& pdf,
                                       const ImagensDaNota& imagens) {
    ids_.clear();
    registro::RegistroNotas registro(arquivo_);
    ids_.push_back(
        registro.registrar(nota, imagens, {registro::TipoEnvio::Salva, caminho_completo(pdf)}));
}

void RegistroEmArquivo::registrar_conjunto(
    const std::vector<Nota>& notas, const std::string& pdf, const ImagensDaNota& imagens,
    const std::function<bool(std::size_t)>& a_cada_transacao) {
    ids_.clear();
    registro::RegistroNotas registro(arquivo_);
    try {
        ids_ = registro.registrar_conjunto(registro::TipoConjunto::Lote, notas, imagens,
                                           {registro::TipoEnvio::Salva, caminho_completo(pdf)},
                                           a_cada_transacao);
    } catch (const registro::ConjuntoIncompleto& erro) {
        // A print that follows is recorded on the notes that were kept.
        ids_ = erro.ids;
        throw RegistroIncompleto(erro.what(), ids_.size());
    }
}

void RegistroEmArquivo::registrar_impressao(const std::string& impressora) {
    if (ids_.empty())
        return;
    registro::RegistroNotas registro(arquivo_);
    registro.registrar_envio(ids_, {registro::TipoEnvio::Impressa, impressora});
}

} // namespace np::lote
