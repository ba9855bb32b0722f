// Reading a file whole, and only a regular file: special files are refused at
// once instead of hanging or being read without end.
#include "plataforma/leitura.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using np::plataforma::ErroLeitura;
using np::plataforma::ler_arquivo_regular;
using np::plataforma::MotivoLeitura;

namespace {

// One row of the parameterised table; criar builds the input inside each run's own temporary
// folder and returns the path handed to ler_arquivo_regular.
struct CasoLeitura {
    const char* nome;
    // Makes what is read; returns its path.
    std::function<fs::path(const fs::path&)> criar;
    // Byte bound passed to the reader: with 100, a 100-byte file is read whole and a 101-byte file
    // is refused with GrandeDemais.
    std::uint64_t limite;
    std::optional<MotivoLeitura> motivo; // none: read
    // Left empty when motivo is set, since nothing is read then.
    std::string bytes;                   // what is read
};

class LerArquivoRegular : public ::testing::TestWithParam<CasoLeitura> {};

TEST_P(LerArquivoRegular, readsARegularFileWithinItsBoundAndRefusesEverythingElseAtOnce) {
    const CasoLeitura& caso = GetParam();
    np::teste::PastaTemporaria pasta;
    const fs::path caminho = caso.criar(pasta.caminho());
    // On another thread, so that a read that waits fails the test instead of
    // hanging it; a waiting FIFO is then released by opening its other end.
    auto leitura =
        std::async(std::launch::async, [&] { return ler_arquivo_regular(caminho, caso.limite); });
    // After a timeout the failure is recorded, but the get() below still blocks; for a FIFO it
    // returns once the write end opened here releases the reader.
    if (leitura.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "a leitura parou";
        // O_NONBLOCK makes this open fail at once when no reader is waiting, so the release itself
        // cannot hang; closing it gives a blocked reader end of file.
        const int fd = ::open(caminho.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    if (!caso.motivo) {
        // Compared byte for byte, so the NUL inside BINARIO must survive the read.
        EXPECT_EQ(leitura.get(), caso.bytes);
        return;
    }
    try {
        // get() rethrows whatever the reading thread threw, so ErroLeitura is caught here.
        leitura.get();
        ADD_FAILURE() << "leu o que devia recusar";
    } catch (const ErroLeitura& erro) {
        EXPECT_EQ(erro.motivo, *caso.motivo);
        // The refusal must also carry a readable message, not only its motivo.
        EXPECT_FALSE(std::string(erro.what()).empty());
    }
}

// The file is always named "arquivo", which the symbolic-link case relies on to point at it.
fs::path arquivo_com(const fs::path& pasta, const std::string& bytes) {
    np::teste::escrever_arquivo(pasta / "arquivo", bytes);
    return pasta / "arquivo";
}

// The explicit length keeps the embedded NUL and the bytes after it; a plain C string would stop
// at the NUL.
const std::string BINARIO("\x89PNG\0\r\n\xff", 8);

// Test names come from nome, so each must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, LerArquivoRegular,
    ::testing::Values(
        CasoLeitura{"regularFile_readWhole", [](auto p) { return arquivo_com(p, BINARIO); }, 1024,
                    std::nullopt, BINARIO},
        CasoLeitura{"emptyFile", [](auto p) { return arquivo_com(p, ""); }, 1024, std::nullopt, ""},
        CasoLeitura{"exactlyTheBound", [](auto p) { return arquivo_com(p, std::string(100, 'a')); },
                    100, std::nullopt, std::string(100, 'a')},
        CasoLeitura{"oneByteOverTheBound",
                    [](auto p) { return arquivo_com(p, std::string(101, 'a')); }, 100,
                    MotivoLeitura::GrandeDemais, ""},
        CasoLeitura{"symbolicLinkToAFile",
                    [](auto p) {
                        arquivo_com(p, BINARIO);
                        // The target exists first, so reading through the link must give its
                        // bytes.
                        fs::create_symlink(p / "arquivo", p / "atalho");
                        return p / "atalho";
                    },
                    1024, std::nullopt, BINARIO},
        CasoLeitura{"missing", [](auto p) { return p / "nada"; }, 1024, MotivoLeitura::NaoAbriu,
                    ""},
        CasoLeitura{"directory", [](auto p) { return p; }, 1024, MotivoLeitura::Pasta, ""},
        CasoLeitura{"fifoWithoutWriter",
                    [](auto p) {
                        // Throwing here keeps a failed mkfifo from showing up as the NaoAbriu
                        // refusal of a missing path.
                        if (::mkfifo((p / "fifo").c_str(), 0600) != 0)
                            throw std::runtime_error("mkfifo falhou");
                        return p / "fifo";
                    },
                    1024, MotivoLeitura::NaoRegular, ""},
        CasoLeitura{"endlessDevice", [](auto) { return fs::path("/dev/zero"); }, 1024,
                    MotivoLeitura::NaoRegular, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
