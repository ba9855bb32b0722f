#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace np::plataforma {

struct ErroArquivo : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whether a write waits until the bytes are on the disk before the file takes
// the target's name. Documents and saved data are written durably; a scratch
// file rewritten many times a minute (the preview) may skip the flush, which on
// a real disk costs milliseconds per write and buys nothing for a file that is
// rebuilt at the next refresh anyway.
enum class Durabilidade {
    Duravel,       // flushed to the disk, then renamed
    SemSincronizar // renamed without waiting for the disk; still never seen half-written
};

// Replaces `destino` whole: the bytes go to a temporary file beside it, which is
// flushed to disk (unless SemSincronizar) and then renamed over the target. On
// failure the old target is left as it was, no temporary file remains, and
// ErroArquivo describes the cause.
void gravar_arquivo_inteiro(const std::filesystem::path& destino, std::string_view conteudo,
                            Durabilidade durabilidade = Durabilidade::Duravel);

} // namespace np::plataforma
