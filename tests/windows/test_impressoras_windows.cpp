// The Win32 printing backend run as Windows code under Wine, whose spooler is
// the private cupsd of tests/cups/com_cupsd.sh (rodar_no_wine.sh sets it up).
// What the spooler printed is checked on the Linux side after this program
// ends: exactly one job, the one of PelaGdi.semProgramaParaPrintto_...,
// whose two pages must show the note. The other prints here must leave no job.
#include "plataforma/impressoras.h"
#include "support/support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using np::plataforma::criar_impressoras_do_sistema;
using np::plataforma::ErroImpressao;
using np::plataforma::PaginaRasterizada;
using np::plataforma::parametros_printto;
using np::plataforma::RasterizarPagina;
using np::teste::PastaTemporaria;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string variavel(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor != nullptr ? std::string(valor) : std::string();
}

std::vector<std::string> linhas(const std::string& texto) {
    std::vector<std::string> resultado;
    std::istringstream entrada(texto);
    for (std::string linha; std::getline(entrada, linha);) {
        if (!linha.empty())
            resultado.push_back(linha);
    }
    return resultado;
}

std::wstring utf16(const std::string& texto) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, texto.data(), int(texto.size()), nullptr, 0);
    std::wstring largo(std::size_t(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, texto.data(), int(texto.size()), largo.data(), n);
    return largo;
}

std::string utf8(const fs::path& caminho) {
    const std::u8string bytes = caminho.u8string();
    return std::string(bytes.begin(), bytes.end());
}

// A PDF file the shell can be asked to print: it only has to exist.
std::string pdf_em(const PastaTemporaria& pasta) {
    const fs::path caminho = pasta / "nota de Março.pdf";
    np::teste::escrever_arquivo(caminho, "%PDF-1.4\n%%EOF\n");
    return utf8(caminho);
}

// The page the Linux side drew from a real note with the program's own
// renderer: "NPRGB <largura> <altura> <pontos por polegada>\n", then the RGB
// samples.
PaginaRasterizada ler_pagina(const std::string& caminho) {
    std::ifstream entrada(fs::path(utf16(caminho)), std::ios::binary);
    std::string marca;
    PaginaRasterizada pagina;
    entrada >> marca >> pagina.largura >> pagina.altura >> pagina.pontos_por_polegada;
    entrada.get();
    if (!entrada || marca != "NPRGB" || pagina.largura <= 0 || pagina.altura <= 0)
        throw std::runtime_error("página da nota ilegível: " + caminho);
    pagina.amostras.resize(std::size_t(pagina.largura) * std::size_t(pagina.altura) * 3);
    entrada.read(reinterpret_cast<char*>(pagina.amostras.data()),
                 std::streamsize(pagina.amostras.size()));
    if (!entrada)
        throw std::runtime_error("página da nota incompleta: " + caminho);
    return pagina;
}

// Without the private server Wine would list the machine's own printers and
// might print on one of them.
class ImpressorasWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* nome : {"CUPS_SERVER", "NP_CUPS_QUEUES", "NP_CUPS_DEFAULT_QUEUE",
                                 "NP_CUPS_PDF_QUEUE", "NP_WINE_NOTA_PDF", "NP_WINE_NOTA_RGB"}) {
            ASSERT_FALSE(variavel(nome).empty())
                << nome << " não definida: rode estes testes por tests/windows/rodar_no_wine.sh";
        }
    }
    const std::string fila_pdf = variavel("NP_CUPS_PDF_QUEUE");
};

TEST_F(ImpressorasWindows, listar_saoAsFilasDoCupsdProprio) {
    auto impressoras = criar_impressoras_do_sistema();
    EXPECT_THAT(impressoras->listar(),
                ::testing::UnorderedElementsAreArray(linhas(variavel("NP_CUPS_QUEUES"))));
}

TEST_F(ImpressorasWindows, padrao_eAFilaPadraoDoCupsd) {
    auto impressoras = criar_impressoras_do_sistema();
    EXPECT_EQ(impressoras->padrao(), variavel("NP_CUPS_DEFAULT_QUEUE"));
}

// Wine, like many Windows machines, has no program registered for "printto".
// Without a way to draw the page, that is a clear error, never a silent success.
TEST_F(ImpressorasWindows, semProgramaParaPrinttoNemRasterizador_erroClaro) {
    PastaTemporaria pasta;
    const std::string pdf = pdf_em(pasta);
    auto impressoras = criar_impressoras_do_sistema();
    try {
        impressoras->imprimir(pdf, fila_pdf);
        FAIL() << "a impressão foi dada como feita";
    } catch (const ErroImpressao& erro) {
        EXPECT_THAT(erro.what(),
                    HasSubstr("nenhum programa registrado para imprimir arquivos PDF"));
        EXPECT_THAT(erro.what(), HasSubstr(pdf));
        EXPECT_THAT(erro.what(), HasSubstr(fila_pdf));
    }
}

// A quote would close the quoted name and hand the rest to the registered
// program as further arguments. Nothing may run: not the shell (the file does
// not even exist, and the error is not about it), not the page drawing.
TEST_F(ImpressorasWindows, nomeComAspas_recusadoAntesDeQualquerCoisa) {
    int desenhos = 0;
    auto impressoras = criar_impressoras_do_sistema(
        [&](const std::string&, int, int) -> std::optional<PaginaRasterizada> {
            ++desenhos;
            return std::nullopt;
        });
    for (const std::string& nome : {fila_pdf + "\" /d:outra", std::string("\""), fila_pdf + "\""}) {
        SCOPED_TRACE(nome);
        try {
            impressoras->imprimir("C:\\não existe\\nota.pdf", nome);
            ADD_FAILURE() << "o nome com aspas foi aceito";
        } catch (const ErroImpressao& erro) {
            EXPECT_THAT(erro.what(), HasSubstr("aspas"));
        }
    }
    EXPECT_EQ(desenhos, 0);
}

// The parameters go through the real Windows command-line parser: each name
// comes back as one argument, and what follows it stays a separate argument
// (a trailing backslash left single would have swallowed it).
TEST(ParametrosPrinttoNoWindows, oAnalisadorDoWindowsDevolveONomeInteiro) {
    const std::string nomes[] = {
        "NP_PDF",
        "Fila\\",
        "Fila\\\\",
        "\\\\servidor\\Sala 2\\",
        "\\\\servidor\\Sala 2",
        "Impressora do Escritório Três",
        "Maria's <HP> & 100%",
        "",
    };
    for (const std::string& nome : nomes) {
        SCOPED_TRACE(nome);
        const std::wstring linha = L"programa.exe " + utf16(parametros_printto(nome)) + L" depois";
        int quantos = 0;
        LPWSTR* argumentos = ::CommandLineToArgvW(linha.c_str(), &quantos);
        ASSERT_NE(argumentos, nullptr);
        std::vector<std::wstring> lidos(argumentos, argumentos + quantos);
        ::LocalFree(argumentos);
        EXPECT_THAT(lidos, ElementsAre(L"programa.exe", utf16(nome), L"depois"));
    }
}

// ---- printing the pages through the spooler ---------------------------------

class PelaGdi : public ImpressorasWindows {};

// The note's page, as the program's renderer drew it, printed twice as a
// two-page document: the Linux side checks that the cups-pdf queue got one job
// whose two pages show the note.
TEST_F(PelaGdi, semProgramaParaPrintto_imprimeAsPaginasDesenhadas) {
    const std::string pdf = variavel("NP_WINE_NOTA_PDF");
    const PaginaRasterizada nota = ler_pagina(variavel("NP_WINE_NOTA_RGB"));
    struct Pedido {
        std::string caminho;
        int indice;
        int pontos_por_polegada;
    };
    std::vector<Pedido> pedidos;
    auto impressoras = criar_impressoras_do_sistema(
        [&](const std::string& caminho, int indice, int ppp) -> std::optional<PaginaRasterizada> {
            pedidos.push_back({caminho, indice, ppp});
            if (indice < 2)
                return nota;
            return std::nullopt;
        });

    ASSERT_NO_THROW(impressoras->imprimir(pdf, fila_pdf));

    ASSERT_EQ(pedidos.size(), 3u);
    for (std::size_t i = 0; i < pedidos.size(); ++i) {
        EXPECT_EQ(pedidos[i].caminho, pdf);
        EXPECT_EQ(pedidos[i].indice, int(i));
        // The printer's own resolution, the same for every page.
        EXPECT_GT(pedidos[i].pontos_por_polegada, 0);
        EXPECT_EQ(pedidos[i].pontos_por_polegada, pedidos[0].pontos_por_polegada);
    }
}

// Each failure is an ErroImpressao saying what went wrong, and leaves no job
// in the queue (checked on the Linux side): the page that can't be drawn is
// asked for before the job opens, and a job that fails halfway is cancelled.
TEST_F(PelaGdi, falhas_erroClaroSemTrabalhoNaFila) {
    PaginaRasterizada pequena;
    pequena.largura = 8;
    pequena.altura = 8;
    pequena.pontos_por_polegada = 300;
    pequena.amostras.assign(8 * 8 * 3, 0);
    PaginaRasterizada incoerente = pequena;
    incoerente.amostras.resize(10);

    struct Caso {
        const char* nome;
        std::string impressora;
        std::function<std::optional<PaginaRasterizada>(int)> pagina;
        std::vector<std::string> trechos;
    };
    const Caso casos[] = {
        {"impressora_inexistente",
         "Fila_Que_Nao_Existe",
         [&](int) { return std::optional(pequena); },
         {"Fila_Que_Nao_Existe", "a impressora não existe"}},
        {"desenho_falha",
         fila_pdf,
         [](int) -> std::optional<PaginaRasterizada> {
             throw std::runtime_error("fonte corrompida");
         },
         {"a página 1 não pôde ser preparada", "fonte corrompida"}},
        {"documento_sem_paginas",
         fila_pdf,
         [](int) { return std::optional<PaginaRasterizada>(); },
         {"o documento não tem páginas"}},
        {"pagina_de_tamanho_incoerente",
         fila_pdf,
         [&](int) { return std::optional(incoerente); },
         {"a página 1 foi preparada com tamanho inválido"}},
        {"segunda_pagina_falha",
         fila_pdf,
         [&](int indice) -> std::optional<PaginaRasterizada> {
             if (indice == 0)
                 return pequena;
             throw std::runtime_error("memória esgotada");
         },
         {"a página 2 não pôde ser preparada", "memória esgotada"}},
    };
    const std::string pdf = variavel("NP_WINE_NOTA_PDF");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto impressoras = criar_impressoras_do_sistema(
            [&](const std::string&, int indice, int) { return caso.pagina(indice); });
        try {
            impressoras->imprimir(pdf, caso.impressora);
            ADD_FAILURE() << "a impressão foi dada como feita";
        } catch (const ErroImpressao& erro) {
            for (const auto& trecho : caso.trechos)
                EXPECT_THAT(erro.what(), HasSubstr(trecho));
        }
    }
}

} // namespace
