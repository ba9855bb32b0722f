#pragma once

// Files that hold no document: a FIFO, a socket and a character device, made
// in a test's own folder (never the system's devices). POSIX only.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace np::teste {

enum class Especial { Fifo, Socket, Dispositivo };

inline const char* nome_de(Especial tipo) {
    switch (tipo) {
    case Especial::Fifo:
        return "FIFO";
    case Especial::Socket:
        return "socket";
    case Especial::Dispositivo:
        break;
    }
    return "dispositivo";
}

// Makes `caminho` a file of that kind. The device is a look-alike of
// /dev/null (character device 1:3), so that nothing is lost even if a fault
// wrote into it. Making one needs root, which CI has: there a failure fails
// the test; elsewhere the test is skipped with the reason.
#define NP_CRIAR_ESPECIAL(caminho, tipo)                                                           \
    do {                                                                                           \
        const std::string np_erro_especial = ::np::teste::criar_especial((caminho), (tipo));       \
        if (!np_erro_especial.empty()) {                                                           \
            if ((tipo) == ::np::teste::Especial::Dispositivo && std::getenv("CI") == nullptr)      \
                GTEST_SKIP() << np_erro_especial << " (só como root; a CI roda como root)";        \
            FAIL() << np_erro_especial;                                                            \
        }                                                                                          \
    } while (false)

// Empty on success, else why it failed. The socket stays bound to its path
// after its descriptor is closed, as a program that died would leave it.
inline std::string criar_especial(const std::filesystem::path& caminho, Especial tipo) {
    switch (tipo) {
    case Especial::Fifo:
        if (::mkfifo(caminho.c_str(), 0644) != 0)
            return "mkfifo " + caminho.string() + ": " + std::strerror(errno);
        return {};
    case Especial::Socket: {
        sockaddr_un endereco{};
        endereco.sun_family = AF_UNIX;
        if (caminho.string().size() >= sizeof endereco.sun_path)
            return "caminho longo demais para um socket: " + caminho.string();
        std::strcpy(endereco.sun_path, caminho.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return std::string("socket: ") + std::strerror(errno);
        const int resultado =
            ::bind(fd, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco);
        const int erro = errno;
        ::close(fd);
        if (resultado != 0)
            return "bind " + caminho.string() + ": " + std::strerror(erro);
        return {};
    }
    case Especial::Dispositivo:
        if (::mknod(caminho.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
            return "mknod " + caminho.string() + ": " + std::strerror(errno);
        return {};
    }
    return "tipo desconhecido";
}

// What a file of that kind is, as lstat tells it: its type, mode and device.
struct Identidade {
    mode_t modo = 0;
    dev_t dispositivo = 0;
    ino_t inode = 0;
    bool operator==(const Identidade&) const = default;
};

inline Identidade identidade(const std::filesystem::path& caminho) {
    struct stat estado {};
    if (::lstat(caminho.c_str(), &estado) != 0)
        return {};
    return {estado.st_mode, estado.st_rdev, estado.st_ino};
}

} // namespace np::teste
