#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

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

// The temporary file of one whole-file write, open for writing.
class Escrita {
  public:
    virtual ~Escrita();
    // Writes the first bytes of `bytes` (at least one, unless `bytes` is
    // empty) and returns how many; on failure returns 0 and sets `erro`.
    virtual std::size_t escrever(std::string_view bytes, std::error_code& erro) = 0;
    // Waits until what was written is on the disk; the error, if any.
    virtual std::error_code sincronizar() = 0;
};

// How a whole-file write reaches the disk: the one seam through which tests
// make a write fail part-way (a full disk, a failing flush) or learn which
// files were flushed. This base is the system's own: it passes everything on.
class Gravador {
  public:
    virtual ~Gravador();
    // Writes part of `bytes` of the file meant for `destino` (the path as the
    // caller named it) into its temporary file, as Escrita::escrever does.
    virtual std::size_t escrever(const std::filesystem::path& destino, Escrita& escrita,
                                 std::string_view bytes, std::error_code& erro);
    // Flushes the temporary file of `destino` to the disk, as
    // Escrita::sincronizar does; called only for a durable write.
    virtual std::error_code sincronizar(const std::filesystem::path& destino, Escrita& escrita);
    // Whether the temporary file may be one without a name where the file
    // system offers it (Linux's O_TMPFILE); otherwise it gets a name of its
    // own beside the target. Windows always names it.
    virtual bool temporario_sem_nome() const;
};

// Every whole-file write of the process goes through `gravador` from now on
// (null: the system's own again). Returns the one it replaces. Meant for
// tests, which install theirs before the writes they watch.
Gravador* usar_gravador(Gravador* gravador);

// The writer in use: the one installed, else the system's own.
Gravador& gravador_atual();

// Replaces `destino` whole: the bytes go to a temporary file beside it, which is
// flushed to disk (unless SemSincronizar) and then renamed over the target. On
// failure the old target is left as it was, no temporary file remains, and
// ErroArquivo describes the cause.
void gravar_arquivo_inteiro(const std::filesystem::path& destino, std::string_view conteudo,
                            Durabilidade durabilidade = Durabilidade::Duravel);

} // namespace np::plataforma
