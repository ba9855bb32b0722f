#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace np::plataforma {

struct ErroArquivo : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Replaces `destino` whole: the bytes go to a temporary file beside it, which is
// flushed to disk and then renamed over the target. On failure the old target is
// left as it was, no temporary file remains, and ErroArquivo describes the cause.
void gravar_arquivo_inteiro(const std::filesystem::path& destino, std::string_view conteudo);

} // namespace np::plataforma
