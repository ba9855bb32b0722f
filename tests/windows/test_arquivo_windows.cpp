// The whole-file write of the Win32 backend, run as Windows code under Wine.
#include "plataforma/arquivo.h"
#include "plataforma/erros.h"
#include "support/support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using np::plataforma::Durabilidade;
using np::plataforma::ErroArquivo;
using np::plataforma::gravar_arquivo_inteiro;
using np::teste::escrever_arquivo;
using np::teste::ler_arquivo;
using np::teste::PastaTemporaria;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The names in a folder as the system gives them (UTF-16), so that a temporary
// file of any name shows up.
std::vector<std::wstring> nomes_em(const fs::path& pasta) {
    std::vector<std::wstring> nomes;
    for (const auto& entrada : fs::directory_iterator(pasta))
        nomes.push_back(entrada.path().filename().wstring());
    return nomes;
}

class GravarArquivoWindows : public ::testing::TestWithParam<Durabilidade> {
  protected:
    PastaTemporaria pasta;
};

TEST_P(GravarArquivoWindows, substituiOArquivoInteiroSemDeixarTemporario) {
    escrever_arquivo(pasta / "nota.pdf", std::string(10000, 'v'));
    const std::string novo("novo\0conteúdo\r\n", 17);
    gravar_arquivo_inteiro(pasta / "nota.pdf", novo, GetParam());
    EXPECT_EQ(ler_arquivo(pasta / "nota.pdf"), novo);
    EXPECT_THAT(nomes_em(pasta.caminho()), ElementsAre(L"nota.pdf"));
}

TEST_P(GravarArquivoWindows, pastaInexistente_erroSemCriarNada) {
    EXPECT_THROW(gravar_arquivo_inteiro(pasta / "não existe" / "nota.pdf", "x", GetParam()),
                 ErroArquivo);
    EXPECT_THAT(nomes_em(pasta.caminho()), IsEmpty());
}

// Windows refuses to replace a read-only file; the temporary file written for
// it must go too.
TEST_P(GravarArquivoWindows, alvoSomenteLeitura_erroMantemOArquivoSemTemporario) {
    const fs::path alvo = pasta / "dados_salvos.json";
    escrever_arquivo(alvo, "antigo");
    ASSERT_TRUE(::SetFileAttributesW(alvo.c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        gravar_arquivo_inteiro(alvo, "novo", GetParam());
        ADD_FAILURE() << "o arquivo somente para leitura foi substituído";
    } catch (const ErroArquivo& erro) {
        EXPECT_THAT(erro.what(), HasSubstr("dados_salvos.json"));
        EXPECT_THAT(erro.what(), HasSubstr("somente para leitura"));
    }
    EXPECT_EQ(ler_arquivo(alvo), "antigo");
    EXPECT_THAT(nomes_em(pasta.caminho()), ElementsAre(L"dados_salvos.json"));
    ::SetFileAttributesW(alvo.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_P(GravarArquivoWindows, alvoEPasta_erroMantemAPastaSemTemporario) {
    fs::create_directory(pasta / "alvo");
    escrever_arquivo(pasta / "alvo" / "dentro.txt", "fica");
    EXPECT_THROW(gravar_arquivo_inteiro(pasta / "alvo", "x", GetParam()), ErroArquivo);
    EXPECT_EQ(ler_arquivo(pasta / "alvo" / "dentro.txt"), "fica");
    EXPECT_THAT(nomes_em(pasta.caminho()), ElementsAre(L"alvo"));
}

INSTANTIATE_TEST_SUITE_P(Durabilidades, GravarArquivoWindows,
                         ::testing::Values(Durabilidade::Duravel, Durabilidade::SemSincronizar),
                         [](const auto& info) {
                             return info.param == Durabilidade::Duravel ? "duravel"
                                                                        : "sem_sincronizar";
                         });

// The names reach the system as UTF-16: accents, blanks and a character
// outside the Basic Multilingual Plane (a surrogate pair) must arrive whole,
// in the folder as in the file's name.
TEST(GravarArquivoWindows, acentosEEspacos_nomeExatoNoSistema) {
    struct Caso {
        std::u8string pasta;
        std::u8string arquivo;
        std::wstring nome_no_sistema;
    };
    const Caso casos[] = {
        {u8"Notas de Março", u8"Promissória nº 7 – José.pdf",
         L"Promiss\u00f3ria n\u00ba 7 \u2013 Jos\u00e9.pdf"},
        {u8"AÇÃO Ünica", u8"dados salvos ção.json", L"dados salvos \u00e7\u00e3o.json"},
        {u8"documentos 📄", u8"nota 📄 final.pdf", L"nota \U0001F4C4 final.pdf"},
    };
    PastaTemporaria raiz;
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.arquivo.begin(), caso.arquivo.end()));
        const fs::path pasta = raiz.caminho() / fs::path(caso.pasta);
        fs::create_directory(pasta);
        const fs::path alvo = pasta / fs::path(caso.arquivo);
        gravar_arquivo_inteiro(alvo, "primeira");
        gravar_arquivo_inteiro(alvo, "segunda");
        EXPECT_THAT(nomes_em(pasta), ElementsAre(caso.nome_no_sistema));
        EXPECT_EQ(ler_arquivo(pasta / caso.nome_no_sistema), "segunda");
    }
}

// The failures a person can act on reach them in Portuguese, whatever the
// language of the system; the rest in the system's words, with the code.
TEST(ErroDoSistemaWindows, comunsEmPortuguesOsOutrosNasPalavrasDoSistema) {
    using np::plataforma::descrever_erro_do_sistema;
    const auto do_sistema = [](DWORD codigo) {
        return descrever_erro_do_sistema(
            std::error_code(static_cast<int>(codigo), std::system_category()));
    };
    EXPECT_EQ(do_sistema(ERROR_ACCESS_DENIED), "permissão negada (código 5)");
    EXPECT_EQ(do_sistema(ERROR_DISK_FULL), "não há espaço livre no disco (código 112)");
    EXPECT_EQ(do_sistema(ERROR_PATH_NOT_FOUND), "arquivo ou pasta não encontrado (código 3)");
    EXPECT_EQ(descrever_erro_do_sistema(ENOSPC), "não há espaço livre no disco");
    const std::string raro = do_sistema(ERROR_INVALID_HANDLE);
    EXPECT_THAT(raro, HasSubstr("(código 6)"));
    EXPECT_GT(raro.size(), std::string(" (código 6)").size());
}

} // namespace
