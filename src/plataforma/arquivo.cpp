/*
 * Keeps the process-wide writer that whole-file writes go through. The base Gravador forwards each
 * call to the Escrita unchanged, and gravador_atual falls back to a static default when none is
 * installed.
 */
#include "plataforma/arquivo.h"

#include <atomic>

namespace np::plataforma {

namespace {

// Not owned. The installer keeps the object alive while it stays installed, and gets the previous
// pointer back from usar_gravador.
std::atomic<Gravador*> instalado{nullptr};

} // namespace

Escrita::~Escrita() = default;
Gravador::~Gravador() = default;

std::size_t Gravador::escrever(const std::filesystem::path&, Escrita& escrita,
                               std::string_view bytes, std::error_code& erro) {
    return escrita.escrever(bytes, erro);
}

std::error_code Gravador::sincronizar(const std::filesystem::path&, Escrita& escrita) {
    return escrita.sincronizar();
}

bool Gravador::temporario_sem_nome() const {
    return true;
}

Gravador* usar_gravador(Gravador* gravador) {
    return instalado.exchange(gravador);
}

Gravador& gravador_atual() {
    static Gravador do_sistema;
    Gravador* gravador = instalado.load();
    return gravador ? *gravador : do_sistema;
}

} // namespace np::plataforma
