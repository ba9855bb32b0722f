#include "plataforma/leitura.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

namespace np::plataforma {

namespace {

class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }

  private:
    HANDLE h_;
};

int codigo(DWORD erro) {
    return static_cast<int>(erro);
}

} // namespace

std::string ler_arquivo_regular(const std::filesystem::path& caminho, std::uint64_t limite) {
    // Backup semantics let a directory be opened, so that it is told apart
    // from a file that can't be opened. Others may go on reading, writing or
    // deleting the file meanwhile, as they may while any program reads it.
    const Handle arquivo(::CreateFileW(
        caminho.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (arquivo.get() == INVALID_HANDLE_VALUE)
        throw ErroLeitura(MotivoLeitura::NaoAbriu, codigo(::GetLastError()),
                          "não foi possível abrir o arquivo");
    // A pipe or a console (CON, a named pipe...) is no file on a disk.
    if (::GetFileType(arquivo.get()) != FILE_TYPE_DISK)
        throw ErroLeitura(MotivoLeitura::NaoRegular, 0, "não é um arquivo comum");
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(arquivo.get(), &info))
        throw ErroLeitura(MotivoLeitura::FalhaDeLeitura, codigo(::GetLastError()),
                          "não foi possível ler o arquivo");
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        throw ErroLeitura(MotivoLeitura::Pasta, 0, "é uma pasta");
    const std::uint64_t tamanho =
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (tamanho > limite)
        throw ErroLeitura(MotivoLeitura::GrandeDemais, 0, "arquivo grande demais");

    // The size may change while the file is read: read to its end, but never
    // past the bound.
    std::string bytes(static_cast<std::size_t>(tamanho), '\0');
    std::size_t lidos = 0;
    for (;;) {
        if (lidos == bytes.size()) {
            if (bytes.size() > limite)
                throw ErroLeitura(MotivoLeitura::GrandeDemais, 0, "arquivo grande demais");
            bytes.resize(static_cast<std::size_t>(
                std::min<std::uint64_t>(limite + 1, bytes.size() + 64 * 1024)));
        }
        const DWORD pedido =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - lidos, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(arquivo.get(), bytes.data() + lidos, pedido, &n, nullptr))
            throw ErroLeitura(MotivoLeitura::FalhaDeLeitura, codigo(::GetLastError()),
                              "não foi possível ler o arquivo");
        if (n == 0)
            break;
        lidos += n;
    }
    bytes.resize(lidos);
    return bytes;
}

} // namespace np::plataforma
