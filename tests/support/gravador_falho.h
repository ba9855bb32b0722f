#pragma once

// A whole-file writer for tests, in the manner of a device that fails after N
// bytes: it passes the bytes on to the real file until its budget is spent,
// then fails every further write as a full disk does. It can fail the flush
// as well, refuse nameless temporary files, and it notes which targets were
// flushed. It is in use from its construction to its destruction.

#include "plataforma/arquivo.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace np::teste {

class GravadorFalho : public plataforma::Gravador {
  public:
    GravadorFalho();
    ~GravadorFalho() override;
    GravadorFalho(const GravadorFalho&) = delete;
    GravadorFalho& operator=(const GravadorFalho&) = delete;

    // Bytes that reach the files, counted over every write; once they are
    // spent, each write fails with `erro_escrita`. None: no limit.
    std::optional<std::size_t> falhar_apos;
    std::error_code erro_escrita = std::make_error_code(std::errc::no_space_on_device);
    // Set: every flush fails with it, and the bytes are not flushed.
    std::optional<std::error_code> erro_sincronizacao;
    // False: the temporary file always gets a name, as where the file system
    // has no nameless ones.
    bool sem_nome = true;

    // The file names of the targets flushed so far, in order.
    std::vector<std::string> sincronizados() const;

    std::size_t escrever(const std::filesystem::path& destino, plataforma::Escrita& escrita,
                         std::string_view bytes, std::error_code& erro) override;
    std::error_code sincronizar(const std::filesystem::path& destino,
                                plataforma::Escrita& escrita) override;
    bool temporario_sem_nome() const override;

  private:
    // Files are written from worker threads too.
    mutable std::mutex trava_;
    std::size_t escritos_ = 0;
    std::vector<std::string> sincronizados_;
    plataforma::Gravador* anterior_;
};

} // namespace np::teste
