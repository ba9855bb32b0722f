// Reading a regular file whole with the Win32 backend, run as Windows code
// under Wine: a pipe or a device is refused at once.
#include "plataforma/leitura.h"
#include "support/support.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using np::plataforma::ErroLeitura;
using np::plataforma::ler_arquivo_regular;
using np::plataforma::MotivoLeitura;

// One parameterized case: `criar` builds the path to read inside the test's temporary folder,
// `limite` is the byte bound handed to ler_arquivo_regular, `motivo` is the expected refusal, left
// empty when the read must succeed, and `bytes` is the expected content, compared only in that
// success case.
struct CasoLeitura {
    const char* nome;
    std::function<fs::path(const fs::path&)> criar;
    std::uint64_t limite;
    std::optional<MotivoLeitura> motivo; // none: read
    std::string bytes;
};

class LerArquivoRegularWindows : public ::testing::TestWithParam<CasoLeitura> {};

// The pipe server is created before the path is built and closed only after the read, so the
// namedPipe case opens a live pipe; for every other case it just exists unused.
TEST_P(LerArquivoRegularWindows, readsARegularFileWithinItsBoundAndRefusesEverythingElse) {
    const CasoLeitura& caso = GetParam();
    np::teste::PastaTemporaria pasta;
    // A named pipe whose server is this test: opening it connects at once.
    HANDLE servidor = ::CreateNamedPipeW(L"\\\\.\\pipe\\np_teste_leitura", PIPE_ACCESS_DUPLEX,
                                         PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(servidor, INVALID_HANDLE_VALUE);
    const fs::path caminho = caso.criar(pasta.caminho());
    std::optional<std::string> lido;
    std::optional<MotivoLeitura> motivo;
    try {
        lido = ler_arquivo_regular(caminho, caso.limite);
    } catch (const ErroLeitura& erro) {
        motivo = erro.motivo;
    }
    ::CloseHandle(servidor);
    // A success leaves motivo empty, matching an expected nullopt, while a refusal leaves lido
    // empty; any exception other than ErroLeitura escapes and fails the test.
    EXPECT_EQ(motivo, caso.motivo);
    if (!caso.motivo) {
        EXPECT_EQ(lido, caso.bytes);
    }
}

// Every case that writes a file uses the same name, but each test run gets its own
// PastaTemporaria, so cases never see each other's files.
fs::path arquivo_com(const fs::path& pasta, const std::string& bytes) {
    np::teste::escrever_arquivo(pasta / "arquivo", bytes);
    return pasta / "arquivo";
}

// The explicit length of 8 keeps the embedded NUL and the bytes after it; the constructor without
// a length would stop at the NUL.
const std::string BINARIO("\x89PNG\0\r\n\xff", 8);

// The bound cases bracket the limit: 100 bytes with limite 100 are read whole, 101 are refused as
// GrandeDemais, so the bound is inclusive. The last lambda names each case by its nome field.
INSTANTIATE_TEST_SUITE_P(
    Casos, LerArquivoRegularWindows,
    ::testing::Values(
        CasoLeitura{"regularFile_readWhole", [](auto p) { return arquivo_com(p, BINARIO); }, 1024,
                    std::nullopt, BINARIO},
        CasoLeitura{"emptyFile", [](auto p) { return arquivo_com(p, ""); }, 1024, std::nullopt, ""},
        CasoLeitura{"exactlyTheBound", [](auto p) { return arquivo_com(p, std::string(100, 'a')); },
                    100, std::nullopt, std::string(100, 'a')},
        CasoLeitura{"oneByteOverTheBound",
                    [](auto p) { return arquivo_com(p, std::string(101, 'a')); }, 100,
                    MotivoLeitura::GrandeDemais, ""},
        CasoLeitura{"missing", [](auto p) { return p / "nada"; }, 1024, MotivoLeitura::NaoAbriu,
                    ""},
        CasoLeitura{"directory", [](auto p) { return p; }, 1024, MotivoLeitura::Pasta, ""},
        CasoLeitura{"namedPipe", [](auto) { return fs::path(L"\\\\.\\pipe\\np_teste_leitura"); },
                    1024, MotivoLeitura::NaoRegular, ""},
        CasoLeitura{"nulDevice", [](auto) { return fs::path(L"NUL"); }, 1024,
                    MotivoLeitura::NaoRegular, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
