#pragma once

// The Pix settings, "pix.json": one JSON object with the text members
// "chave", "nome" and "cidade", kept apart so that the saved-data file keeps
// exactly its twelve members.

#include "regras/pix.h"

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "armazenamento/arquivos.h"

namespace np::armazenamento {

// The three texts as the file holds them, for the settings to show; all
// empty for a missing, unreadable or broken file. Never fails.
pix::Recebedor ler_pix(const std::filesystem::path& caminho) noexcept;

// The receiver whose code the notes carry: none for a missing or broken file,
// an empty key, or one that conferir_recebedor refuses. Never fails.
std::optional<pix::Recebedor> carregar_pix(const std::filesystem::path& caminho) noexcept;

// A file that can't be the Pix settings: not JSON, not an object, or a key,
// name or city that can't make a code. The text says why, in Portuguese.
struct ErroPixInvalido : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// For the command line, where a file that is there must be right: none for an
// empty key; plataforma::ErroArquivo for a file that can't be read, and
// ErroPixInvalido for one that is wrong.
std::optional<pix::Recebedor> carregar_pix_exigido(const std::filesystem::path& caminho);

// Replaces the file whole with the three texts. Throws (plataforma::ErroArquivo).
void salvar_pix(const std::filesystem::path& caminho, const pix::Recebedor& recebedor);

} // namespace np::armazenamento
