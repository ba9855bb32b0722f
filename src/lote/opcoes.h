#pragma once

// The command line's options, read and checked before any work is done.

#include <QStringList>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace np::lote {

// The command line itself is wrong: told with the usage text.
struct ErroUso : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Opcoes {
    bool ajuda = false;
    bool versao = false;
    std::string pdf;
    std::optional<std::string> dados;
    std::optional<std::string> lote;
    int por_folha = 2;
    std::optional<std::string> logo;
    std::optional<std::string> marca;
    std::optional<std::string> impressora;
    std::optional<std::string> pix;
    bool aceitar_avisos = false;
    // What a note whose debt already has an original in the register becomes:
    // a copy of that original, or a new original that replaces it. Neither:
    // such a note is an error.
    bool copia = false;
    bool substituir = false;
};

// The options of `argumentos` (the program's name first). A PDF that would
// replace a file this run reads, or one the program keeps, is refused here.
// Throws ErroUso, the reason in Portuguese.
Opcoes ler_opcoes(const QStringList& argumentos);

// The Pix settings this run reads: --pix's file, or "pix.json" beside the
// data file (the spreadsheet of a batch) when there is one there, or else the
// working directory's.
std::filesystem::path arquivo_pix(const Opcoes& opcoes);

} // namespace np::lote
