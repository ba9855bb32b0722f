#include "platform/arquivo.h"
#include "support/support.h"

#include <gtest/gtest.h>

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
