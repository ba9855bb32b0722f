/*
 * Installs itself as the platform's writer on construction and restores the previous writer on
 * destruction, so two instances restore correctly only when they are destroyed in reverse order of
 * construction. Writes and flushes pass through to the base Gravador unless a budget or an error
 * is set. The mutex guards the byte count and the list of flushed names, because writes can come
 * from several threads.
 */
#include "support/gravador_falho.h"

#include <algorithm>

namespace np::teste {

GravadorFalho::GravadorFalho() : anterior_(plataforma::usar_gravador(this)) {}

GravadorFalho::~GravadorFalho() {
    plataforma::usar_gravador(anterior_);
}

std::vector<std::string> GravadorFalho::sincronizados() const {
    const std::lock_guard guarda(trava_);
    return sincronizados_;
}

std::size_t GravadorFalho::escrever(const std::filesystem::path& destino,
                                    plataforma::Escrita& escrita, std::string_view bytes,
                                    std::error_code& erro) {
    const std::lock_guard guarda(trava_);
    if (falhar_apos) {
        // Example: falhar_apos 10 and escritos_ 7 give resta 3, so a 5-byte write is cut to 3
        // bytes, and the next write finds resta 0 and fails. The min keeps the subtraction from
        // wrapping when the budget is lowered below what was already written.
        const std::size_t resta = *falhar_apos - std::min(escritos_, *falhar_apos);
        if (resta == 0) {
            erro = erro_escrita;
            return 0;
        }
        bytes = bytes.substr(0, resta);
    }
    const std::size_t n = Gravador::escrever(destino, escrita, bytes, erro);
    // Only the bytes the base writer reports are counted, which may be fewer than were offered.
    escritos_ += n;
    return n;
}

std::error_code GravadorFalho::sincronizar(const std::filesystem::path& destino,
                                           plataforma::Escrita& escrita) {
    const std::lock_guard guarda(trava_);
    // A forced failure returns before recording, so sincronizados lists only the flushes that
    // actually reached the base writer.
    if (erro_sincronizacao)
        return *erro_sincronizacao;
    sincronizados_.push_back(destino.filename().string());
    return Gravador::sincronizar(destino, escrita);
}

bool GravadorFalho::temporario_sem_nome() const {
    return sem_nome;
}

} // namespace np::teste
