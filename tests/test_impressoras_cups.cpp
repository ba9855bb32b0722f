// The CUPS backend against a private CUPS server (tests/cups/com_cupsd.sh).
// Run alone, without that server's variables, every test fails at once.

#include "plataforma/impressoras.h"
#include "support/pdf_minimo.h"

#include <cups/cups.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using np::plataforma::criar_impressoras_do_sistema;
using np::plataforma::ErroImpressao;
using ::testing::HasSubstr;

// Gives nullopt only when the variable is unset; a variable set to the empty string gives an empty
// string, which is what tells the --sem-filas run (NP_CUPS_QUEUES set but empty) apart from a run
// outside the harness.
std::optional<std::string> variavel(const char* nome) {
    const char* valor = std::getenv(nome);
    if (valor == nullptr)
        return std::nullopt;
    return std::string(valor);
}

// An unset variable reads as the empty string, so this never throws; where the test depends on a
// variable being present, that is checked separately through variavel.
std::string obrigatoria(const char* nome) {
    auto valor = variavel(nome);
    return valor ? *valor : std::string();
}

// Splits on newlines and drops empty lines, so a trailing newline adds no empty queue name:
// "A\nB\n" gives {"A", "B"}, and "" gives an empty list.
std::vector<std::string> linhas(const std::string& texto) {
    std::vector<std::string> resultado;
    std::istringstream entrada(texto);
    for (std::string linha; std::getline(entrada, linha);) {
        if (!linha.empty())
            resultado.push_back(linha);
    }
    return resultado;
}

// Reads the file byte for byte. A file that cannot be opened gives empty text, which the polling
// loop below treats as not yet complete.
std::string ler(const fs::path& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    std::ostringstream conteudo;
    conteudo << arquivo.rdbuf();
    return conteudo.str();
}

// Without the private server these tests would talk to the machine's own
// CUPS (or wait on one that isn't there); refuse before any test runs.
class ServidorPrivado : public ::testing::Environment {
  public:
    // Checks only that each variable is present, not its content, so the empty NP_CUPS_QUEUES of
    // the --sem-filas run passes. A failure in an Environment's SetUp fails every test before any
    // of them runs.
    void SetUp() override {
        for (const char* nome : {"CUPS_SERVER", "NP_CUPS_QUEUES"}) {
            ASSERT_TRUE(variavel(nome).has_value())
                << nome << " não definida: rode este teste por tests/cups/com_cupsd.sh";
        }
    }
};
// Registered during static initialisation, so the check is in place before RUN_ALL_TESTS; gtest
// takes ownership of the object.
const auto* const registro_servidor = ::testing::AddGlobalTestEnvironment(new ServidorPrivado);

// A one-page PDF with a line of text, its cross-reference offsets computed.
std::string pdf_minimo() {
    const std::string texto = "BT /F1 24 Tf 72 700 Td (Nota de teste) Tj ET";
    // The references 2 0 R to 5 0 R name these objects by their place in this list, counted from
    // 1, so reordering the list breaks the page tree. The stream's /Length is taken from texto, so
    // it stays right if the text changes.
    std::vector<std::string> objetos = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(texto.size()) + " >>\nstream\n" + texto + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    return np::teste::montar_pdf(objetos);
}

// A folder of the test's own for the files it prints.
class PastaDoTeste {
  public:
    PastaDoTeste() {
        // mkdtemp replaces the trailing XXXXXX in place and creates a directory with a unique
        // name, so modelo must stay writable and end in exactly those six X's.
        std::string modelo = (fs::temp_directory_path() / "np-impressoras-XXXXXX").string();
        if (::mkdtemp(modelo.data()) == nullptr)
            throw std::runtime_error("mkdtemp falhou");
        caminho_ = modelo;
    }
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind without a report.
    ~PastaDoTeste() {
        std::error_code ignorado;
        fs::remove_all(caminho_, ignorado);
    }
    const fs::path& caminho() const { return caminho_; }

  private:
    fs::path caminho_;
};

// Restores an environment variable when the test ends.
class VariavelTemporaria {
  public:
    // anterior_ is read before aplicar runs, so the destructor restores the earlier state exactly,
    // unsetting the variable again if it was unset before.
    VariavelTemporaria(const char* nome, const std::optional<std::string>& valor)
        : nome_(nome), anterior_(variavel(nome)) {
        aplicar(valor);
    }
    ~VariavelTemporaria() { aplicar(anterior_); }

  private:
    void aplicar(const std::optional<std::string>& valor) {
        if (valor)
            ::setenv(nome_, valor->c_str(), 1);
        else
            ::unsetenv(nome_);
    }
    // Holds the caller's pointer; every caller here passes a literal or a static case name, which
    // outlives the object.
    const char* nome_;
    std::optional<std::string> anterior_;
};

class ImpressorasCups : public ::testing::Test {
  protected:
    // A missing variable fails only this test, and the ASSERT skips its body.
    void SetUp() override {
        for (const char* nome : {"NP_CUPS_PDF_QUEUE", "NP_CUPS_PDF_OUT", "NP_CUPS_DEFAULT_QUEUE"})
            ASSERT_TRUE(variavel(nome).has_value()) << nome << " não definida";
        fila_pdf = obrigatoria("NP_CUPS_PDF_QUEUE");
        saida_pdf = obrigatoria("NP_CUPS_PDF_OUT");
        fila_padrao = obrigatoria("NP_CUPS_DEFAULT_QUEUE");
    }

    std::unique_ptr<np::plataforma::Impressoras> impressoras = criar_impressoras_do_sistema();
    std::string fila_pdf;
    fs::path saida_pdf;
    std::string fila_padrao;
};

TEST_F(ImpressorasCups, listar_devolveAsFilasNaOrdemDoServidor) {
    std::vector<std::string> esperadas = linhas(obrigatoria("NP_CUPS_QUEUES"));
    // Checks only that the harness listed the two known queues; the next line then requires listar
    // to return them in that same order.
    ASSERT_THAT(esperadas, ::testing::UnorderedElementsAre(fila_pdf, fila_padrao));

    EXPECT_EQ(impressoras->listar(), esperadas);
}

TEST_F(ImpressorasCups, listar_ignoraInstanciasDeUmaFila) {
    // An lpoptions instance ("fila/rascunho") is a set of options, not a printer.
    fs::path lpoptions = fs::path(obrigatoria("HOME")) / ".cups" / "lpoptions";
    fs::create_directories(lpoptions.parent_path());
    // Written to the lpoptions file under HOME, which CUPS reads for the current user. It is
    // removed before any assertion, so a failure cannot leave it behind for later tests.
    std::ofstream(lpoptions) << "Dest " << fila_pdf << "/rascunho sides=one-sided\n";

    std::vector<std::string> nomes = impressoras->listar();
    fs::remove(lpoptions);

    EXPECT_THAT(nomes, ::testing::UnorderedElementsAre(fila_pdf, fila_padrao));
}

struct CasoPadrao {
    const char* nome;
    const char* variavel; // nullptr: no variable names a printer
    bool lpoptions;       // the user's lpoptions names the cups-pdf queue as default
    bool espera_fila_pdf; // otherwise the server's default is expected
};

class PadraoCups : public ImpressorasCups, public ::testing::WithParamInterface<CasoPadrao> {};

TEST_P(PadraoCups, padrao_segueAEscolhaDoUsuarioOuDoServidor) {
    const CasoPadrao& caso = GetParam();
    // Both variables are cleared in every case, so the machine's environment cannot choose the
    // default; only the case's own variable is then pointed at the cups-pdf queue.
    VariavelTemporaria lpdest("LPDEST", std::nullopt);
    VariavelTemporaria printer("PRINTER", std::nullopt);
    // Destroyed before printer and lpdest, so restoring runs in reverse. For the "lpdest" case,
    // this guard first unsets LPDEST again (the state it saw after clearing), then lpdest restores
    // the value from before the test.
    std::optional<VariavelTemporaria> escolhida;
    if (caso.variavel != nullptr)
        escolhida.emplace(caso.variavel, fila_pdf);
    fs::path lpoptions = fs::path(obrigatoria("HOME")) / ".cups" / "lpoptions";
    if (caso.lpoptions) {
        fs::create_directories(lpoptions.parent_path());
        std::ofstream(lpoptions) << "Default " << fila_pdf << "\n";
    }

    std::optional<std::string> padrao = impressoras->padrao();
    fs::remove(lpoptions);

    EXPECT_EQ(padrao, caso.espera_fila_pdf ? fila_pdf : fila_padrao);
}

// Without a variable or lpoptions, the server's default queue is expected; LPDEST, PRINTER or an
// lpoptions Default each select the cups-pdf queue. The name generator makes the four cases read
// as their nome.
INSTANTIATE_TEST_SUITE_P(Casos, PadraoCups,
                         ::testing::Values(CasoPadrao{"do_servidor", nullptr, false, false},
                                           CasoPadrao{"lpdest", "LPDEST", false, true},
                                           CasoPadrao{"printer", "PRINTER", false, true},
                                           CasoPadrao{"lpoptions", nullptr, true, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ImpressorasCups, imprimir_pdfNaFilaVirtual_entregaUmPdfSemEsperarOTrabalho) {
    PastaDoTeste pasta;
    fs::path documento = pasta.caminho() / "print_job.pdf";
    std::ofstream(documento, std::ios::binary) << pdf_minimo();

    // imprimir must return once the job is handed over; the output is waited for separately below.
    ASSERT_NO_THROW(impressoras->imprimir(documento.string(), fila_pdf));

    // cups-pdf writes its output while Ghostscript runs: wait for a whole file.
    std::string impresso;
    auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limite) {
        // Any complete PDF in the output folder counts, including one left by an earlier print;
        // within a pass the last complete file found is kept.
        for (const auto& entrada : fs::directory_iterator(saida_pdf)) {
            std::string conteudo = ler(entrada.path());
            // cups-pdf may still be writing, so only a file that starts with %PDF- and contains
            // %%EOF is taken as whole.
            if (conteudo.rfind("%PDF-", 0) == 0 && conteudo.find("%%EOF") != std::string::npos)
                impresso = conteudo;
        }
        if (!impresso.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_FALSE(impresso.empty()) << "nenhum PDF completo em " << saida_pdf << " após 60 s; veja "
                                   << obrigatoria("NP_CUPS_LOG");
    EXPECT_THAT(impresso, HasSubstr("/Type /Page"));
    // The file to print stays where it was for the spooler to read.
    EXPECT_TRUE(fs::exists(documento));
}

TEST_F(ImpressorasCups, imprimir_filaInexistente_lancaErroComNomeEDescricao) {
    PastaDoTeste pasta;
    fs::path documento = pasta.caminho() / "print_job.pdf";
    std::ofstream(documento, std::ios::binary) << pdf_minimo();

    try {
        impressoras->imprimir(documento.string(), "Fila_Que_Nao_Existe");
        FAIL() << "imprimir não lançou";
    } catch (const ErroImpressao& erro) {
        std::string texto = erro.what();
        EXPECT_THAT(texto, HasSubstr("Fila_Que_Nao_Existe"));
        EXPECT_THAT(texto, HasSubstr("não aceitou o documento: a impressora não existe no "
                                     "servidor de impressão (código IPP "));
        // cupsLastErrorString holds the CUPS library's own last message; its absence shows the
        // error was put into the program's own words rather than passed through.
        EXPECT_THAT(texto, ::testing::Not(HasSubstr(cupsLastErrorString()))) << "English";
    }
}

TEST_F(ImpressorasCups, imprimir_arquivoInexistente_lancaErro) {
    PastaDoTeste pasta;
    try {
        impressoras->imprimir((pasta.caminho() / "nao_existe.pdf").string(), fila_pdf);
        FAIL() << "imprimir não lançou";
    } catch (const ErroImpressao& erro) {
        const std::string texto = erro.what();
        EXPECT_THAT(texto, HasSubstr("o documento a imprimir não pôde ser lido"));
        EXPECT_THAT(texto, ::testing::Not(HasSubstr(cupsLastErrorString()))) << texto;
    }
}

// A server that doesn't answer is a failure, not an empty list.
class ServidorForaDoAr : public ::testing::Test {
  protected:
    // cupsSetServer applies to the CUPS calls made afterwards, and TearDown's nullptr returns to
    // the default server, which the harness sets through CUPS_SERVER.
    void SetUp() override {
        // Port 1 of the loopback has no listener; the connection is refused at once.
        cupsSetServer("127.0.0.1:1");
    }
    void TearDown() override { cupsSetServer(nullptr); }

    std::unique_ptr<np::plataforma::Impressoras> impressoras = criar_impressoras_do_sistema();
};

TEST_F(ServidorForaDoAr, listarEPadrao_lancamErroImpressao) {
    EXPECT_THROW(impressoras->listar(), ErroImpressao);
    EXPECT_THROW(impressoras->padrao(), ErroImpressao);
}

TEST_F(ServidorForaDoAr, imprimir_lancaErroImpressao) {
    PastaDoTeste pasta;
    fs::path documento = pasta.caminho() / "print_job.pdf";
    std::ofstream(documento, std::ios::binary) << pdf_minimo();
    try {
        // The queue name is irrelevant because the connection fails first, so the message must
        // speak of the server and must not claim the queue is missing.
        impressoras->imprimir(documento.string(), "Escritorio_Laser");
        FAIL() << "imprimir não lançou";
    } catch (const ErroImpressao& erro) {
        // Words of the system's (errno's English) stay out of the person's box.
        const std::string texto = erro.what();
        EXPECT_THAT(texto, HasSubstr("servidor de impressão"));
        EXPECT_THAT(texto, ::testing::Not(HasSubstr("não existe"))) << texto;
        EXPECT_THAT(texto, ::testing::Not(HasSubstr(cupsLastErrorString()))) << texto;
    }
}

// Run by the harness with --sem-filas: a server with no printer at all.
TEST(ImpressorasCupsSemFilas, listarEPadrao_devolvemVazioSemErro) {
    // Only the --sem-filas run sets NP_CUPS_QUEUES to empty; any other run stops here with the
    // hint.
    ASSERT_EQ(obrigatoria("NP_CUPS_QUEUES"), "") << "rode com com_cupsd.sh --sem-filas";
    auto impressoras = criar_impressoras_do_sistema();

    // With a reachable server that has no queues, the result is an empty list and no default, not
    // the ErroImpressao that an unreachable server gives.
    EXPECT_THAT(impressoras->listar(), ::testing::IsEmpty());
    EXPECT_EQ(impressoras->padrao(), std::nullopt);
}

} // namespace
