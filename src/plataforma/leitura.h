#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace np::plataforma {

// Why a file could not be read whole.
enum class MotivoLeitura {
    NaoAbriu,      // missing, no permission...: `codigo` holds the system's error
    Pasta,         // a directory
    NaoRegular,    // a FIFO, a device, a socket: nothing that holds a file's bytes
    GrandeDemais,  // more bytes than the caller's bound
    FalhaDeLeitura // opened, then the read failed: `codigo` holds the system's error
};

struct ErroLeitura : std::runtime_error {
    ErroLeitura(MotivoLeitura motivo_, int codigo_, const std::string& texto)
        : std::runtime_error(texto), motivo(motivo_), codigo(codigo_) {}
    MotivoLeitura motivo;
    int codigo; // errno or GetLastError(), 0 when the system gave none
};

// The bytes of the regular file at `caminho`, at most `limite` of them. The
// file is opened without waiting on it (a FIFO with no writer, a device), so
// that anything but a regular file is refused at once instead of hanging or
// being read without end. Throws ErroLeitura.
std::string ler_arquivo_regular(const std::filesystem::path& caminho, std::uint64_t limite);

// Why the file could not be read, in the words a person acts on, after the
// file's name: "não existe", "é uma pasta", "é um FIFO, um dispositivo ou um
// socket, não um arquivo comum", "permissão negada", "tem mais de 16 MiB, o
// limite deste arquivo" (`limite` as the reading was given it).
std::string motivo_da_leitura(const ErroLeitura& erro, std::uint64_t limite);

// "16 MiB", "1 GiB", "512 KiB", "200 bytes": a bound as a message says it.
std::string tamanho_legivel(std::uint64_t bytes);

} // namespace np::plataforma
