// The command-line face: the built program run as a service or an SSH session
// runs it (no X server, no Wayland, no Qt platform chosen), its exit statuses,
// and the PDFs it writes read back; the printer step and the progress line
// with doubles in place of the system's printers and clock.
#include "documento/documento_pdf.h"
#include "lote/console.h"
#include "lote/progresso.h"
#include "lote/registro_lote.h"
#include "registro/registro.h"
#include "support/especiais.h"
#include "support/impressoras_falsas.h"
#include "support/leitor_pdf.h"
#include "support/support.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using np::teste::escrever_arquivo;
using np::teste::LeitorPdf;
using np::teste::ler_arquivo;
using np::teste::PaginaLida;
using np::teste::PastaTemporaria;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

constexpr double CM = 72.0 / 2.54;
constexpr double MEIA_FOLHA = np::documento::MEIA_FOLHA;

struct Execucao {
    int saida = -1;
    std::string padrao;
    std::string erro;
};

// The built program, in `pasta`, with the variables that would give it a
// display taken away.
Execucao rodar(const fs::path& pasta, const QStringList& argumentos,
               const std::vector<std::pair<const char*, const char*>>& variaveis = {}) {
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const char* variavel : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        ambiente.remove(QString::fromLatin1(variavel));
    for (const auto& [nome, valor] : variaveis)
        ambiente.insert(QString::fromLatin1(nome), QString::fromUtf8(valor));
    processo.setProcessEnvironment(ambiente);
    processo.setWorkingDirectory(QString::fromStdString(pasta.string()));
    processo.start(QStringLiteral(NP_PROGRAMA), argumentos);
    if (!processo.waitForFinished(120'000)) {
        processo.kill();
        processo.waitForFinished();
        ADD_FAILURE() << "o programa não terminou";
    }
    Execucao execucao;
    execucao.saida = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    execucao.padrao = processo.readAllStandardOutput().toStdString();
    execucao.erro = processo.readAllStandardError().toStdString();
    return execucao;
}

std::string linha_da_planilha(int k) {
    // Amount k * 1.000,01: each note's own figures and words. Every value the
    // law requires, the debtor's CPF as bare digits.
    return std::to_string(k) + ";" + std::to_string(k) + "/08/2025;" + std::to_string(k) + ".000," +
           (k < 10 ? "0" : "") + std::to_string(k) + ";Loja Ação;Curitiba;01/07/2025;" +
           "Cliente " + std::to_string(k) + ";52998224725\n";
}

std::string planilha(int notas) {
    std::string texto =
        "Número;Vencimento;Valor;Credor;Cidade;Data Emissão;Devedor;CPF/CNPJ Devedor\n";
    for (int k = 1; k <= notas; ++k)
        texto += linha_da_planilha(k);
    return texto;
}

// A saved-data file with every value the law requires, `trocas` replacing or
// adding members (no quote in them).
std::string dados_completos(const std::vector<std::pair<std::string, std::string>>& trocas = {}) {
    std::vector<std::pair<std::string, std::string>> membros = {
        {"Número:", "017"},
        {"Valor (R$):", "1.500,00"},
        {"Valor por Extenso:", "Mil e quinhentos reais"},
        {"Credor:", "Loja"},
        {"Cidade:", "Curitiba"},
        {"Data Emissão (DD/MM/AAAA):", "15/04/2026"},
        {"Devedor:", "Bia"},
        {"CPF/CNPJ Devedor:", "529.982.247-25"},
    };
    for (const auto& troca : trocas) {
        const auto it = std::find_if(membros.begin(), membros.end(),
                                     [&](const auto& m) { return m.first == troca.first; });
        if (it == membros.end())
            membros.push_back(troca);
        else
            it->second = troca.second;
    }
    std::string texto = "{";
    for (const auto& [chave, valor] : membros)
        texto += (texto.size() > 1 ? ", \"" : "\"") + chave + "\": \"" + valor + "\"";
    return texto + "}";
}

// Any number of notes, each its own: number (after `prefixo`), amount and
// debtor from k, the creditor given (two batches with different prefixes
// share no debt).
std::string planilha_grande(int notas, const std::string& credor, const std::string& prefixo = {}) {
    std::string texto =
        "Número;Vencimento;Valor;Credor;Cidade;Data Emissão;Devedor;CPF/CNPJ Devedor\n";
    for (int k = 1; k <= notas; ++k)
        texto += prefixo + std::to_string(k) + ";15/08/2025;" + std::to_string(k) + ",00;" + credor +
                 ";Curitiba;01/07/2025;Cliente " + std::to_string(k) + ";529.982.247-25\n";
    return texto;
}

void gravar_imagem(const fs::path& arquivo, QColor cor) {
    QImage imagem(60, 30, QImage::Format_RGB32);
    imagem.fill(cor);
    ASSERT_TRUE(imagem.save(QString::fromStdString(arquivo.string()), "PNG"));
}

class Programa : public ::testing::Test {
  protected:
    PastaTemporaria pasta;
    LeitorPdf leitor;
};

// Where the k-th note (counting from 1) of a batch stands: its page and how
// far below a note of its own page it is drawn.
struct Lugar {
    std::size_t pagina;
    double deslocamento;
};
Lugar lugar_da_nota(int k, int por_folha) {
    const int i = k - 1;
    return {static_cast<std::size_t>(i / por_folha), por_folha == 2 && i % 2 == 1 ? MEIA_FOLHA : 0};
}

void conferir_nota(const std::vector<PaginaLida>& paginas, int k, int por_folha) {
    const Lugar lugar = lugar_da_nota(k, por_folha);
    ASSERT_LT(lugar.pagina, paginas.size()) << "nota " << k;
    const PaginaLida& pagina = paginas[lugar.pagina];
    const std::string n = std::to_string(k);
    const std::string centavos = (k < 10 ? "0" : "") + n;
    struct Esperado {
        std::string texto;
        double y_cm; // baseline, from the top of the note's own page
    };
    const std::vector<Esperado> esperados = {
        {"NOTA PROMISSÓRIA Nº " + n, 3.5},
        {"VENCIMENTO: " + std::string(k < 10 ? "0" : "") + n + "/08/2025", 3.5},
        {"VALOR: R$ " + n + ".000," + centavos, 4.5},
        {"Emissão: Curitiba, 01/07/2025", 9.5},
        {"Nome: Cliente " + n, 11.4},
    };
    // Both notes of a sheet may hold the same text; the one in this note's
    // place is looked for.
    for (const Esperado& e : esperados) {
        const double y = e.y_cm * CM + lugar.deslocamento;
        const bool achado =
            std::any_of(pagina.trechos.begin(), pagina.trechos.end(), [&](const auto& t) {
                return t.texto == e.texto && std::abs(t.y - y) < 0.01 * CM;
            });
        EXPECT_TRUE(achado) << "nota " << k << ": não achei \"" << e.texto << "\" a " << y
                            << " pt do topo da página " << lugar.pagina + 1;
    }
}

TEST_F(Programa, LoteDuasPorFolhaSemDisplay) {
    escrever_arquivo(pasta / "notas.csv", planilha(5));
    gravar_imagem(pasta / "logo.png", Qt::blue);
    gravar_imagem(pasta / "marca.png", Qt::red);
    const Execucao r = rodar(pasta.caminho(), {"--lote", "notas.csv", "--pdf", "saida.pdf",
                                               "--logo", "logo.png", "--marca", "marca.png"});
    ASSERT_EQ(r.saida, 0) << r.erro;
    EXPECT_EQ(r.padrao, "5 notas em 3 folhas gravadas em saida.pdf\n");
    EXPECT_EQ(r.erro, "") << "sem terminal, nenhum progresso";

    const auto paginas = leitor.ler_paginas(pasta / "saida.pdf");
    ASSERT_EQ(paginas.size(), 3u);
    for (int k = 1; k <= 5; ++k)
        conferir_nota(paginas, k, 2);
    // The words were spelled by the program for each amount.
    std::string texto_da_folha;
    for (const auto& trecho : paginas[2].trechos)
        texto_da_folha += trecho.texto;
    EXPECT_NE(texto_da_folha.find("reais e cinco centavos em moeda nacional, pagável em Curitiba. "),
              std::string::npos)
        << texto_da_folha;
    // Two pictures on every note, each stored once in the file.
    EXPECT_EQ(paginas[0].imagens.size(), 4u);
    EXPECT_EQ(np::teste::imagens_no_arquivo(pasta / "saida.pdf"), 2);
}

TEST_F(Programa, LoteUmaPorFolha) {
    escrever_arquivo(pasta / "notas.csv", planilha(3));
    const Execucao r =
        rodar(pasta.caminho(), {"--lote", "notas.csv", "--pdf", "saida.pdf", "--por-folha", "1"});
    ASSERT_EQ(r.saida, 0) << r.erro;
    EXPECT_EQ(r.padrao, "3 notas em 3 folhas gravadas em saida.pdf\n");
    const auto paginas = leitor.ler_paginas(pasta / "saida.pdf");
    ASSERT_EQ(paginas.size(), 3u);
    for (int k = 1; k <= 3; ++k)
        conferir_nota(paginas, k, 1);
}

TEST_F(Programa, LoteComLinhasRuinsNaoGravaNada) {
    std::string texto = planilha(8);
    // Line 7 is note 6, line 9 note 8.
    texto.replace(texto.find("6/08/2025"), 9, "31/06/2025");
    texto.replace(texto.find("8.000,08"), 8, "8.000,0x");
    escrever_arquivo(pasta / "notas.csv", texto);
    escrever_arquivo(pasta / "saida.pdf", "o PDF de antes");
    const Execucao r = rodar(pasta.caminho(), {"--lote", "notas.csv", "--pdf", "saida.pdf"});
    EXPECT_EQ(r.saida, 2);
    EXPECT_EQ(r.padrao, "");
    EXPECT_EQ(r.erro,
              "linha 7: Vencimento: data inválida \"31/06/2025\" (use DD/MM/AAAA com uma data que "
              "existe)\n"
              "linha 9: Valor: valor inválido \"8.000,0x\" (use 1.234,56, 1234,56 ou 1234)\n"
              "nota-promissoria: 2 erros em \"notas.csv\"; nenhum PDF foi gravado\n");
    EXPECT_EQ(ler_arquivo(pasta / "saida.pdf"), "o PDF de antes");
}

TEST_F(Programa, UmaNotaDosDadosSalvos) {
    const std::string dados = R"({
    "Número:": "017",
    "Vencimento (DD/MM/AAAA):": "30/06/2026",
    "Valor (R$):": "1.500,00",
    "Valor por Extenso:": "Mil e quinhentos reais",
    "Credor:": "Loja Exemplo Ltda",
    "CPF/CNPJ Credor:": "",
    "Cidade:": "São Paulo",
    "Data Emissão (DD/MM/AAAA):": "15/04/2026",
    "Devedor:": "Cliente Exemplo",
    "CPF/CNPJ Devedor:": "529.982.247-25",
    "logo_path": "logo.png",
    "watermark_path": ""
}
)";
    gravar_imagem(pasta / "logo.png", Qt::blue);
    fs::create_directory(pasta / "outra");
    escrever_arquivo(pasta / "dados_salvos.json", dados);
    escrever_arquivo(pasta / "outra" / "nota.json",
                     std::string(dados).replace(dados.find("017"), 3, "018"));

    // Without --dados, the working directory's saved data.
    Execucao r = rodar(pasta.caminho(), {"--pdf", "nota.pdf"});
    ASSERT_EQ(r.saida, 0) << r.erro;
    EXPECT_EQ(r.padrao, "Nota gravada em nota.pdf\n");
    PaginaLida pagina = leitor.ler(pasta / "nota.pdf");
    EXPECT_NE(pagina.achar("NOTA PROMISSÓRIA Nº 017"), nullptr);
    EXPECT_NE(pagina.achar("VALOR: R$ 1.500,00"), nullptr);
    EXPECT_NE(pagina.achar("Emissão: São Paulo, 15/04/2026"), nullptr);
    EXPECT_EQ(pagina.imagens.size(), 1u) << "o logotipo dos dados salvos";

    // The optional values come from the additional-data file beside the data
    // file: the working directory's is not the other folder's.
    escrever_arquivo(pasta / "dados_adicionais.json",
                     R"({"Endereço do Devedor:": "Rua da Pasta Atual, 1"})");
    escrever_arquivo(pasta / "outra" / "dados_adicionais.json",
                     R"({"Endereço do Devedor:": "Rua da Outra Pasta, 2", "Avalista:": "Bia", )"
                     R"("CPF/CNPJ Avalista:": "111.444.777-35"})");
    r = rodar(pasta.caminho(), {"--pdf", "outra.pdf", "--dados", "outra/nota.json"});
    ASSERT_EQ(r.saida, 0) << r.erro;
    pagina = leitor.ler(pasta / "outra.pdf");
    EXPECT_NE(pagina.achar("NOTA PROMISSÓRIA Nº 018"), nullptr);
    const np::teste::Trecho* endereco = pagina.achar("Endereço: Rua da Outra Pasta, 2");
    ASSERT_NE(endereco, nullptr);
    EXPECT_NEAR(endereco->y, 12.2 * CM, 0.01 * CM);
    EXPECT_NE(pagina.achar("Nome: Bia"), nullptr);

    // The same note as before, from a register that does not know it yet:
    // an original again, not a copy of the first one.
    fs::remove(pasta / "notas.db");
    r = rodar(pasta.caminho(), {"--pdf", "nota.pdf"});
    ASSERT_EQ(r.saida, 0) << r.erro;
    EXPECT_NE(leitor.ler(pasta / "nota.pdf").achar("Endereço: Rua da Pasta Atual, 1"), nullptr);
}

TEST_F(Programa, UmaNotaComDadosRuinsNaoGravaNada) {
    struct Caso {
        const char* nome;
        std::string conteudo; // empty: no file at all
        int saida;
        std::string erro;
    };
    const std::vector<Caso> casos = {
        {"sem arquivo", "", 1,
         "nota-promissoria: \"dados.json\" não existe; nenhum PDF foi gravado\n"},
        {"JSON quebrado", "{\"Número:\": ", 2,
         "nota-promissoria: \"dados.json\" não é um arquivo JSON válido: erro na linha 1, "
         "coluna 13; nenhum PDF foi gravado\n"},
        {"lista em vez de objeto", "[1, 2]", 2,
         "nota-promissoria: \"dados.json\" não tem um objeto JSON com os campos da nota; nenhum "
         "PDF foi gravado\n"},
        {"datas que não existem",
         R"({"Vencimento (DD/MM/AAAA):": "29/02/2025", "Data Emissão (DD/MM/AAAA):": "1/1/25"})", 2,
         "dados.json: Vencimento (DD/MM/AAAA): data inválida \"29/02/2025\" (use DD/MM/AAAA com "
         "uma data que existe)\n"
         "dados.json: Data Emissão (DD/MM/AAAA): data inválida \"1/1/25\" (use DD/MM/AAAA com uma "
         "data que existe)\n"
         // Every one reported; the issue date is in error already, not missing.
         "dados.json: Valor (R$): obrigatório\n"
         "dados.json: Valor por Extenso: obrigatório\n"
         "dados.json: Credor: obrigatório\n"
         "dados.json: Cidade: obrigatório\n"
         "dados.json: Devedor: obrigatório\n"
         "dados.json: CPF/CNPJ Devedor: obrigatório\n"
         "nota-promissoria: nenhum PDF foi gravado\n"},
    };
    for (const Caso& caso : casos) {
        fs::remove(pasta / "dados.json");
        if (!caso.conteudo.empty())
            escrever_arquivo(pasta / "dados.json", caso.conteudo);
        const Execucao r = rodar(pasta.caminho(), {"--pdf", "nota.pdf", "--dados", "dados.json"});
        EXPECT_EQ(r.saida, caso.saida) << caso.nome;
        EXPECT_EQ(r.erro, caso.erro) << caso.nome;
        EXPECT_FALSE(fs::exists(pasta / "nota.pdf")) << caso.nome;
    }
}

// The notes written are kept in the working directory's register, as the
// window's: a batch as one set, a single note as itself.
TEST_F(Programa, NotasGravadasFicamNoRegistro) {
    escrever_arquivo(pasta / "notas.csv", planilha(3));
    gravar_imagem(pasta / "logo.png", Qt::blue);
    gravar_imagem(pasta / "marca.png", Qt::red);
    Execucao r = rodar(pasta.caminho(), {"--lote", "notas.csv", "--pdf", "saida.pdf", "--logo",
                                         "logo.png", "--marca", "marca.png"});
    ASSERT_EQ(r.saida, 0) << r.erro;
    EXPECT_EQ(r.erro, "");
    escrever_arquivo(pasta / "dados.json", dados_completos());
    r = rodar(pasta.caminho(), {"--pdf", "uma.pdf", "--dados", "dados.json"});
    ASSERT_EQ(r.saida, 0) << r.erro;
    EXPECT_EQ(r.erro, "");

    np::registro::RegistroNotas registro(pasta / "notas.db");
    const auto ids =
        registro.filtrar({.ordem = np::registro::Coluna::Numero, .crescente = true}).ids;
    ASSERT_EQ(ids.size(), 4u);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const auto lida = registro.ler(ids[static_cast<std::size_t>(k)]);
        EXPECT_EQ(lida.nota.numero, std::to_string(k));
        EXPECT_EQ(lida.nota.devedor, "Cliente " + std::to_string(k));
        EXPECT_EQ(lida.linha.valor_centavos, k * 100001);
        EXPECT_EQ(lida.conjunto, np::registro::TipoConjunto::Lote);
        EXPECT_EQ(lida.parcela, k);
        EXPECT_EQ(lida.parcelas, 3);
        ASSERT_TRUE(lida.imagens.logo && lida.imagens.marca);
        EXPECT_EQ(*lida.imagens.logo, ler_arquivo(pasta / "logo.png"));
        EXPECT_EQ(*lida.imagens.marca, ler_arquivo(pasta / "marca.png"));
        ASSERT_EQ(lida.envios.size(), 1u);
        EXPECT_EQ(lida.envios[0].envio.tipo, np::registro::TipoEnvio::Salva);
        // The whole path: the register is read from other folders.
        EXPECT_TRUE(fs::path(lida.envios[0].envio.destino).is_absolute());
        EXPECT_TRUE(fs::equivalent(lida.envios[0].envio.destino, pasta / "saida.pdf"));
    }
    const auto uma = registro.ler(ids[0]);
    EXPECT_EQ(uma.nota.numero, "017");
    EXPECT_EQ(uma.nota.devedor, "Bia");
    EXPECT_EQ(uma.conjunto, std::nullopt);
    EXPECT_FALSE(uma.imagens.logo || uma.imagens.marca);
    ASSERT_EQ(uma.envios.size(), 1u);
    EXPECT_TRUE(fs::equivalent(uma.envios[0].envio.destino, pasta / "uma.pdf"));
}

// One original per debt: a note, or a batch, whose debts the register already
// has an original of is refused (exit 2, nothing written or recorded) unless
// the run says what it becomes; --aceitar-avisos never lets a second original
// through, and a paid or cancelled debt only becomes a copy.
TEST_F(Programa, UmOriginalPorDivida) {
    enum class Estado { Aberta, Paga, Cancelada };
    struct Caso {
        const char* nome;
        Estado estado;
        const char* opcao; // none when null
        int saida;
        const char* pagina; // what the paper written says: "CÓPIA", "Assinatura"; none: no file
        int notas;          // in the register afterwards, per note of the run
    };
    const std::vector<Caso> casos = {
        {"sem opção", Estado::Aberta, nullptr, 2, nullptr, 1},
        {"aceitar avisos", Estado::Aberta, "--aceitar-avisos", 2, nullptr, 1},
        {"cópia", Estado::Aberta, "--copia", 0, "CÓPIA — SEM VALOR COMO TÍTULO", 1},
        {"substituir", Estado::Aberta, "--substituir", 0, "Assinatura do Emitente (Devedor)", 2},
        {"paga, cópia", Estado::Paga, "--copia", 0, "PAGA", 1},
        {"paga, substituir", Estado::Paga, "--substituir", 2, nullptr, 1},
        {"cancelada, sem opção", Estado::Cancelada, nullptr, 2, nullptr, 1},
        {"cancelada, cópia", Estado::Cancelada, "--copia", 0, "CANCELADA", 1},
    };
    for (const bool em_lote : {false, true}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(em_lote ? "lote, " : "uma nota, ") + caso.nome);
            const fs::path aqui = pasta / (std::string(em_lote ? "lote " : "nota ") + caso.nome);
            fs::create_directories(aqui);
            escrever_arquivo(aqui / "notas.csv", planilha(2));
            escrever_arquivo(aqui / "dados.json", dados_completos());
            const QStringList primeira =
                em_lote ? QStringList{"--lote", "notas.csv", "--pdf", "a.pdf"}
                        : QStringList{"--pdf", "a.pdf", "--dados", "dados.json"};
            ASSERT_EQ(rodar(aqui, primeira).saida, 0);
            const std::size_t por_vez = em_lote ? 2 : 1;
            {
                np::registro::RegistroNotas registro(aqui / "notas.db");
                for (const std::int64_t id : registro.filtrar({}).ids) {
                    if (caso.estado == Estado::Paga)
                        registro.pagar(id, np::Data{2026, 12, 1},
                                       *registro.linhas(std::span(&id, 1))[0].valor_centavos);
                    if (caso.estado == Estado::Cancelada)
                        registro.cancelar(id, "engano");
                }
            }
            QStringList de_novo = primeira;
            de_novo[de_novo.indexOf("a.pdf")] = "b.pdf";
            if (caso.opcao)
                de_novo << caso.opcao;
            const Execucao r = rodar(aqui, de_novo);
            EXPECT_EQ(r.saida, caso.saida) << r.erro;
            EXPECT_EQ(fs::exists(aqui / "b.pdf"), caso.pagina != nullptr);
            if (caso.saida == 2) {
                EXPECT_NE(r.erro.find(", emitida em "), std::string::npos) << r.erro;
                EXPECT_NE(r.erro.find("um só original"), std::string::npos) << r.erro;
                EXPECT_NE(r.erro.find("nenhum PDF foi gravado"), std::string::npos) << r.erro;
            }
            if (caso.pagina) {
                for (const auto& pagina : leitor.ler_paginas(aqui / "b.pdf")) {
                    EXPECT_TRUE(std::ranges::any_of(pagina.linhas, [&](const std::string& l) {
                        return l.find(caso.pagina) != std::string::npos;
                    }));
                }
            }
            np::registro::RegistroNotas registro(aqui / "notas.db");
            EXPECT_EQ(registro.filtrar({}).ids.size(), por_vez * caso.notas);
        }
    }
}

// A batch whose recording was cut short is told at every run until the same
// spreadsheet written again completes it: the notes already recorded are the
// same originals, the missing ones join the set in their places.
TEST_F(Programa, LoteInterrompidoAvisadoECompletado) {
    escrever_arquivo(pasta / "notas.csv", planilha(3));
    ASSERT_EQ(rodar(pasta.caminho(), {"--lote", "notas.csv", "--pdf", "a.pdf"}).saida, 0);
    {
        // As if killed after its first two notes, some minutes ago.
        np::registro::RegistroNotas registro(pasta / "notas.db");
        const auto ids = registro.filtrar({.ordem = np::registro::Coluna::Numero,
                                           .crescente = true}).ids;
        ASSERT_EQ(ids.size(), 3u);
        registro.banco().executar("DELETE FROM emissoes WHERE nota_id = " + std::to_string(ids[2]));
        registro.banco().executar("DELETE FROM notas WHERE id = " + std::to_string(ids[2]));
        registro.banco().executar("UPDATE conjuntos SET criado_em = '2026-01-05T13:00:00Z'");
    }
    escrever_arquivo(pasta / "dados.json", dados_completos({{"Número:", "099"}}));
    Execucao r = rodar(pasta.caminho(), {"--pdf", "uma.pdf", "--dados", "dados.json"});
    EXPECT_EQ(r.saida, 0);
    EXPECT_THAT(r.erro, testing::MatchesRegex("nota-promissoria: aviso: O lote de 05/01/2026 "
                                              "[0-9]{2}:00 foi interrompido: 2 de 3 notas "
                                              "registradas; grave a mesma planilha de novo para "
                                              "completar\n"));

    r = rodar(pasta.caminho(), {"--lote", "notas.csv", "--pdf", "b.pdf"});
    EXPECT_EQ(r.saida, 0) << r.erro;
    EXPECT_NE(r.padrao.find("O lote interrompido foi completado: 2 notas já estavam registradas, "
                            "1 registrada agora"),
              std::string::npos)
        << r.padrao;
    np::registro::RegistroNotas registro(pasta / "notas.db");
    const auto ids =
        registro.filtrar({.ordem = np::registro::Coluna::Numero, .crescente = true}).ids;
    ASSERT_EQ(ids.size(), 4u) << "three of the set and the single note, none twice";
    // "099" sorts first.
    const auto terceira = registro.ler(ids[3]);
    EXPECT_EQ(terceira.nota.numero, "3");
    EXPECT_EQ(terceira.parcela, 3);
    EXPECT_EQ(registro.ler(ids[1]).conjunto, terceira.conjunto);
    EXPECT_TRUE(registro.conjuntos_interrompidos().empty());
    r = rodar(pasta.caminho(), {"--pdf", "c.pdf", "--dados", "dados.json", "--copia"});
    EXPECT_EQ(r.erro, "");
}

// The register is filled while the PDF is composed, but a set whose PDF could
// not be written is not kept.
TEST_F(Programa, LoteQueNaoSeGravaNaoFicaNoRegistro) {
    escrever_arquivo(pasta / "notas.csv", planilha(3));
    const Execucao r = rodar(pasta.caminho(), {"--lote", "notas.csv", "--pdf", "falta/saida.pdf"});
    EXPECT_EQ(r.saida, 1);
    EXPECT_NE(r.erro.find("não foi possível gravar"), std::string::npos) << r.erro;
    EXPECT_EQ(r.erro.find("registrad"), std::string::npos) << r.erro;
    if (fs::exists(pasta / "notas.db")) {
        np::registro::RegistroNotas registro(pasta / "notas.db");
        EXPECT_TRUE(registro.filtrar({}).ids.empty());
    }
}

// A register that can't be used holds no note back: the PDF is written, the
// exit status says so, a warning says why the notes are not recorded, and the
// file is left as it was.
TEST_F(Programa, RegistroQueNaoSeUsaSoAvisa) {
    escrever_arquivo(pasta / "notas.csv", planilha(2));
    escrever_arquivo(pasta / "dados.json", dados_completos());
    const std::string nao_e_banco = "planilha de notas, não um banco\n";
    escrever_arquivo(pasta / "notas.db", nao_e_banco);
    const std::string motivo = "o arquivo notas.db não é um registro de notas (código SQLite 26)\n";
    const std::vector<std::pair<QStringList, std::string>> casos = {
        {{"--lote", "notas.csv", "--pdf", "lote.pdf"},
         "nota-promissoria: aviso: as notas foram gravadas, mas não puderam ser registradas: " +
             motivo},
        {{"--pdf", "uma.pdf", "--dados", "dados.json"},
         "nota-promissoria: aviso: a nota foi gravada, mas não pôde ser registrada: " + motivo},
    };
    for (const auto& [argumentos, aviso] : casos) {
        const Execucao r = rodar(pasta.caminho(), argumentos);
        EXPECT_EQ(r.saida, 0) << r.erro;
        EXPECT_EQ(r.erro, aviso);
        EXPECT_TRUE(
            fs::exists(pasta / argumentos.at(argumentos.indexOf("--pdf") + 1).toStdString()));
    }
    EXPECT_EQ(ler_arquivo(pasta / "notas.db"), nao_e_banco);
}

// The PDF goes only over a regular file. A FIFO, a socket, a device (made in
// the test's folder, a look-alike of /dev/null) and a folder stay as they
// were, named or through a link; nothing is written and nothing recorded.
TEST_F(Programa, DestinoQueNaoEArquivoComum_recusadoSemMudarNada) {
    using np::teste::Especial;
    escrever_arquivo(pasta / "notas.csv", planilha(2));
    escrever_arquivo(pasta / "dados.json", R"({"Número:": "017"})");
    NP_CRIAR_ESPECIAL(pasta / "fifo.pdf", Especial::Fifo);
    NP_CRIAR_ESPECIAL(pasta / "socket.pdf", Especial::Socket);
    NP_CRIAR_ESPECIAL(pasta / "dispositivo.pdf", Especial::Dispositivo);
    fs::create_symlink("dispositivo.pdf", pasta / "atalho.pdf");
    fs::create_directory(pasta / "pasta.pdf");
    const std::string especial = "não é um arquivo comum (é um dispositivo, um FIFO ou um socket)";
    const std::vector<std::pair<std::string, std::string>> destinos = {
        {"fifo.pdf", especial},
        {"socket.pdf", especial},
        {"dispositivo.pdf", especial},
        {"atalho.pdf", especial},
        {"pasta.pdf", "é uma pasta"}};
    std::vector<np::teste::Identidade> antes;
    for (const auto& [destino, motivo] : destinos)
        antes.push_back(np::teste::identidade(pasta / destino));
    for (const QStringList& comando :
         {QStringList{"--lote", "notas.csv"}, QStringList{"--dados", "dados.json"}}) {
        for (std::size_t i = 0; i < destinos.size(); ++i) {
            const auto& [destino, motivo] = destinos[i];
            SCOPED_TRACE(comando.join(' ').toStdString() + " --pdf " + destino);
            const Execucao r = rodar(
                pasta.caminho(), comando + QStringList{"--pdf", QString::fromStdString(destino)});
            EXPECT_EQ(r.saida, 1);
            EXPECT_EQ(r.erro, "nota-promissoria: não foi possível gravar \"" + destino +
                                  "\": " + motivo + "; nenhum PDF foi gravado\n");
            EXPECT_EQ(r.padrao, "");
            EXPECT_EQ(np::teste::identidade(pasta / destino), antes[i]);
        }
    }
    EXPECT_TRUE(fs::is_symlink(pasta / "atalho.pdf"));
    EXPECT_FALSE(fs::exists(pasta / "notas.db"));
}

// A spreadsheet past what one PDF holds (32 767 pages) is refused before any
// page is composed or any note recorded, with the limit in the message.
TEST_F(Programa, LoteAlemDoLimiteDoPdf_recusadoAntesDeQualquerTrabalho) {
    struct Caso {
        const char* por_folha;
        int linhas;
        std::string limite;
    };
    for (const Caso& caso : {Caso{"2", 65'535,
                                  "65.534 notas, e um PDF comporta no máximo 32.767 folhas (65.534 "
                                  "notas, duas por folha)"},
                             Caso{"1", 32'768,
                                  "32.767 notas, e um PDF comporta no máximo 32.767 folhas (32.767 "
                                  "notas, uma por folha)"}}) {
        std::string texto = "Número;Devedor\n";
        for (int i = 0; i < caso.linhas; ++i)
            texto += "1;A\n";
        escrever_arquivo(pasta / "notas.csv", texto);
        const Execucao r = rodar(pasta.caminho(), {"--lote", "notas.csv", "--pdf", "saida.pdf",
                                                   "--por-folha", caso.por_folha});
        EXPECT_EQ(r.saida, 2);
        EXPECT_EQ(r.erro, "nota-promissoria: notas.csv: a planilha tem mais de " + caso.limite +
                              "; divida a planilha em partes menores; nenhum PDF foi gravado\n");
        EXPECT_FALSE(fs::exists(pasta / "saida.pdf"));
        EXPECT_FALSE(fs::exists(pasta / "notas.db"));
    }
}

// As the README says, two programs in one folder record into one register: a
// batch takes the register's write lock only once its PDF stands, in short
// transactions, so a second batch written meanwhile records all its notes.
TEST_F(Programa, DoisLotesAoMesmoTempo_registramTodasAsNotas) {
    constexpr int GRANDE = 30'000;
    constexpr int PEQUENO = 50;
    escrever_arquivo(pasta / "grande.csv", planilha_grande(GRANDE, "Loja Grande"));
    escrever_arquivo(pasta / "pequeno.csv", planilha_grande(PEQUENO, "Loja Pequena", "P-"));
    auto grande = std::async(std::launch::async, [&] {
        return rodar(pasta.caminho(), {"--lote", "grande.csv", "--pdf", "grande.pdf"});
    });
    // The second batch starts once the first one has the register open,
    // while it records its notes.
    while (!fs::exists(pasta / "notas.db") &&
           grande.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    }
    const Execucao pequeno =
        rodar(pasta.caminho(), {"--lote", "pequeno.csv", "--pdf", "pequeno.pdf"});
    EXPECT_EQ(pequeno.saida, 0);
    EXPECT_EQ(pequeno.erro, "");
    const Execucao r = grande.get();
    EXPECT_EQ(r.saida, 0);
    EXPECT_EQ(r.erro, "");

    np::registro::RegistroNotas registro(pasta / "notas.db");
    EXPECT_EQ(registro.filtrar({.busca = "loja grande"}).ids.size(), std::size_t{GRANDE});
    EXPECT_EQ(registro.filtrar({.busca = "loja pequena"}).ids.size(), std::size_t{PEQUENO});
}

// A name that is no valid UTF-8 (Latin-1, from an old disk or archive) is
// the file's name as its bytes: it opens, and the PDF gets the name asked for.
TEST_F(Programa, NomeDeArquivoQueNaoEUtf8_abre) {
    const std::string planilha_latin1 = "a\xE7\xE3o.csv"; // "ação" in Latin-1
    const std::string pdf_latin1 = "sa\xED"
                                   "da.pdf"; // "saída"
    escrever_arquivo(pasta / planilha_latin1, planilha(2));
    std::vector<std::string> argumentos = {NP_PROGRAMA, "--lote", planilha_latin1, "--pdf",
                                           pdf_latin1};
    std::vector<char*> argv;
    for (std::string& argumento : argumentos)
        argv.push_back(argumento.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    ASSERT_EQ(posix_spawn_file_actions_init(&acoes), 0);
    posix_spawn_file_actions_addchdir_np(&acoes, pasta.caminho().c_str());
    const fs::path saida = pasta / "stdout.txt", erro = pasta / "stderr.txt";
    posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acoes, 2, erro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, NP_PROGRAMA, &acoes, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&acoes);
    int estado = 0;
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << ler_arquivo(erro);
    EXPECT_EQ(ler_arquivo(saida), "2 notas em 1 folha gravada em " + pdf_latin1 + "\n");
    EXPECT_EQ(leitor.ler_paginas(pasta / pdf_latin1).size(), 1u);
}

TEST_F(Programa, AjudaVersaoEUsoErrado) {
    Execucao r = rodar(pasta.caminho(), {"--help"});
    EXPECT_EQ(r.saida, 0);
    EXPECT_EQ(r.padrao, np::lote::uso());
    r = rodar(pasta.caminho(), {"--version"});
    EXPECT_EQ(r.saida, 0);
    EXPECT_EQ(r.padrao, "nota-promissoria " NP_VERSAO "\n");
    r = rodar(pasta.caminho(), {"--lote", "notas.csv"});
    EXPECT_EQ(r.saida, 64);
    EXPECT_EQ(r.padrao, "");
    EXPECT_EQ(r.erro, "nota-promissoria: falta --pdf SAIDA.pdf\n\n" + np::lote::uso());
}

TEST_F(Programa, semArgumentosESemTela_dizEmPortuguesOQueUsarESai1) {
    // Qt itself would abort (status 134) with an English line in each case.
    const std::vector<std::vector<std::pair<const char*, const char*>>> ambientes = {
        {},
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
        {{"QT_QPA_PLATFORM", "xcb"}},
        {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}},
    };
    for (const auto& ambiente : ambientes) {
        SCOPED_TRACE(ambiente.size());
        const Execucao r = rodar(pasta.caminho(), {}, ambiente);
        EXPECT_EQ(r.saida, 1);
        EXPECT_EQ(r.padrao, "");
        EXPECT_EQ(r.erro, np::lote::SEM_TELA);
    }
}

// ---------------------------------------------------------------------------
// In the process: the usage table, the printer step and the progress line.

struct Console {
    std::ostringstream saida;
    std::ostringstream erro;
    np::plataforma::ImpressorasFalsas* impressoras = nullptr;
    std::optional<std::string> falha_impressao;
    np::lote::Ambiente ambiente{saida, erro, [this] {
                                    auto falsas =
                                        std::make_unique<np::plataforma::ImpressorasFalsas>();
                                    falsas->falha_impressao = falha_impressao;
                                    impressoras = falsas.get();
                                    return falsas;
                                }};
    std::unique_ptr<np::plataforma::Impressoras> guardadas;

    int executar(QStringList argumentos) {
        argumentos.prepend(QStringLiteral("nota-promissoria"));
        // Keep the printers alive after the run to look at what they got.
        auto fabrica = ambiente.impressoras;
        ambiente.impressoras = [this, fabrica] {
            auto criadas = fabrica();
            auto* vistas = criadas.get();
            guardadas = std::move(criadas);
            struct Emprestadas : np::plataforma::Impressoras {
                np::plataforma::Impressoras* alvo;
                explicit Emprestadas(np::plataforma::Impressoras* a) : alvo(a) {}
                std::vector<std::string> listar() override { return alvo->listar(); }
                std::optional<std::string> padrao() override { return alvo->padrao(); }
                void imprimir(const std::string& c, const std::string& i) override {
                    alvo->imprimir(c, i);
                }
            };
            return std::unique_ptr<np::plataforma::Impressoras>(
                std::make_unique<Emprestadas>(vistas));
        };
        return np::lote::executar(argumentos, ambiente);
    }
};

TEST(ConsoleUso, CadaErroDeUsoSai64SemGravarNada) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    escrever_arquivo(pasta / "notas.csv", planilha(1));
    escrever_arquivo(pasta / "dados.json", "{}");
    const std::vector<std::pair<QStringList, std::string>> casos = {
        {{}, "falta --pdf SAIDA.pdf"},
        {{"--pdf"}, "a opção --pdf precisa de um valor"},
        {{"--pdf", ""}, "a opção --pdf precisa de um valor"},
        {{"--pdf", "a.pdf", "--pdf", "b.pdf"}, "a opção --pdf foi dada mais de uma vez"},
        // Named as it was typed, dashes and all.
        {{"--pdf", "a.pdf", "--cor", "azul"}, "opção desconhecida: --cor"},
        {{"--pdf", "a.pdf", "--cor=azul"}, "opção desconhecida: --cor"},
        {{"--pdf", "a.pdf", "extra"}, "argumento inesperado: extra"},
        {{"--lote", "notas.csv", "--pdf", "a.pdf", "--dados", "dados.json"},
         "--dados é para uma nota só; num lote os dados vêm da planilha"},
        {{"--pdf", "a.pdf", "--por-folha", "1"}, "a opção --por-folha só vale com --lote"},
        {{"--pdf", "a.pdf", "--imprimir", "Laser"}, "a opção --imprimir só vale com --lote"},
        {{"--lote", "notas.csv", "--pdf", "a.pdf", "--por-folha", "3"},
         "--por-folha aceita 1 ou 2, não \"3\""},
        {{"--lote", "notas.csv", "--pdf", "./notas.csv"},
         "--pdf \"./notas.csv\" é um dos arquivos de entrada e seria apagado"},
        {{"--pdf", "dados.json", "--dados", "dados.json"},
         "--pdf \"dados.json\" é um dos arquivos de entrada e seria apagado"},
        // An option where a value was due is not taken for a file's name.
        {{"--pdf", "--help"},
         "a opção --pdf precisa de um valor, não de \"--help\" (um arquivo com esse nome se "
         "escreve ./--help)"},
        {{"--lote", "--pdf", "a.pdf"},
         "a opção --lote precisa de um valor, não de \"--pdf\" (um arquivo com esse nome se "
         "escreve ./--pdf)"},
    };
    for (const auto& [argumentos, mensagem] : casos) {
        Console console;
        EXPECT_EQ(console.executar(argumentos), 64) << mensagem;
        EXPECT_EQ(console.erro.str(), "nota-promissoria: " + mensagem + "\n\n" + np::lote::uso());
        EXPECT_EQ(console.saida.str(), "");
    }
    EXPECT_EQ(ler_arquivo(pasta / "notas.csv"), planilha(1));
    EXPECT_EQ(ler_arquivo(pasta / "dados.json"), "{}");
    EXPECT_FALSE(fs::exists(pasta / "a.pdf"));
    EXPECT_FALSE(fs::exists(pasta / "--help"));
}

// The PDF never replaces a file the run reads, named or read without being
// named (the saved data, the additional data beside it, the pictures it
// names), nor one the program keeps in the working folder (the register and
// its journals, the data files, the window's work files): compared after
// links, hard links included.
TEST(ConsoleUso, DestinoQueEArquivoDoPrograma_sai64SemMudarNada) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    fs::create_directory(pasta / "outra");
    const std::vector<std::pair<std::string, std::string>> arquivos = {
        {"notas.csv", planilha(1)},
        {"dados_salvos.json", R"({"Número:": "1", "logo_path": "logo.png"})"},
        {"dados_adicionais.json", R"({"Avalista:": "Bia"})"},
        {"logo.png", "imagem"},
        {"notas.db", "registro"},
        {"outra/nota.json", R"({"Número:": "2", "watermark_path": "outra/marca.png"})"},
        {"outra/dados_adicionais.json", "{}"},
        {"outra/marca.png", "imagem"}};
    for (const auto& [nome, conteudo] : arquivos)
        escrever_arquivo(pasta / nome, conteudo);
    fs::create_symlink("notas.db-wal", pasta / "atalho.pdf");
    fs::create_hard_link(pasta / "notas.csv", pasta / "copia.csv");

    const std::string entrada = " é um dos arquivos de entrada e seria apagado";
    const std::string registro = " é o registro de notas e seria apagado";
    const std::string do_registro = " é um arquivo do registro de notas e seria apagado";
    const std::string dados = " é um arquivo de dados do programa e seria apagado";
    const std::vector<std::pair<QStringList, std::string>> casos = {
        {{"--pdf", "notas.db", "--dados", "outra/nota.json"}, "\"notas.db\"" + registro},
        {{"--lote", "notas.csv", "--pdf", "outra/../notas.db"}, "\"outra/../notas.db\"" + registro},
        {{"--lote", "notas.csv", "--pdf", "notas.db-journal"},
         "\"notas.db-journal\"" + do_registro},
        {{"--lote", "notas.csv", "--pdf", "atalho.pdf"}, "\"atalho.pdf\"" + do_registro},
        {{"--pdf", "dados_salvos.json"}, "\"dados_salvos.json\"" + entrada},
        {{"--pdf", "./dados_adicionais.json"}, "\"./dados_adicionais.json\"" + entrada},
        {{"--pdf", "logo.png"}, "\"logo.png\"" + entrada},
        {{"--pdf", "outra/dados_adicionais.json", "--dados", "outra/nota.json"},
         "\"outra/dados_adicionais.json\"" + entrada},
        {{"--pdf", "outra/marca.png", "--dados", "outra/nota.json"},
         "\"outra/marca.png\"" + entrada},
        {{"--lote", "notas.csv", "--pdf", "copia.csv"}, "\"copia.csv\"" + entrada},
        {{"--lote", "notas.csv", "--pdf", "dados_salvos.json"}, "\"dados_salvos.json\"" + dados},
        {{"--lote", "notas.csv", "--pdf", "dados_adicionais.json"},
         "\"dados_adicionais.json\"" + dados},
        {{"--lote", "notas.csv", "--pdf", "pix.json"}, "\"pix.json\"" + dados},
        {{"--lote", "notas.csv", "--pdf", "logo.png"},
         "\"logo.png\" é uma imagem das notas e seria apagada"},
        {{"--lote", "notas.csv", "--pdf", "print_job.pdf"},
         "\"print_job.pdf\" é um arquivo de trabalho do programa, que o substitui a qualquer "
         "momento"},
    };
    for (const auto& [argumentos, mensagem] : casos) {
        Console console;
        EXPECT_EQ(console.executar(argumentos), 64) << mensagem;
        EXPECT_EQ(console.erro.str(),
                  "nota-promissoria: --pdf " + mensagem + "\n\n" + np::lote::uso());
    }
    for (const auto& [nome, conteudo] : arquivos)
        EXPECT_EQ(ler_arquivo(pasta / nome), conteudo) << nome;
    EXPECT_TRUE(fs::is_symlink(pasta / "atalho.pdf"));
    EXPECT_FALSE(fs::exists(pasta / "notas.db-wal"));
    EXPECT_FALSE(fs::exists(pasta / "pix.json"));
    EXPECT_FALSE(fs::exists(pasta / "print_job.pdf"));

    // Another folder's file of the same name is no file of this one.
    Console outra;
    EXPECT_EQ(outra.executar({"--lote", "notas.csv", "--pdf", "outra/notas.db"}), 0)
        << outra.erro.str();
}

// The Pix settings of a run: "pix.json" beside the data (the spreadsheet of a
// batch) or in the working directory, or the file --pix names; each note's
// code pays its own amount. A file that can't be paid to stops the run as a
// usage error, before anything is written.
TEST(ConsolePix, CadaNotaComSeuQrCodeEUmaChaveRuimEUsoIncorreto) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    fs::create_directory(pasta / "outra");
    escrever_arquivo(pasta / "notas.csv", planilha(3));
    escrever_arquivo(pasta / "outra" / "notas.csv", planilha(1));
    escrever_arquivo(pasta / "dados_salvos.json", dados_completos());
    const auto pix = [](const std::string& chave) {
        return R"({"chave": ")" + chave + R"(", "nome": "Loja Ação", "cidade": "Curitiba"})";
    };
    escrever_arquivo(pasta / "pix.json", pix("(41) 99999-8888"));
    escrever_arquivo(pasta / "outra" / "pix.json", pix("fulano@exemplo.com.br"));
    escrever_arquivo(pasta / "vazio.json", pix(""));
    escrever_arquivo(pasta / "ruim.json", pix("41999998888"));
    escrever_arquivo(pasta / "quebrado.json", "{\"chave\": ");
    LeitorPdf leitor;
    const auto codigos = [&](const fs::path& pdf) {
        std::size_t n = 0;
        for (const PaginaLida& pagina : leitor.ler_paginas(pdf))
            n += pagina.areas_preenchidas.size();
        return n;
    };

    struct Caso {
        QStringList argumentos;
        std::size_t codigos; // QR codes in the PDF written
        const char* valor;   // a caption that must be on the first page
    };
    const Caso casos[] = {
        {{"--lote", "notas.csv", "--pdf", "lote.pdf"}, 3, "R$ 2.000,02"},
        {{"--pdf", "nota.pdf"}, 1, "R$ 1.500,00"},
        {{"--lote", "outra/notas.csv", "--pdf", "outra.pdf"}, 1, "R$ 1.000,01"},
        {{"--lote", "notas.csv", "--pdf", "vazio.pdf", "--pix", "vazio.json"}, 0, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.argumentos.join(u' ').toStdString());
        Console console;
        ASSERT_EQ(console.executar(caso.argumentos), 0) << console.erro.str();
        const fs::path pdf = pasta / caso.argumentos[caso.argumentos.indexOf("--pdf") + 1].toStdString();
        EXPECT_EQ(codigos(pdf), caso.codigos);
        const PaginaLida pagina = leitor.ler_paginas(pdf).at(0);
        EXPECT_EQ(pagina.achar("Pague com Pix") != nullptr, caso.codigos > 0);
        if (caso.codigos > 0) {
            EXPECT_NE(pagina.achar(caso.valor), nullptr);
        }
    }
    // An empty key is no Pix: the same bytes as with no settings at all.
    fs::remove(pasta / "pix.json");
    Console sem_pix;
    ASSERT_EQ(sem_pix.executar({"--lote", "notas.csv", "--pdf", "sem.pdf"}), 0);
    EXPECT_EQ(ler_arquivo(pasta / "sem.pdf"), ler_arquivo(pasta / "vazio.pdf"));

    struct Recusa {
        QStringList argumentos;
        int saida;
        std::string mensagem;
    };
    const Recusa recusas[] = {
        {{"--pdf", "a.pdf", "--pix", "ruim.json"},
         64,
         "\"ruim.json\": A chave Pix parece um CPF, mas os dígitos verificadores não conferem (um "
         "telefone vai com +55 e o DDD, como +5541999998888).\n\n" + np::lote::uso()},
        {{"--lote", "notas.csv", "--pdf", "a.pdf", "--pix", "quebrado.json"},
         64,
         "\"quebrado.json\" não é um arquivo JSON válido: erro na linha 1, coluna 11\n\n" +
             np::lote::uso()},
        {{"--pdf", "a.pdf", "--pix", "falta.json"},
         1,
         "--pix: \"falta.json\" não existe; nenhum PDF foi gravado\n"},
        {{"--lote", "notas.csv", "--pdf", "ruim.json", "--pix", "ruim.json"},
         64,
         "--pdf \"ruim.json\" é um dos arquivos de entrada e seria apagado\n\n" + np::lote::uso()},
    };
    for (const Recusa& recusa : recusas) {
        Console console;
        EXPECT_EQ(console.executar(recusa.argumentos), recusa.saida) << recusa.mensagem;
        EXPECT_EQ(console.erro.str(), "nota-promissoria: " + recusa.mensagem);
    }
    EXPECT_FALSE(fs::exists(pasta / "a.pdf"));
    EXPECT_EQ(ler_arquivo(pasta / "ruim.json"), pix("41999998888"));
}

// A Pix key that is a CPF/CNPJ other than the creditor's is a finding like
// the note's own: it stops the run, and --aceitar-avisos writes the note with
// the code and a warning. Words of another amount leave the code out, which
// is told and holds nothing back. A zero amount is refused like an unreadable
// one, with or without --aceitar-avisos.
TEST(ConsolePix, ChaveQueNaoEDoCredorExtensoDeOutroValorEValorZero) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    escrever_arquivo(pasta / "pix.json",
                     R"({"chave": "11.222.333/0001-81", "nome": "Outra", "cidade": "Curitiba"})");
    escrever_arquivo(pasta / "dados_salvos.json",
                     dados_completos({{"CPF/CNPJ Credor:", "529.982.247-25"}}));
    const std::string chave = "dados_salvos.json: CPF/CNPJ Credor: a chave Pix é o CNPJ "
                              "11.222.333/0001-81, que não é o CPF/CNPJ do credor\n";
    LeitorPdf leitor;

    Console recusa;
    EXPECT_EQ(recusa.executar({"--pdf", "a.pdf"}), 2);
    EXPECT_EQ(recusa.erro.str(), chave + "nota-promissoria: nenhum PDF foi gravado\n");
    EXPECT_FALSE(fs::exists(pasta / "a.pdf"));

    Console aceita;
    EXPECT_EQ(aceita.executar({"--pdf", "b.pdf", "--aceitar-avisos"}), 0) << aceita.erro.str();
    EXPECT_EQ(aceita.erro.str(), "nota-promissoria: aviso: " + chave);
    EXPECT_NE(leitor.ler_paginas(pasta / "b.pdf").at(0).achar("Para: Outra"), nullptr);

    escrever_arquivo(pasta / "dados_salvos.json",
                     dados_completos({{"CPF/CNPJ Credor:", "11.222.333/0001-81"},
                                      {"Valor por Extenso:", "Mil reais"}}));
    Console extenso;
    EXPECT_EQ(extenso.executar({"--pdf", "c.pdf", "--aceitar-avisos"}), 0) << extenso.erro.str();
    EXPECT_NE(extenso.erro.str().find("nota-promissoria: aviso: dados_salvos.json: Valor por "
                                      "Extenso: o valor por extenso não diz R$ 1.500,00; a nota "
                                      "sai sem o código Pix\n"),
              std::string::npos)
        << extenso.erro.str();
    EXPECT_EQ(leitor.ler_paginas(pasta / "c.pdf").at(0).achar("Pague com Pix"), nullptr);

    escrever_arquivo(pasta / "dados_salvos.json",
                     dados_completos({{"Valor (R$):", "0,00"}, {"Valor por Extenso:", "Zero reais"}}));
    for (const QStringList& argumentos :
         {QStringList{"--pdf", "d.pdf"}, QStringList{"--pdf", "d.pdf", "--aceitar-avisos"}}) {
        Console zero;
        EXPECT_EQ(zero.executar(argumentos), 2);
        EXPECT_NE(zero.erro.str().find("dados_salvos.json: Valor (R$): valor zero \"0,00\" "
                                       "(informe um valor de pelo menos R$ 0,01)\n"),
                  std::string::npos)
            << zero.erro.str();
        EXPECT_FALSE(fs::exists(pasta / "d.pdf"));
    }
}

// A file of millions of bad rows prints its first errors, not all of them.
TEST(ConsoleErros, NoMaximoCemLinhasDeErroEAContaDasOutras) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    std::string texto = planilha_grande(150, "Loja");
    for (int i = 1; i <= 150; ++i) {
        const std::string certo = std::to_string(i) + ";15/08/2025;";
        texto.replace(texto.find(certo), certo.size(), std::to_string(i) + ";32/01/2025;");
    }
    escrever_arquivo(pasta / "notas.csv", texto);
    Console console;
    EXPECT_EQ(console.executar({"--lote", "notas.csv", "--pdf", "a.pdf"}), 2);
    std::vector<std::string> linhas;
    std::istringstream erro(console.erro.str());
    for (std::string linha; std::getline(erro, linha);)
        linhas.push_back(linha);
    ASSERT_EQ(linhas.size(), 102u);
    EXPECT_THAT(linhas[0], StartsWith("linha 2: Vencimento: data inválida \"32/01/2025\""));
    EXPECT_THAT(linhas[99], StartsWith("linha 101: Vencimento:"));
    EXPECT_EQ(linhas[100], "… e mais 50 erros");
    EXPECT_EQ(linhas[101], "nota-promissoria: 150 erros em \"notas.csv\"; nenhum PDF foi gravado");
}

// A spreadsheet in two encodings at once is refused at its first line that
// can't be read, not written with some names garbled.
TEST(ConsoleErros, PlanilhaComDuasCodificacoesNaoGravaNada) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    escrever_arquivo(pasta / "notas.csv", "Numero;Devedor\n1;José Araújo\n2;Jos\xE9 Ara\xFAjo\n");
    Console console;
    EXPECT_EQ(console.executar({"--lote", "notas.csv", "--pdf", "a.pdf"}), 2);
    EXPECT_EQ(console.erro.str(), "nota-promissoria: notas.csv: linha 3: texto em codificação "
                                  "desconhecida; nenhum PDF foi gravado\n");
    EXPECT_FALSE(fs::exists(pasta / "a.pdf"));
}

// Columns the batch does not know are ignored wherever they stand, named once
// on standard error, and the PDF is the very one the file without them
// writes; a column whose values have no place in the header is still an error.
TEST(ConsoleColunas, DesconhecidasIgnoradasENomeadasUmaVez) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    const std::string base = planilha(3);
    // `base` with a column of `cabecalho` put before its column `posicao`
    // (past the last one for a large one), each row's value `valor`; the
    // columns in the order of their places.
    struct Coluna {
        std::size_t posicao;
        std::string cabecalho;
        std::string valor;
    };
    const auto com_colunas = [&](const std::vector<Coluna>& colunas) {
        std::string texto;
        std::istringstream linhas(base);
        bool cabecalho = true;
        for (std::string linha; std::getline(linhas, linha); cabecalho = false) {
            std::vector<std::string> valores;
            std::istringstream partes(linha);
            for (std::string v; std::getline(partes, v, ';');)
                valores.push_back(v);
            const std::size_t originais = valores.size();
            for (std::size_t k = 0; k < colunas.size(); ++k)
                valores.insert(valores.begin() + static_cast<std::ptrdiff_t>(
                                                     std::min(colunas[k].posicao, originais) + k),
                               cabecalho ? colunas[k].cabecalho : colunas[k].valor);
            for (std::size_t i = 0; i < valores.size(); ++i)
                texto += (i ? ";" : "") + valores[i];
            texto += '\n';
        }
        return texto;
    };
    escrever_arquivo(pasta / "base.csv", base);
    Console sem_elas;
    ASSERT_EQ(sem_elas.executar({"--lote", "base.csv", "--pdf", "base.pdf"}), 0)
        << sem_elas.erro.str();
    const std::string pdf_base = ler_arquivo(pasta / "base.pdf");

    struct Caso {
        const char* nome;
        std::vector<Coluna> colunas;
        std::string aviso;
    };
    const std::string antes = "nota-promissoria: ";
    const Caso casos[] = {
        {"primeira", {{0, "Observação", "cliente antigo"}}, "Coluna ignorada: Observação"},
        {"no meio", {{3, "Vendedor", "Bia"}}, "Coluna ignorada: Vendedor"},
        {"última e vazia", {{99, "Telefone", ""}}, "Coluna ignorada: Telefone"},
        {"várias, na ordem do arquivo",
         {{0, "Observação", "x"}, {4, "Vendedor", "Bia"}, {99, "Telefone", "9999"}},
         "Colunas ignoradas: Observação, Vendedor, Telefone"},
        {"sem nome: com valores nomeada pelo lugar, vazia nem citada",
         {{0, "", "7"}, {2, "", ""}, {5, "Obs", ""}},
         "Colunas ignoradas: coluna 1 (sem nome), Obs"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        escrever_arquivo(pasta / "notas.csv", com_colunas(caso.colunas));
        fs::remove(pasta / "a.pdf");
        Console console;
        EXPECT_EQ(console.executar({"--lote", "notas.csv", "--pdf", "a.pdf"}), 0);
        EXPECT_EQ(console.saida.str(), "3 notas em 2 folhas gravadas em a.pdf\n");
        EXPECT_EQ(console.erro.str(), antes + caso.aviso + "\n");
        EXPECT_EQ(ler_arquivo(pasta / "a.pdf"), pdf_base);
    }

    // Past the first hundred, the others are counted.
    std::vector<Coluna> muitas;
    std::string nomes;
    for (int i = 0; i < 102; ++i) {
        muitas.push_back({99, "Extra " + std::to_string(i), ""});
        if (i < 100)
            nomes += (i ? ", Extra " : "Extra ") + std::to_string(i);
    }
    escrever_arquivo(pasta / "notas.csv", com_colunas(muitas));
    Console com_muitas;
    EXPECT_EQ(com_muitas.executar({"--lote", "notas.csv", "--pdf", "muitas.pdf"}), 0);
    EXPECT_EQ(com_muitas.erro.str(), antes + "Colunas ignoradas: " + nomes + " … e mais 2\n");

    // With bad rows the columns are named once, ahead of the errors; a value
    // past the header is one of them.
    std::string ruim = com_colunas({{1, "Obs", "x"}});
    ruim.replace(ruim.find("3;x;3/08/2025"), 13, "3;x;31/06/2025");
    ruim.insert(ruim.find("\n", ruim.find("Cliente 2")), ";além");
    escrever_arquivo(pasta / "notas.csv", ruim);
    Console console;
    EXPECT_EQ(console.executar({"--lote", "notas.csv", "--pdf", "ruim.pdf"}), 2);
    EXPECT_EQ(console.erro.str(),
              antes +
                  "Coluna ignorada: Obs\n"
                  "linha 3: coluna 10: valor além das colunas do cabeçalho\n"
                  "linha 4: Vencimento: data inválida \"31/06/2025\" (use DD/MM/AAAA com uma "
                  "data que existe)\n" +
                  antes + "2 erros em \"notas.csv\"; nenhum PDF foi gravado\n");
    EXPECT_FALSE(fs::exists(pasta / "ruim.pdf"));
}

TEST(ConsoleImpressao, ImprimeOPdfGravadoNaImpressoraPedida) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    escrever_arquivo(pasta / "notas.csv", planilha(2));

    Console console;
    ASSERT_EQ(console.executar(
                  {"--lote", "notas.csv", "--pdf", "saida.pdf", "--imprimir", "Escritório Laser"}),
              0)
        << console.erro.str();
    ASSERT_NE(console.impressoras, nullptr);
    ASSERT_EQ(console.impressoras->impressos.size(), 1u);
    EXPECT_EQ(console.impressoras->impressos[0].caminho, fs::absolute("saida.pdf").string());
    EXPECT_EQ(console.impressoras->impressos[0].impressora, "Escritório Laser");
    EXPECT_EQ(console.saida.str(), "2 notas em 1 folha gravada em saida.pdf\n"
                                   "Enviado para a impressora: Escritório Laser\n");

    Console recusada;
    recusada.falha_impressao = "a impressora \"X\" não aceitou o documento";
    EXPECT_EQ(recusada.executar({"--lote", "notas.csv", "--pdf", "outra.pdf", "--imprimir", "X"}),
              1);
    EXPECT_EQ(recusada.erro.str(), "nota-promissoria: o PDF foi gravado, mas não foi impresso: a "
                                   "impressora \"X\" não aceitou o documento\n");
    EXPECT_TRUE(fs::exists(pasta / "outra.pdf"));
}

// A batch sent to the printer is recorded as printed there too; one the printer
// refused, only as written.
TEST(ConsoleImpressao, ImpressaoFicaNoRegistro) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    escrever_arquivo(pasta / "notas.csv", planilha(2));
    np::lote::RegistroEmArquivo registro(pasta / "notas.db");

    Console impressa;
    impressa.ambiente.registro = &registro;
    ASSERT_EQ(impressa.executar({"--lote", "notas.csv", "--pdf", "a.pdf", "--imprimir", "Laser"}),
              0)
        << impressa.erro.str();
    Console recusada;
    recusada.ambiente.registro = &registro;
    recusada.falha_impressao = "a impressora \"X\" não aceitou o documento";
    // The same notes again are copies of the originals, never second ones.
    EXPECT_EQ(
        recusada.executar({"--lote", "notas.csv", "--pdf", "b.pdf", "--imprimir", "X", "--copia"}),
        1);

    np::registro::RegistroNotas lido(pasta / "notas.db");
    const auto ids = lido.filtrar({}).ids;
    ASSERT_EQ(ids.size(), 2u) << "the same two notes both times";
    for (const std::int64_t id : ids) {
        std::vector<std::pair<np::registro::TipoEnvio, std::string>> envios;
        for (const auto& e : lido.ler(id).envios)
            envios.emplace_back(e.envio.tipo, e.envio.destino);
        EXPECT_EQ(envios, (std::vector<std::pair<np::registro::TipoEnvio, std::string>>{
                              {np::registro::TipoEnvio::Salva, fs::absolute("a.pdf").string()},
                              {np::registro::TipoEnvio::Impressa, "Laser"},
                              {np::registro::TipoEnvio::Salva, fs::absolute("b.pdf").string()}}));
    }
}

// Two identical rows are two paper notes, and so two notes of the register:
// paying one leaves the other open.
TEST(ConsoleRegistro, LinhasIguaisSaoDuasNotas) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    escrever_arquivo(pasta / "notas.csv", planilha(1) + linha_da_planilha(1));
    np::lote::RegistroEmArquivo registro(pasta / "notas.db");
    Console console;
    console.ambiente.registro = &registro;
    ASSERT_EQ(console.executar({"--lote", "notas.csv", "--pdf", "a.pdf"}), 0) << console.erro.str();
    EXPECT_EQ(console.saida.str(), "2 notas em 1 folha gravada em a.pdf\n");

    np::registro::RegistroNotas lido(pasta / "notas.db");
    const auto ids =
        lido.filtrar({.ordem = np::registro::Coluna::EmitidaEm, .crescente = true}).ids;
    ASSERT_EQ(ids.size(), 2u);
    for (int k = 1; k <= 2; ++k) {
        const auto nota = lido.ler(ids[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(nota.parcela, k);
        EXPECT_EQ(nota.parcelas, 2);
        EXPECT_EQ(nota.envios.size(), 1u);
        EXPECT_EQ(nota.metade, k == 2 ? np::MetadeDaFolha::Inferior : np::MetadeDaFolha::Superior)
            << "two to a sheet, the second under the cut line";
    }
}

// A request to end the process while a batch is recorded (Ctrl-C, SIGTERM,
// SIGHUP) ends the transaction under way, never half of it: the register
// then holds exactly the notes the message counts, the exit status is the
// shell's for that signal, and nothing is printed. The same sheet written
// again completes the set without a note twice. One that comes after the
// last transaction holds back only the printing. Here the signal is raised
// by the register itself after its k-th transaction of 500.
TEST(ConsoleInterrupcao, SinalDuranteORegistroTerminaATransacaoEDizQuantas) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    constexpr int NOTAS = 1'001; // transactions of 500, 500 and 1
    escrever_arquivo(pasta / "notas.csv", planilha_grande(NOTAS, "Loja"));
    struct ComSinal : np::lote::RegistroEmArquivo {
        int sinal = 0;
        std::size_t depois_de = 0;
        using RegistroEmArquivo::RegistroEmArquivo;
        void registrar_conjunto(const std::vector<np::Nota>& notas, const std::string& pdf,
                                const np::ImagensDaNota& imagens, int por_folha,
                                const std::function<bool(std::size_t)>& a_cada,
                                const std::vector<np::registro::SaidaDaNota>& saidas) override {
            std::size_t transacoes = 0;
            RegistroEmArquivo::registrar_conjunto(
                notas, pdf, imagens, por_folha,
                [&](std::size_t feitas) {
                    if (++transacoes == depois_de)
                        ::raise(sinal);
                    return a_cada(feitas);
                },
                saidas);
        }
    };
    struct Caso {
        int sinal;
        std::size_t depois_de;
        bool imprimir;
        int saida;
        std::size_t registradas;
        std::string mensagem;
    };
    const std::string completar = "; grave a mesma planilha de novo para completar o registro (as "
                                  "notas já registradas não se repetem)\n";
    const std::vector<Caso> casos = {
        {SIGINT, 1, false, 130, 500,
         "nota-promissoria: interrompido (Ctrl-C) durante o registro: 500 de 1.001 notas foram "
         "registradas; o PDF foi gravado com todas" + completar},
        {SIGTERM, 2, true, 143, 1'000,
         "nota-promissoria: interrompido (SIGTERM) durante o registro: 1.000 de 1.001 notas foram "
         "registradas; o PDF foi gravado com todas e não foi impresso" + completar},
        {SIGHUP, 3, true, 129, 1'001,
         "nota-promissoria: interrompido (SIGHUP): o PDF foi gravado, mas não foi impresso\n"},
        // Nothing was left undone.
        {SIGINT, 3, false, 0, 1'001, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        fs::remove(pasta / "notas.db");
        ComSinal registro(pasta / "notas.db");
        registro.sinal = caso.sinal;
        registro.depois_de = caso.depois_de;
        Console console;
        console.ambiente.registro = &registro;
        QStringList argumentos{"--lote", "notas.csv", "--pdf", "a.pdf"};
        if (caso.imprimir)
            argumentos << "--imprimir" << "Laser";
        EXPECT_EQ(console.executar(argumentos), caso.saida);
        EXPECT_EQ(console.erro.str(), caso.mensagem);
        EXPECT_EQ(console.impressoras ? console.impressoras->impressos.size() : 0u, 0u);
        EXPECT_EQ(np::registro::RegistroNotas(pasta / "notas.db").filtrar({}).ids.size(),
                  caso.registradas);

        // The same sheet again completes a set cut short; one recorded whole
        // is already out as originals, and no second ones go out.
        np::lote::RegistroEmArquivo de_novo(pasta / "notas.db");
        Console outra;
        outra.ambiente.registro = &de_novo;
        const bool incompleto = caso.registradas < std::size_t{NOTAS};
        EXPECT_EQ(outra.executar({"--lote", "notas.csv", "--pdf", "a.pdf"}), incompleto ? 0 : 2);
        if (incompleto) {
            EXPECT_EQ(outra.erro.str(), "");
        }
        EXPECT_EQ(np::registro::RegistroNotas(pasta / "notas.db").filtrar({}).ids.size(),
                  std::size_t{NOTAS});
    }
}

// The same from outside, as a person or a service manager sends it: SIGTERM
// to the program as soon as its register file appears, while the set is
// being recorded. Whatever moment it lands in, the register holds what the
// message says, or everything when it came too late to cut anything.
TEST_F(Programa, SigtermDeForaDuranteORegistro) {
    constexpr int NOTAS = 20'000;
    escrever_arquivo(pasta / "notas.csv", planilha_grande(NOTAS, "Loja"));
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const char* variavel : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        ambiente.remove(QString::fromLatin1(variavel));
    processo.setProcessEnvironment(ambiente);
    processo.setWorkingDirectory(QString::fromStdString(pasta.caminho().string()));
    processo.start(QStringLiteral(NP_PROGRAMA),
                   {"--lote", "notas.csv", "--pdf", "a.pdf", "--por-folha", "2"});
    ASSERT_TRUE(processo.waitForStarted());
    while (!fs::exists(pasta / "notas.db") && processo.state() == QProcess::Running)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    processo.terminate();
    ASSERT_TRUE(processo.waitForFinished(240'000));
    const std::string erro = processo.readAllStandardError().toStdString();
    const std::size_t registradas =
        np::registro::RegistroNotas(pasta / "notas.db").filtrar({}).ids.size();
    // Too late to cut anything: after the set, or after the program gave
    // the signal its usual effect back on its way out.
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() == 0) {
        EXPECT_EQ(erro, "");
        EXPECT_EQ(registradas, std::size_t{NOTAS});
        return;
    }
    EXPECT_EQ(processo.exitCode(), 143) << erro;
    EXPECT_EQ(erro, "nota-promissoria: interrompido (SIGTERM) durante o registro: " +
                        np::lote::com_milhares(registradas) +
                        " de 20.000 notas foram registradas; o PDF foi gravado com todas; grave a "
                        "mesma planilha de novo para completar o registro (as notas já "
                        "registradas não se repetem)\n");
    EXPECT_EQ(registradas % np::registro::NOTAS_POR_TRANSACAO, 0u);
    EXPECT_LT(registradas, std::size_t{NOTAS});
}

// A batch recorded only in part says how much, not that nothing was kept.
TEST(ConsoleRegistro, RegistroIncompletoDizQuantasFicaram) {
    struct Parcial : np::lote::RegistroDoLote {
        void registrar_nota(const np::Nota&, const std::string&, const np::ImagensDaNota&,
                            const np::registro::SaidaDaNota&) override {}
        void registrar_conjunto(const std::vector<np::Nota>&, const std::string&,
                                const np::ImagensDaNota&, int,
                                const std::function<bool(std::size_t)>&,
                                const std::vector<np::registro::SaidaDaNota>&) override {
            throw np::lote::RegistroIncompleto("o disco está cheio", 1);
        }
        void registrar_impressao(const std::string&) override { ++impressoes; }
        int impressoes = 0;
    };
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    escrever_arquivo(pasta / "notas.csv", planilha(3));
    Parcial parcial;
    Console console;
    console.ambiente.registro = &parcial;
    EXPECT_EQ(console.executar({"--lote", "notas.csv", "--pdf", "a.pdf", "--imprimir", "Laser"}),
              0);
    EXPECT_EQ(console.erro.str(), "nota-promissoria: aviso: as notas foram gravadas, mas só 1 de 3 "
                                  "foram registradas: o disco está cheio\n");
    EXPECT_EQ(parcial.impressoes, 1) << "the print is recorded on the note that was kept";
}

TEST(ConsoleImagens, ImagemPedidaQueNaoExisteNaoGravaNada) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    escrever_arquivo(pasta / "notas.csv", planilha(1));
    for (const char* opcao : {"--logo", "--marca"}) {
        Console console;
        EXPECT_EQ(console.executar({"--lote", "notas.csv", "--pdf", "a.pdf", opcao, "falta.png"}),
                  1);
        EXPECT_EQ(console.erro.str(), std::string("nota-promissoria: ") + opcao +
                                          ": \"falta.png\" não existe; nenhum PDF foi gravado\n");
    }
    EXPECT_FALSE(fs::exists(pasta / "a.pdf"));
}

// A picture that is there but can't be drawn (here a FIFO, which must not
// make the program wait) fails the batch and the single note alike, the logo
// as the watermark: a note without the picture it was asked for would pass
// for what was asked. Nothing is written.
TEST(ConsoleImagens, ImagemQueNaoSeDesenha_naoGravaNada) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    escrever_arquivo(pasta / "notas.csv", planilha(3));
    escrever_arquivo(pasta / "dados.json", dados_completos({{"logo_path", "fifo.png"}}));
    escrever_arquivo(pasta / "dados_marca.json", dados_completos({{"watermark_path", "fifo.png"}}));
    ASSERT_EQ(::mkfifo((pasta / "fifo.png").c_str(), 0600), 0);
    const std::string motivo = "\"fifo.png\" não é um arquivo comum (é um dispositivo, um FIFO ou "
                               "um socket)\n";
    struct Caso {
        QStringList argumentos;
        const char* qual;
    };
    for (const Caso& caso :
         {Caso{{"--lote", "notas.csv", "--pdf", "a.pdf", "--logo", "fifo.png"}, "o logotipo"},
          Caso{{"--dados", "dados.json", "--pdf", "a.pdf"}, "o logotipo"},
          Caso{{"--lote", "notas.csv", "--pdf", "a.pdf", "--marca", "fifo.png"}, "a marca d'água"},
          Caso{{"--dados", "dados_marca.json", "--pdf", "a.pdf"}, "a marca d'água"}}) {
        SCOPED_TRACE(caso.argumentos.join(' ').toStdString());
        Console console;
        auto execucao =
            std::async(std::launch::async, [&] { return console.executar(caso.argumentos); });
        if (execucao.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "o programa esperou pelo FIFO";
            const int fd = ::open((pasta / "fifo.png").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        EXPECT_EQ(execucao.get(), 1);
        EXPECT_EQ(console.erro.str(), std::string("nota-promissoria: não foi possível gravar "
                                                  "\"a.pdf\": não foi possível carregar ") +
                                          caso.qual + ": " + motivo);
        EXPECT_FALSE(fs::exists(pasta / "a.pdf"));
        EXPECT_FALSE(fs::exists(pasta / "notas.db"));
    }
}

// The single note is checked as a batch's row is: an amount or a date that
// can't be read is an error naming it (exit 2), even with --aceitar-avisos,
// never a page that prints it as written beside words that say another
// amount. One that reads takes the note's shape.
TEST(ConsoleUmaNota, ValorOuDataIlegivel_saida2SemGravarNemRegistrar) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    struct Caso {
        const char* membro;
        const char* json; // the member's value as JSON text
        const char* motivo; // empty: the note is written
    };
    const Caso casos[] = {
        {"Valor (R$):", R"("-1.500,00")",
         "Valor (R$): valor inválido \"-1.500,00\" (use 1.234,56, 1234,56 ou 1234)"},
        {"Valor (R$):", R"("1,500.00")",
         "Valor (R$): valor inválido \"1,500.00\" (use 1.234,56, 1234,56 ou 1234)"},
        {"Valor (R$):", R"("mil e quinhentos")",
         "Valor (R$): valor inválido \"mil e quinhentos\" (use 1.234,56, 1234,56 ou 1234)"},
        {"Valor (R$):", "true",
         "Valor (R$): valor inválido \"true\" (use 1.234,56, 1234,56 ou 1234)"},
        {"Valor (R$):", R"("99.999.999.999.999.999,99")",
         "Valor (R$): valor inválido \"99.999.999.999.999.999,99\" (use 1.234,56, 1234,56 ou "
         "1234)"},
        {"Data Emissão (DD/MM/AAAA):", R"("2026-04-15")",
         "Data Emissão (DD/MM/AAAA): data inválida \"2026-04-15\" (use DD/MM/AAAA com uma data "
         "que existe)"},
        {"Vencimento (DD/MM/AAAA):", R"("31/04/2026")",
         "Vencimento (DD/MM/AAAA): data inválida \"31/04/2026\" (use DD/MM/AAAA com uma data "
         "que existe)"},
        // Read, and written in the note's shape.
        {"Valor (R$):", R"("R$ 1500")", ""},
        {"Valor (R$):", "1500", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.membro) + " " + caso.json);
        std::string dados = dados_completos();
        dados.insert(dados.size() - 1, std::string(", \"") + caso.membro + "\": " + caso.json);
        escrever_arquivo(pasta / "dados.json", dados);
        for (const bool aceitar : {false, true}) {
            fs::remove(pasta / "a.pdf");
            Console console;
            QStringList argumentos{"--pdf", "a.pdf", "--dados", "dados.json"};
            if (aceitar)
                argumentos << "--aceitar-avisos";
            const int saida = console.executar(argumentos);
            if (*caso.motivo) {
                EXPECT_EQ(saida, 2);
                EXPECT_EQ(console.erro.str(), std::string("dados.json: ") + caso.motivo +
                                                  "\nnota-promissoria: nenhum PDF foi gravado\n");
                EXPECT_FALSE(fs::exists(pasta / "a.pdf"));
                continue;
            }
            EXPECT_EQ(saida, 0) << console.erro.str();
            EXPECT_EQ(console.erro.str(), "");
            EXPECT_NE(np::teste::LeitorPdf().ler(pasta / "a.pdf").achar("VALOR: R$ 1.500,00"),
                      nullptr);
        }
    }
}

// A damaged optional-data file beside the data is told with where it stops
// being JSON, and nothing is written; the note would otherwise go out
// without its guarantor and place of payment. The file is left as it was.
TEST(ConsoleUmaNota, DadosAdicionaisEstragados_saida2NomeandoLinhaEColuna) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    escrever_arquivo(pasta / "dados.json", dados_completos());
    struct Caso {
        const char* nome;
        std::string conteudo;
        int saida;
        std::string motivo;
    };
    const std::string nome = "\"dados_adicionais.json\"";
    const std::vector<Caso> casos = {
        {"vírgula no fim", "{\n    \"Avalista:\": \"Bia\",\n}\n", 2,
         nome + " não é um arquivo JSON válido: erro na linha 3, coluna 1"},
        {"Windows-1252", "{\"Avalista:\": \"Jo\xE3o\"}", 2,
         nome + " não é um arquivo JSON válido: texto que não está em UTF-8 na linha 1, coluna 18"},
        {"chave sem aspas", "{\"Avalista:\": \"Bia\", Local: \"Lapa\"}", 2,
         nome + " não é um arquivo JSON válido: erro na linha 1, coluna 22"},
        {"aninhado demais", std::string(100, '[') + std::string(100, ']'), 2,
         nome + " tem listas ou objetos aninhados em mais de 8 níveis, o limite de um arquivo de "
                "dados"},
        {"lista", "[]", 2, nome + " não tem um objeto JSON com os campos da nota"},
        {"grande demais", "{\"Avalista:\": \"" + std::string(17u << 20, 'a') + "\"}", 1,
         "não foi possível ler " + nome + ": tem mais de 16 MiB, o limite deste arquivo"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        escrever_arquivo(pasta / "dados_adicionais.json", caso.conteudo);
        Console console;
        EXPECT_EQ(console.executar({"--pdf", "a.pdf", "--dados", "dados.json"}), caso.saida);
        EXPECT_EQ(console.erro.str(),
                  "nota-promissoria: " + caso.motivo + "; nenhum PDF foi gravado\n");
        EXPECT_FALSE(fs::exists(pasta / "a.pdf"));
        EXPECT_EQ(ler_arquivo(pasta / "dados_adicionais.json"), caso.conteudo);
    }
    // A folder by that name is no file of optional values either.
    fs::remove(pasta / "dados_adicionais.json");
    fs::create_directory(pasta / "dados_adicionais.json");
    Console console;
    EXPECT_EQ(console.executar({"--pdf", "a.pdf", "--dados", "dados.json"}), 1);
    EXPECT_EQ(console.erro.str(), "nota-promissoria: não foi possível ler " + nome +
                                      ": é uma pasta, não um arquivo; nenhum PDF foi gravado\n");
}

// A picture the data names that is not there stops the note, as one named by
// an option does.
TEST(ConsoleUmaNota, ImagemDosDadosQueNaoExiste_saida1) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    for (const char* chave : {"logo_path", "watermark_path"}) {
        escrever_arquivo(pasta / "dados.json", dados_completos({{chave, "sumiu.png"}}));
        Console console;
        EXPECT_EQ(console.executar({"--pdf", "a.pdf", "--dados", "dados.json"}), 1);
        EXPECT_EQ(console.erro.str(), std::string("nota-promissoria: dados.json: ") + chave +
                                          ": \"sumiu.png\" não existe; nenhum PDF foi gravado\n");
        EXPECT_FALSE(fs::exists(pasta / "a.pdf"));
    }
}

// A4 scans at 600 dpi in few bits (grey, indexed, black and white): a few
// hundred KB of PNG that Qt would expand past its own 128 MB allocation
// limit. They are read, within the decoder's budget, as logo and as
// watermark alike; a PNG cut short is an error for either (exit 1) in one
// Portuguese line, the libraries' English lines not passed on.
TEST_F(Programa, DigitalizacoesA4a600dpi_lidas_eUmaImagemQuebradaEUmErro) {
    escrever_arquivo(pasta / "notas.csv", planilha(1));
    struct Caso {
        const char* arquivo;
        QImage::Format formato;
    };
    const Caso casos[] = {{"cinza.png", QImage::Format_Grayscale8},
                          {"indexada.png", QImage::Format_Indexed8},
                          {"preto_e_branco.png", QImage::Format_Mono}};
    for (const Caso& caso : casos) {
        QImage imagem(4960, 7016, caso.formato);
        if (caso.formato == QImage::Format_Indexed8)
            imagem.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(200, 30, 30)});
        imagem.fill(1);
        for (int y = 0; y < imagem.height(); y += 50)
            for (int x = 0; x < imagem.width(); ++x)
                imagem.setPixel(x, y, 0);
        imagem.setDotsPerMeterX(23622);
        imagem.setDotsPerMeterY(23622);
        ASSERT_TRUE(imagem.save(QString::fromStdString((pasta / caso.arquivo).string()), "PNG"));
        for (const char* opcao : {"--logo", "--marca"}) {
            SCOPED_TRACE(std::string(caso.arquivo) + " " + opcao);
            // Each run a fresh register: the same sheet again is the subject
            // of other tests.
            fs::remove(pasta / "notas.db");
            const Execucao r =
                rodar(pasta.caminho(), {"--lote", "notas.csv", "--pdf", "a.pdf", opcao, caso.arquivo});
            EXPECT_EQ(r.saida, 0);
            EXPECT_EQ(r.erro, "");
            EXPECT_EQ(np::teste::imagens_no_arquivo(pasta / "a.pdf"), 1);
        }
    }

    const std::string inteira = ler_arquivo(pasta / "cinza.png");
    escrever_arquivo(pasta / "cortada.png", inteira.substr(0, inteira.size() / 2));
    for (const char* opcao : {"--logo", "--marca"}) {
        SCOPED_TRACE(opcao);
        fs::remove(pasta / "a.pdf");
        fs::remove(pasta / "notas.db");
        const Execucao r =
            rodar(pasta.caminho(), {"--lote", "notas.csv", "--pdf", "a.pdf", opcao, "cortada.png"});
        EXPECT_EQ(r.saida, 1);
        EXPECT_EQ(r.erro, std::string("nota-promissoria: não foi possível gravar \"a.pdf\": não foi "
                                      "possível carregar ") +
                              (std::string_view(opcao) == "--logo" ? "o logotipo" : "a marca d'água") +
                              ": a imagem \"cortada.png\" está corrompida ou incompleta\n");
        EXPECT_FALSE(fs::exists(pasta / "a.pdf"));
    }
}

// What the window asks about before a note leaves stops the command line
// (exit status 2, nothing written, nothing recorded), every finding on its
// line; --aceitar-avisos lets through what "Sim" lets through, each finding
// then a warning line. A date that can't be read stays an error.
struct CasoConferencia {
    const char* nome;
    QStringList argumentos;
    int saida;
    std::string erro;
    std::size_t registradas; // notes in the register afterwards
};

TEST(ConsoleConferencia, SaidaMensagensEOQueFicaGravado) {
    const std::string aviso = "nota-promissoria: aviso: ";
    const std::string nada = "nota-promissoria: nenhum PDF foi gravado\n";
    const std::string extenso_errado =
        "Valor por Extenso: \"Mil reais\" não corresponde a R$ 100,00, que se escreve "
        "\"Cem reais\"";
    // Line 3 lacks the creditor and the debtor's id, line 4 has words that
    // disagree and a CPF whose check digits fail, line 5 is due before it was
    // issued, line 6 holds nothing but separators and blanks.
    const std::string lote =
        "Número;Vencimento;Valor;Valor por Extenso;Credor;Cidade;Data Emissão;Devedor;"
        "CPF/CNPJ Devedor\n"
        "1;01/08/2025;100;;Loja;Curitiba;01/07/2025;Ana;52998224725\n"
        "2;01/08/2025;100;;;Curitiba;01/07/2025;Rui;\n"
        "3;01/08/2025;100;Mil reais;Loja;Curitiba;01/07/2025;Bia;529.982.247-24\n"
        "4;30/06/2025;100;;Loja;Curitiba;01/07/2025;Edu;RG 12.345.678-9\n"
        " ; ;;\t;;;;;\n";
    const std::vector<std::string> linhas_lote = {
        "linha 3: Credor: obrigatório",
        "linha 3: CPF/CNPJ Devedor: obrigatório",
        "linha 4: CPF/CNPJ Devedor: \"529.982.247-24\" não é um CPF/CNPJ válido",
        "linha 4: " + extenso_errado,
        "linha 5: Vencimento: \"30/06/2025\" é anterior à data de emissão \"01/07/2025\"",
    };
    const auto juntas = [](const std::vector<std::string>& linhas, const std::string& antes) {
        std::string texto;
        for (const std::string& linha : linhas)
            texto += antes + linha + "\n";
        return texto;
    };
    const std::vector<CasoConferencia> casos = {
        {"nota completa", {"--pdf", "a.pdf", "--dados", "completa.json"}, 0, "", 1},
        {"nota sem vencimento: à vista, sem aviso",
         {"--pdf", "a.pdf", "--dados", "a_vista.json"},
         0,
         "",
         1},
        {"nota incompleta",
         {"--pdf", "a.pdf", "--dados", "incompleta.json"},
         2,
         "incompleta.json: Credor: obrigatório\n"
         "incompleta.json: CPF/CNPJ Devedor: obrigatório\n" +
             nada,
         0},
        {"nota incompleta aceita",
         {"--pdf", "a.pdf", "--dados", "incompleta.json", "--aceitar-avisos"},
         0,
         aviso + "incompleta.json: Credor: obrigatório\n" + aviso +
             "incompleta.json: CPF/CNPJ Devedor: obrigatório\n",
         1},
        {"extenso que não diz o valor, CPF errado, vencimento antes da emissão",
         {"--pdf", "a.pdf", "--dados", "duvidosa.json"},
         2,
         "duvidosa.json: CPF/CNPJ Devedor: \"11144477730\" não é um CPF/CNPJ válido\n"
         "duvidosa.json: " +
             extenso_errado +
             "\n"
             "duvidosa.json: Vencimento (DD/MM/AAAA): \"14/04/2026\" é anterior à data de emissão "
             "\"15/04/2026\"\n" +
             nada,
         0},
        {"data ilegível continua erro com --aceitar-avisos",
         {"--pdf", "a.pdf", "--dados", "data_ruim.json", "--aceitar-avisos"},
         2,
         "data_ruim.json: Vencimento (DD/MM/AAAA): data inválida \"31/04/2026\" (use DD/MM/AAAA "
         "com uma data que existe)\n" +
             nada,
         0},
        {"lote com avisos",
         {"--lote", "notas.csv", "--pdf", "a.pdf"},
         2,
         juntas(linhas_lote, "") +
             "nota-promissoria: 5 erros em \"notas.csv\"; nenhum PDF foi gravado\n",
         0},
        {"lote com avisos aceitos",
         {"--lote", "notas.csv", "--pdf", "a.pdf", "--aceitar-avisos"},
         0,
         juntas(linhas_lote, aviso),
         4},
    };
    for (const CasoConferencia& caso : casos) {
        SCOPED_TRACE(caso.nome);
        PastaTemporaria pasta;
        np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
        escrever_arquivo(pasta / "completa.json", dados_completos());
        escrever_arquivo(pasta / "a_vista.json",
                         dados_completos({{"Vencimento (DD/MM/AAAA):", ""}}));
        escrever_arquivo(pasta / "incompleta.json",
                         dados_completos({{"Credor:", " "}, {"CPF/CNPJ Devedor:", ""}}));
        escrever_arquivo(pasta / "duvidosa.json",
                         dados_completos({{"Valor (R$):", "100,00"},
                                          {"Valor por Extenso:", "Mil reais"},
                                          {"CPF/CNPJ Devedor:", "11144477730"},
                                          {"Vencimento (DD/MM/AAAA):", "14/04/2026"}}));
        escrever_arquivo(
            pasta / "data_ruim.json",
            dados_completos({{"Vencimento (DD/MM/AAAA):", "31/04/2026"}, {"Credor:", ""}}));
        escrever_arquivo(pasta / "notas.csv", lote);
        np::lote::RegistroEmArquivo registro(pasta / "notas.db");
        Console console;
        console.ambiente.registro = &registro;

        EXPECT_EQ(console.executar(caso.argumentos), caso.saida);
        EXPECT_EQ(console.erro.str(), caso.erro);
        EXPECT_EQ(fs::exists(pasta / "a.pdf"), caso.saida == 0);
        std::size_t registradas = 0;
        if (fs::exists(pasta / "notas.db"))
            registradas = np::registro::RegistroNotas(pasta / "notas.db").filtrar({}).ids.size();
        EXPECT_EQ(registradas, caso.registradas);
    }
}

// A note that no half sheet can hold is an error naming the value to shorten,
// with the row's line in a batch: exit status 2, nothing written, and
// --aceitar-avisos does not let it through.
TEST(ConsoleConferencia, NotaQueNaoCabeNaFolha_saida2NomeandoOValor) {
    std::string credor;
    for (int i = 0; i < 55; ++i)
        credor += "Comércio Albuquerque Ltda ";
    const std::string nada = "nota-promissoria: nenhum PDF foi gravado\n";
    const std::vector<CasoConferencia> casos = {
        {"uma nota",
         {"--pdf", "a.pdf", "--dados", "longa.json", "--aceitar-avisos"},
         2,
         "longa.json: Credor: a nota não cabe na folha; encurte este valor\n" + nada,
         0},
        {"lote",
         {"--lote", "notas.csv", "--pdf", "a.pdf", "--aceitar-avisos"},
         2,
         "linha 3: Credor: a nota não cabe na folha; encurte este valor\n"
         "nota-promissoria: 1 erro em \"notas.csv\"; nenhum PDF foi gravado\n",
         0},
    };
    for (const CasoConferencia& caso : casos) {
        SCOPED_TRACE(caso.nome);
        PastaTemporaria pasta;
        np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
        escrever_arquivo(pasta / "longa.json", dados_completos({{"Credor:", credor}}));
        escrever_arquivo(pasta / "notas.csv",
                         "Número;Vencimento;Valor;Credor;Cidade;Data Emissão;Devedor;"
                         "CPF/CNPJ Devedor\n"
                         "1;01/08/2025;100;Loja;Curitiba;01/07/2025;Ana;52998224725\n"
                         "2;01/08/2025;100;" +
                             credor + ";Curitiba;01/07/2025;Rui;52998224725\n");
        np::lote::RegistroEmArquivo registro(pasta / "notas.db");
        Console console;
        console.ambiente.registro = &registro;

        EXPECT_EQ(console.executar(caso.argumentos), caso.saida);
        EXPECT_EQ(console.erro.str(), caso.erro);
        EXPECT_FALSE(fs::exists(pasta / "a.pdf"));
        std::size_t registradas = 0;
        if (fs::exists(pasta / "notas.db"))
            registradas = np::registro::RegistroNotas(pasta / "notas.db").filtrar({}).ids.size();
        EXPECT_EQ(registradas, 0u);
    }
}

// Numbers given bare take the shape the window gives them, on the page and in
// the register; anything else stays as typed.
TEST(ConsoleConferencia, CpfCnpjSemPontuacaoGanhaAFormaDaJanela) {
    PastaTemporaria pasta;
    np::teste::DiretorioDeTrabalho aqui(pasta.caminho());
    escrever_arquivo(pasta / "dados.json",
                     dados_completos({{"CPF/CNPJ Devedor:", "52998224725"},
                                      {"CPF/CNPJ Credor:", "12345678000195"}}));
    escrever_arquivo(pasta / "notas.csv",
                     "Valor;Credor;CPF/CNPJ Credor;Cidade;Data Emissão;Devedor;CPF/CNPJ Devedor\n"
                     "10;Loja;12abc34501de35;Curitiba;01/07/2025;Ana;529 982 247 25\n");
    np::lote::RegistroEmArquivo registro(pasta / "notas.db");
    for (const QStringList& argumentos :
         {QStringList{"--pdf", "uma.pdf", "--dados", "dados.json"},
          QStringList{"--lote", "notas.csv", "--pdf", "lote.pdf"}}) {
        Console console;
        console.ambiente.registro = &registro;
        ASSERT_EQ(console.executar(argumentos), 0) << console.erro.str();
    }
    np::registro::RegistroNotas lido(pasta / "notas.db");
    const auto ids = lido.filtrar({.ordem = np::registro::Coluna::Numero, .crescente = true}).ids;
    ASSERT_EQ(ids.size(), 2u);
    std::vector<std::pair<std::string, std::string>> numeros;
    for (const std::int64_t id : ids) {
        const auto nota = lido.ler(id).nota;
        numeros.emplace_back(nota.cpf_credor, nota.cpf_devedor);
    }
    EXPECT_THAT(numeros,
                testing::UnorderedElementsAre(
                    std::pair<std::string, std::string>{"12.345.678/0001-95", "529.982.247-25"},
                    std::pair<std::string, std::string>{"12.ABC.345/01DE-35", "529 982 247 25"}));
    LeitorPdf leitor;
    EXPECT_NE(leitor.ler(pasta / "uma.pdf").achar("CPF/CNPJ: 529.982.247-25"), nullptr);
}

class RelogioFalso {
  public:
    std::chrono::steady_clock::time_point agora{};
    np::lote::Progresso::Relogio relogio() {
        return [this] { return agora; };
    }
};

TEST(Progresso, SoNumTerminalEDepoisDeUmSegundo) {
    using namespace std::chrono_literals;
    RelogioFalso relogio;
    std::ostringstream terminal;
    np::lote::Progresso progresso(terminal, /*terminal=*/true, 10'000, relogio.relogio());
    progresso.avancar(500);
    relogio.agora += 900ms;
    progresso.avancar(1000);
    EXPECT_EQ(terminal.str(), "") << "um lote de menos de um segundo não mostra nada";
    relogio.agora += 200ms;
    progresso.avancar(1200);
    EXPECT_EQ(terminal.str(), "\rCompondo as notas: 1.200 de 10.000 (12%)");
    relogio.agora += 50ms;
    progresso.avancar(1300);
    EXPECT_EQ(terminal.str(), "\rCompondo as notas: 1.200 de 10.000 (12%)")
        << "no máximo dez vezes por segundo";
    relogio.agora += 100ms;
    progresso.gravando();
    progresso.concluir();
    EXPECT_EQ(terminal.str(), "\rCompondo as notas: 1.200 de 10.000 (12%)"
                              "\rCompondo as notas: 10.000 de 10.000 (100%); gravando o PDF...\n");

    std::ostringstream registro;
    np::lote::Progresso sem_terminal(registro, /*terminal=*/false, 10'000, relogio.relogio());
    relogio.agora += 5s;
    sem_terminal.avancar(9000);
    sem_terminal.gravando();
    sem_terminal.concluir();
    EXPECT_EQ(registro.str(), "");
}

} // namespace
