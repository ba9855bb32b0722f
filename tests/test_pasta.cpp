// The folder the window works in on Linux, as the menu entry starts it: in the
// home folder, which sends it to the XDG documents folder, or from a terminal
// somewhere else, which it keeps.

#include "plataforma/pasta.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// HOME in a folder of the test's own, with the documents folder its
// user-dirs file names, as a Portuguese desktop writes it.
class PastaDeTrabalho : public testing::Test {
  protected:
    void SetUp() override {
        antes_ = fs::current_path();
        casa_ = pasta_.caminho() / "casa";
        fs::create_directories(casa_ / ".config");
        std::ofstream(casa_ / ".config" / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n";
        const char* home = std::getenv("HOME");
        home_antes_ = home ? home : "";
        setenv("HOME", casa_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        fs::current_path(antes_);
        setenv("HOME", home_antes_.c_str(), 1);
    }

    np::teste::PastaTemporaria pasta_;
    fs::path casa_;
    fs::path antes_;
    std::string home_antes_;
};

TEST_F(PastaDeTrabalho, startedInTheHomeFolderOrTheRoot_worksInTheDocumentsFolder) {
    const fs::path documentos = casa_ / "Documentos" / "Nota Promissória";
    for (const fs::path& partida : {casa_, fs::path("/")}) {
        SCOPED_TRACE(partida.string());
        fs::current_path(partida);
        EXPECT_EQ(np::plataforma::entrar_na_pasta_de_trabalho(), "");
        EXPECT_TRUE(fs::is_directory(documentos)) << "created on first start";
        EXPECT_TRUE(fs::equivalent(fs::current_path(), documentos));
    }
}

TEST_F(PastaDeTrabalho, startedFromATerminalElsewhere_keepsThatFolder) {
    const fs::path outra = pasta_.caminho() / "clientes";
    fs::create_directories(outra);
    fs::current_path(outra);
    EXPECT_EQ(np::plataforma::entrar_na_pasta_de_trabalho(), "");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), outra));
    EXPECT_FALSE(fs::exists(casa_ / "Documentos"));
}

TEST_F(PastaDeTrabalho, documentsFolderThatCantBeMade_saysWhyInPortuguese) {
    std::ofstream(casa_ / "Documentos") << "um arquivo, não uma pasta";
    fs::current_path(casa_);
    const std::string erro = np::plataforma::entrar_na_pasta_de_trabalho();
    EXPECT_NE(erro.find("não foi possível criar"), std::string::npos) << erro;
    EXPECT_NE(erro.find("Nota Promissória"), std::string::npos) << erro;
    EXPECT_TRUE(fs::equivalent(fs::current_path(), casa_)) << "nothing moved";
}

} // namespace
