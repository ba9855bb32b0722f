#include "platform/arquivo.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace fs = std::filesystem;
using np::plataforma::ErroArquivo;
using np::plataforma::gravar_arquivo_inteiro;
using np::teste::ler_arquivo;
using np::teste::PastaTemporaria;

namespace {

std::size_t arquivos_em(const fs::path& pasta) {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(pasta))
        ++n;
    return n;
}

} // namespace

TEST(GravarArquivoInteiro, createsNewFileWithExactBytes) {
    PastaTemporaria pasta;
    std::string bytes("a\0b\xc3\xa3\n", 6);
    gravar_arquivo_inteiro(pasta / "novo.bin", bytes);
    EXPECT_EQ(ler_arquivo(pasta / "novo.bin"), bytes);
    EXPECT_EQ(arquivos_em(pasta.caminho()), 1u);
}

TEST(GravarArquivoInteiro, replacesExistingFileWhole) {
    PastaTemporaria pasta;
    np::teste::escrever_arquivo(pasta / "x.txt", std::string(10000, 'v'));
    gravar_arquivo_inteiro(pasta / "x.txt", "curto");
    EXPECT_EQ(ler_arquivo(pasta / "x.txt"), "curto");
    EXPECT_EQ(arquivos_em(pasta.caminho()), 1u);
}

TEST(GravarArquivoInteiro, missingDirectory_throwsAndCreatesNothing) {
    PastaTemporaria pasta;
    EXPECT_THROW(gravar_arquivo_inteiro(pasta / "nao" / "existe.txt", "x"), ErroArquivo);
    EXPECT_EQ(arquivos_em(pasta.caminho()), 0u);
}

TEST(GravarArquivoInteiro, targetIsDirectory_throwsKeepsItAndLeavesNoTemporary) {
    PastaTemporaria pasta;
    fs::create_directory(pasta / "alvo");
    np::teste::escrever_arquivo(pasta / "alvo" / "dentro.txt", "fica");
    try {
        gravar_arquivo_inteiro(pasta / "alvo", "x");
        FAIL() << "no error";
    } catch (const ErroArquivo& e) {
        EXPECT_NE(std::string(e.what()).find("alvo"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ler_arquivo(pasta / "alvo" / "dentro.txt"), "fica");
    EXPECT_EQ(arquivos_em(pasta.caminho()), 1u);
}

// ---------------------------------------------------------------------------
// Durability. fsync is intercepted here (this executable's definition wins over
// the C library's for the code linked into it) to count the flushes.

namespace {

int fsyncs = 0;

} // namespace

extern "C" int fsync(int fd) {
    ++fsyncs;
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace {

using np::plataforma::Durabilidade;

class GravarSemSincronizar : public ::testing::Test {
  protected:
    PastaTemporaria pasta;
    void SetUp() override { fsyncs = 0; }
};

} // namespace

TEST_F(GravarSemSincronizar, durableByDefault_flushesBeforeTheRename) {
    gravar_arquivo_inteiro(pasta / "doc.pdf", "x");
    EXPECT_GE(fsyncs, 1);
    fsyncs = 0;
    gravar_arquivo_inteiro(pasta / "doc.pdf", "y", Durabilidade::Duravel);
    EXPECT_GE(fsyncs, 1);
}

TEST_F(GravarSemSincronizar, replacesWholeWithoutFlushAndLeavesNoTemporary) {
    np::teste::escrever_arquivo(pasta / "preview.pdf", std::string(10000, 'v'));
    std::string bytes("novo\0conteúdo", 14);
    gravar_arquivo_inteiro(pasta / "preview.pdf", bytes, Durabilidade::SemSincronizar);
    EXPECT_EQ(ler_arquivo(pasta / "preview.pdf"), bytes);
    EXPECT_EQ(arquivos_em(pasta.caminho()), 1u);
    EXPECT_EQ(fsyncs, 0);
}

TEST_F(GravarSemSincronizar, goesThroughATemporaryAndARename) {
    // A hard link to the old file keeps its bytes: the new content arrived
    // under another inode and took the name by rename, rather than being
    // written into the old file in place.
    np::teste::escrever_arquivo(pasta / "preview.pdf", "antigo");
    fs::create_hard_link(pasta / "preview.pdf", pasta / "elo");
    gravar_arquivo_inteiro(pasta / "preview.pdf", "novo", Durabilidade::SemSincronizar);
    EXPECT_EQ(ler_arquivo(pasta / "preview.pdf"), "novo");
    EXPECT_EQ(ler_arquivo(pasta / "elo"), "antigo");
    EXPECT_EQ(arquivos_em(pasta.caminho()), 2u);
}

TEST_F(GravarSemSincronizar, failures_keepTheTargetAndLeaveNoTemporary) {
    EXPECT_THROW(
        gravar_arquivo_inteiro(pasta / "nao" / "existe.pdf", "x", Durabilidade::SemSincronizar),
        ErroArquivo);
    fs::create_directory(pasta / "alvo");
    np::teste::escrever_arquivo(pasta / "alvo" / "dentro.txt", "fica");
    EXPECT_THROW(gravar_arquivo_inteiro(pasta / "alvo", "x", Durabilidade::SemSincronizar),
                 ErroArquivo);
    EXPECT_EQ(ler_arquivo(pasta / "alvo" / "dentro.txt"), "fica");
    EXPECT_EQ(arquivos_em(pasta.caminho()), 1u);
}
