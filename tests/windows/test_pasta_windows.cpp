// The folder the window works in, with the Win32 backend under Wine: started
// in its own folder (a double click under Program Files) it moves to the
// user's "Documentos\Nota Promissória", made on the way; started in a folder
// the user chose, it stays there.
#include "plataforma/pasta.h"
#include "support/support.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path documentos() {
    PWSTR caminho = nullptr;
    EXPECT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &caminho)));
    fs::path pasta(caminho);
    CoTaskMemFree(caminho);
    return pasta;
}

fs::path pasta_do_executavel() {
    std::vector<wchar_t> nome(4096);
    const DWORD n = GetModuleFileNameW(nullptr, nome.data(), static_cast<DWORD>(nome.size()));
    return fs::path(std::wstring(nome.data(), n)).parent_path();
}

// Puts the working folder back, whatever the test did with it.
class PastaDeTrabalho : public ::testing::Test {
  protected:
    void TearDown() override { fs::current_path(inicial_); }
    fs::path inicial_ = fs::current_path();
};

TEST_F(PastaDeTrabalho, startedBesideTheProgram_movesToTheUsersFolder_madeWhenMissing) {
    const fs::path esperada = documentos() / L"Nota Promissória";
    std::error_code erro;
    fs::remove_all(esperada, erro);
    fs::current_path(pasta_do_executavel());

    EXPECT_EQ(np::plataforma::entrar_na_pasta_de_trabalho(), "");
    EXPECT_TRUE(fs::is_directory(esperada));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), esperada));

    // Second start: the folder and what it holds are kept.
    np::teste::escrever_arquivo(esperada / "dados_salvos.json", "{}");
    fs::current_path(pasta_do_executavel());
    EXPECT_EQ(np::plataforma::entrar_na_pasta_de_trabalho(), "");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), esperada));
    EXPECT_TRUE(fs::exists(esperada / "dados_salvos.json"));
}

TEST_F(PastaDeTrabalho, startedInAFolderTheUserChose_staysThere) {
    np::teste::PastaTemporaria escolhida;
    fs::current_path(escolhida.caminho());
    EXPECT_EQ(np::plataforma::entrar_na_pasta_de_trabalho(), "");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), escolhida.caminho()));
    // Windows keeps a working folder from being removed.
    fs::current_path(inicial_);
}

} // namespace
