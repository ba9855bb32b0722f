// The fonts shipped beside the program: on a machine without Arial, the
// window's Arial is answered by the Liberation Sans found in the folder.
//
// ctest runs this unit under a fontconfig of its own (NP_FONTCONFIG_SEM_ARIAL)
// that knows one serif face and no aliases, as Wine knows no Arial: what Qt
// would otherwise fall back to is not Arial-like.
#include "app/fontes_qt.h"
#include "support/support.h"

#include <QFontInfo>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using np::teste::PastaTemporaria;

// As text, so that a failure names the faces.
std::string familia_de(const QFont& fonte) { return QFontInfo(fonte).family().toStdString(); }
const std::string COMO_ARIAL = np::FAMILIA_COMO_ARIAL.toStdString();

TEST(Fontes, arialSemArialNoSistemaEhALiberationSansDaPasta) {
    const char* origem = std::getenv("NP_FONTES_LIBERATION");
    ASSERT_NE(origem, nullptr) << "rode pelo ctest (NP_FONTES_LIBERATION)";
    ASSERT_NE(familia_de(np::arial(12)), COMO_ARIAL)
        << "o fontconfig deste teste já conhece a Liberation Sans: o teste nada provaria";

    PastaTemporaria pasta;
    for (const char* nome : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"})
        fs::copy_file(fs::path(origem) / nome, pasta / nome);
    // A file that only looks like a font, and one that is no font at all.
    np::teste::escrever_arquivo(pasta / "Quebrada.ttf", "não é uma fonte");
    np::teste::escrever_arquivo(pasta / "LICENCA.txt", "SIL Open Font License 1.1");

    const QStringList recusadas =
        np::carregar_fontes(QString::fromStdString(pasta.caminho().string()));
    EXPECT_EQ(recusadas, QStringList{QStringLiteral("Quebrada.ttf")});

    for (const bool negrito : {false, true}) {
        SCOPED_TRACE(negrito ? "negrito" : "normal");
        const QFont fonte = np::arial(11, negrito);
        EXPECT_EQ(familia_de(fonte), COMO_ARIAL);
        // The face itself, not Qt's bold drawn over the regular one.
        EXPECT_EQ(QFontInfo(fonte).styleName().toStdString(), negrito ? "Bold" : "Regular");
    }
}

TEST(Fontes, semAPastaNadaEhRecusado) {
    PastaTemporaria pasta;
    EXPECT_TRUE(np::carregar_fontes(QString::fromStdString((pasta / "fontes").string())).isEmpty());
}

} // namespace
