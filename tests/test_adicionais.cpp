// The note's optional values in the window: the group that opens under the ten
// fields, their own file beside the saved-data file, and the page they reach.
#include "app/nota_promissoria_app.h"
#include "support/impressoras_falsas.h"
#include "regras/campos.h"
#include "armazenamento/dados.h"
#include "support/dialogos_falsos.h"
#include "support/leitor_pdf.h"
#include "support/pagina_janela.h"
#include "support/support.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using np::NotaPromissoriaApp;
using np::teste::DialogosFalsos;

// Builds a QString from the view's UTF-8 bytes using its explicit size, so the view does not need
// to end in a null byte.
QString qs(std::string_view texto) {
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

// Parses the PDF with LeitorPdf and reports a match when achar returns a non-null result for the
// text.
bool pagina_contem(const fs::path& pdf, const std::string& texto) {
    np::teste::LeitorPdf leitor;
    return leitor.ler(pdf).achar(texto) != nullptr;
}

class Adicionais : public ::testing::Test, public np::teste::JanelaTeste {
  protected:
    // Writes the optional-values file into the test folder; it must run before iniciar for the
    // window to read it at start.
    void escrever_adicionais(const std::string& conteudo) {
        np::teste::escrever_arquivo(pasta / "dados_adicionais.json", conteudo);
    }

    QLineEdit* campo(std::string_view chave) const {
        // A missing key records a failure naming the key, but the test goes on and the null
        // pointer is still returned.
        QLineEdit* entrada = PaginaJanela::entrada_adicional(chave);
        EXPECT_NE(entrada, nullptr) << chave;
        return entrada;
    }

    // With every value the law requires, so that the save asks nothing.
    void salvar_nota() {
        // These are the seven entries the save needs filled, so no box asking for a missing value
        // can appear.
        const std::pair<std::string_view, const char*> obrigatorios[] = {
            {"Valor (R$):", "10,00"},
            {"Valor por Extenso:", "Dez reais"},
            {"Credor:", "Loja"},
            {"Cidade:", "Curitiba"},
            {"Data Emissão (DD/MM/AAAA):", "01/07/2025"},
            {"Devedor:", "Rui"},
            {"CPF/CNPJ Devedor:", "529.982.247-25"},
        };
        for (const auto& [chave, texto] : obrigatorios)
            entrada(chave)->setText(QString::fromUtf8(texto));
        // Queues the answer of the save dialog so that salvar receives the PDF path without a
        // person choosing it.
        dialogos.respostas_salvar.push_back(qs((pasta / "nota.pdf").string()));
        salvar();
        // Exactly one box titled Sucesso proves the save went through; any warning would change
        // the count or the title.
        ASSERT_EQ(dialogos.caixas.size(), 1u);
        ASSERT_EQ(dialogos.caixas[0].titulo, QStringLiteral("Sucesso"));
    }
};

TEST_F(Adicionais, withoutTheirFile_groupClosedFiveEmptyEntriesAndNoFileWritten) {
    iniciar();
    root.show();
    QApplication::processEvents();
    EXPECT_EQ(botao_adicionais()->text(), QStringLiteral("Mais dados (opcional)"));
    EXPECT_FALSE(grupo_adicionais()->isVisible());
    // The five entries must appear in the same order as CHAVES_ADICIONAIS, each starting empty.
    ASSERT_EQ(entradas_adicionais().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(entradas_adicionais()[i].first, np::CHAVES_ADICIONAIS[i]);
        EXPECT_TRUE(entradas_adicionais()[i].second->text().isEmpty());
    }

    // The header opens the group and closes it again.
    botao_adicionais()->click();
    EXPECT_TRUE(grupo_adicionais()->isVisible());
    botao_adicionais()->click();
    EXPECT_FALSE(grupo_adicionais()->isVisible());

    salvar_nota();
    const auto dados = np::armazenamento::carregar_dados(pasta / "dados_salvos.json");
    // The saved-data file holds 12 values with or without optional ones, and five empty entries
    // with no earlier file create no optional file.
    EXPECT_EQ(dados.size(), 12u);
    EXPECT_FALSE(fs::exists(pasta / "dados_adicionais.json"));
}

TEST_F(Adicionais, typedValues_savedInTheirOwnFileAndOnThePage) {
    iniciar();
    botao_adicionais()->click();
    campo("Local de Pagamento:")->setText(QStringLiteral("São José"));
    campo("Endereço do Devedor:")->setText(QStringLiteral("Rua \"A\", 10"));
    campo("Avalista:")->setText(QStringLiteral("  Maria  "));
    // A guarantor's document is required as the debtor's is.
    campo("CPF/CNPJ Avalista:")->setText(QStringLiteral("111.444.777-35"));
    salvar_nota();

    // The values are stored exactly as typed: the padding around Maria is kept, the quotes are
    // escaped, the indent is four spaces, keys follow the CHAVES_ADICIONAIS order, and the empty
    // guarantor address is still written.
    EXPECT_EQ(np::teste::ler_arquivo(pasta / "dados_adicionais.json"),
              "{\n"
              "    \"Local de Pagamento:\": \"São José\",\n"
              "    \"Endereço do Devedor:\": \"Rua \\\"A\\\", 10\",\n"
              "    \"Avalista:\": \"  Maria  \",\n"
              "    \"CPF/CNPJ Avalista:\": \"111.444.777-35\",\n"
              "    \"Endereço do Avalista:\": \"\"\n"
              "}\n");
    const auto dados = np::armazenamento::carregar_dados(pasta / "dados_salvos.json");
    EXPECT_EQ(dados.size(), 12u);
    // Optional values never appear in the saved-data file; they live only in their own file.
    EXPECT_FALSE(dados.contains("Avalista:"));
    EXPECT_TRUE(pagina_contem(pasta / "nota.pdf", "Endereço: Rua \"A\", 10"));
    // The name is printed untrimmed: "Nome:" plus one space plus "  Maria  " gives three spaces
    // before the name.
    EXPECT_TRUE(pagina_contem(pasta / "nota.pdf", "Nome:   Maria  "));

    // Read back exactly at the next start, group open because it holds values.
    app.reset();
    iniciar();
    root.show();
    QApplication::processEvents();
    EXPECT_TRUE(grupo_adicionais()->isVisible());
    EXPECT_EQ(campo("Endereço do Devedor:")->text(), QStringLiteral("Rua \"A\", 10"));
    EXPECT_EQ(campo("Avalista:")->text(), QStringLiteral("  Maria  "));
    // The preview written at start already carries the guarantor's signature line, because the
    // loaded values include a guarantor.
    EXPECT_TRUE(pagina_contem(pasta / "preview_cache.pdf", "Assinatura do Avalista"));
}

TEST_F(Adicionais, clearedValues_stayClearedOnceTheFileExists) {
    escrever_adicionais(R"({"Avalista:": "Maria"})");
    iniciar();
    campo("Avalista:")->clear();
    salvar_nota();
    const auto lido = np::armazenamento::carregar_dados(pasta / "dados_adicionais.json");
    // Once the file exists, a cleared entry is saved as an empty string, not dropped and not left
    // as the old "Maria".
    EXPECT_EQ(lido.at("Avalista:"), "");
}

TEST_F(Adicionais, leavingAnOptionalEntry_refreshesThePreview) {
    iniciar();
    botao_adicionais()->click();
    campo("Endereço do Avalista:")->setText(QStringLiteral("Av. B"));
    // Removing the cache first proves that the focus loss itself writes the preview, rather than a
    // file left from an earlier step.
    fs::remove(pasta / "preview_cache.pdf");
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(campo("Endereço do Avalista:"), &saida);
    ASSERT_TRUE(fs::exists(pasta / "preview_cache.pdf"));
    EXPECT_TRUE(pagina_contem(pasta / "preview_cache.pdf", "Endereço: Av. B"));
}

// nome names the generated test, conteudo is written as the whole file, and avalista is the text
// expected in the entry.
struct CasoArquivo {
    const char* nome;
    std::string conteudo;
    std::string avalista; // what "Avalista:" starts with
};

class ArquivoAdicionais : public Adicionais, public ::testing::WithParamInterface<CasoArquivo> {};

// Traced cases: a leading BOM is skipped and gives Maria, the number 42 becomes "42", and broken
// JSON, a top-level list, null and an empty file all leave the entry empty; the absent key stays
// empty every time.
TEST_P(ArquivoAdicionais, readWithTheSavedDataFilesTolerance) {
    escrever_adicionais(GetParam().conteudo);
    iniciar();
    EXPECT_EQ(campo("Avalista:")->text(), qs(GetParam().avalista));
    EXPECT_EQ(campo("Local de Pagamento:")->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ArquivoAdicionais,
    ::testing::Values(CasoArquivo{"valido", R"({"Avalista:": "Maria"})", "Maria"},
                      CasoArquivo{"comBOM", "\xEF\xBB\xBF{\"Avalista:\": \"Maria\"}", "Maria"},
                      CasoArquivo{"quebrado", R"({"Avalista:": "Ma)", ""},
                      CasoArquivo{"lista", R"(["Maria"])", ""},
                      CasoArquivo{"numero", R"({"Avalista:": 42})", "42"},
                      CasoArquivo{"nulo", R"({"Avalista:": null})", ""},
                      CasoArquivo{"vazio", "", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// A damaged file of the folder is told in one box at start, naming it and
// where it stops being JSON; the window opens without what it held, and the
// file is left as it is (the next save replaces it).
TEST_F(Adicionais, damagedFilesAtStart_oneBoxNamingEach_filesUntouched) {
    struct Caso {
        const char* arquivo;
        std::string conteudo;
        std::string aviso;
    };
    // Column 21 is the closing brace after the trailing comma in {"Avalista:": "Bia",}. In {chave:
    // 1}, column 2 is the unquoted key. Ten opening brackets pass the 8-level limit.
    const std::vector<Caso> casos = {
        {"dados_adicionais.json", "{\"Avalista:\": \"Bia\",}",
         "\"dados_adicionais.json\" não é um arquivo JSON válido: erro na linha 1, coluna 21: o "
         "formulário começa sem os dados opcionais, e o arquivo fica como está até a nota ser "
         "salva ou impressa."},
        {"pix.json", "{chave: 1}",
         "\"pix.json\" não é um arquivo JSON válido: erro na linha 1, coluna 2: as notas saem "
         "sem Pix, e o arquivo fica como está até as configurações serem salvas."},
        {"dados_salvos.json", "[[[[[[[[[[]]]]]]]]]]",
         "\"dados_salvos.json\" tem listas ou objetos aninhados em mais de 8 níveis, o limite de "
         "um arquivo de dados: o formulário começa sem os valores dele, e o arquivo fica como "
         "está até a nota ser salva ou impressa."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.arquivo);
        // Each round rebuilds the app, clears earlier boxes and removes all three files, so only
        // the one damaged file is present when iniciar runs.
        app.reset();
        dialogos.caixas.clear();
        for (const char* nome : {"dados_adicionais.json", "pix.json", "dados_salvos.json"})
            fs::remove(pasta / nome);
        np::teste::escrever_arquivo(pasta / caso.arquivo, caso.conteudo);
        iniciar();
        ASSERT_EQ(dialogos.caixas.size(), 1u);
        EXPECT_EQ(dialogos.caixas[0].titulo, QStringLiteral("Aviso"));
        EXPECT_EQ(dialogos.caixas[0].texto.toStdString(), caso.aviso);
        // The damaged file must stay byte for byte as it was written, since starting the window
        // does not rewrite it.
        EXPECT_EQ(np::teste::ler_arquivo(pasta / caso.arquivo), caso.conteudo);
    }
}

} // namespace
