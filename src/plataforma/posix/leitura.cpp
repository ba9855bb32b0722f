#include "plataforma/leitura.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace np::plataforma {

namespace {

class Descritor {
  public:
    explicit Descritor(int fd) : fd_(fd) {}
    ~Descritor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

} // namespace

std::string ler_arquivo_regular(const std::filesystem::path& caminho, std::uint64_t limite) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const Descritor fd(::open(caminho.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        throw ErroLeitura(MotivoLeitura::NaoAbriu, errno, "não foi possível abrir o arquivo");
    struct stat estado {};
    if (::fstat(fd.get(), &estado) != 0)
        throw ErroLeitura(MotivoLeitura::FalhaDeLeitura, errno, "não foi possível ler o arquivo");
    if (S_ISDIR(estado.st_mode))
        throw ErroLeitura(MotivoLeitura::Pasta, 0, "é uma pasta");
    if (!S_ISREG(estado.st_mode))
        throw ErroLeitura(MotivoLeitura::NaoRegular, 0, "não é um arquivo comum");
    if (static_cast<std::uint64_t>(estado.st_size) > limite)
        throw ErroLeitura(MotivoLeitura::GrandeDemais, 0, "arquivo grande demais");

    // The size may change while the file is read: read to its end, but never
    // past the bound. The end is found by a read into a small buffer, so a
    // file of the size it said is never moved into a larger string.
    std::string bytes(static_cast<std::size_t>(estado.st_size), '\0');
    std::size_t lidos = 0;
    char mais[16 * 1024];
    for (;;) {
        const bool cheio = lidos == bytes.size();
        const ssize_t n = cheio ? ::read(fd.get(), mais, sizeof mais)
                                : ::read(fd.get(), bytes.data() + lidos, bytes.size() - lidos);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ErroLeitura(MotivoLeitura::FalhaDeLeitura, errno,
                              "não foi possível ler o arquivo");
        }
        if (n == 0)
            break;
        if (cheio) {
            if (bytes.size() + static_cast<std::size_t>(n) > limite)
                throw ErroLeitura(MotivoLeitura::GrandeDemais, 0, "arquivo grande demais");
            bytes.append(mais, static_cast<std::size_t>(n));
        }
        lidos += static_cast<std::size_t>(n);
    }
    bytes.resize(lidos);
    return bytes;
}

} // namespace np::plataforma
