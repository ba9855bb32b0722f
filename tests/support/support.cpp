/*
 * Filesystem helpers for tests. They provide a temporary folder that removes itself, a guard that
 * switches the working directory and restores it, and whole-file reading and writing that throw on
 * failure.
 */
#include "support/support.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace np::teste {

PastaTemporaria::PastaTemporaria() {
    std::random_device aleatorio;
    auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the name already exists, so a clash just draws another
    // number; after 100 clashes the constructor throws.
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        auto candidato = base / ("np-teste-" + std::to_string(aleatorio()));
        if (std::filesystem::create_directory(candidato)) {
            caminho_ = candidato;
            return;
        }
    }
    throw std::runtime_error("não foi possível criar uma pasta temporária");
}

PastaTemporaria::~PastaTemporaria() {
    // Every step takes this error code instead of throwing, so a failure while cleaning up does
    // not escape the destructor.
    std::error_code ignorado;
    // Tests may leave read-only folders behind; give write access back first.
    for (auto it = std::filesystem::recursive_directory_iterator(caminho_, ignorado);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignorado)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignorado);
    }
    std::filesystem::permissions(caminho_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignorado);
    std::filesystem::remove_all(caminho_, ignorado);
}

// The previous directory is captured before switching; if the switch throws, the object never
// exists and nothing is restored.
DiretorioDeTrabalho::DiretorioDeTrabalho(const std::filesystem::path& pasta)
    : anterior_(std::filesystem::current_path()) {
    std::filesystem::current_path(pasta);
}

DiretorioDeTrabalho::~DiretorioDeTrabalho() {
    std::error_code ignorado;
    // Restoring can fail if the old directory has since been removed; that error is ignored.
    std::filesystem::current_path(anterior_, ignorado);
}

std::string ler_arquivo(const std::filesystem::path& caminho) {
    std::ifstream entrada(caminho, std::ios::binary);
    if (!entrada)
        throw std::runtime_error("não foi possível ler " + caminho.string());
    std::ostringstream conteudo;
    conteudo << entrada.rdbuf();
    return conteudo.str();
}

void escrever_arquivo(const std::filesystem::path& caminho, const std::string& conteudo) {
    std::ofstream saida(caminho, std::ios::binary | std::ios::trunc);
    saida << conteudo;
    // Checked after writing, so a failed open and a failed write both throw.
    if (!saida)
        throw std::runtime_error("não foi possível escrever " + caminho.string());
}

} // namespace np::teste
