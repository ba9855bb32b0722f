// The register with 100 000 notes: opening the window "Notas Emitidas" until
// its first rows are painted, one keystroke in its search box until the rows
// are painted again, recording one note as a save or a print does (open the
// register, record the note with its logo and watermark, close it), and a
// command-line batch recorded as one set while another program writes.
//
// The register lives in a fresh folder under the working directory (or under
// NP_BENCH_PASTA), on the disk the program would use: each recording waits for
// its change to reach the disk, as the program's does.
#include "app/entradas_registro.h"
#include "app/janela_registro.h"
#include "comum/dialogos.h"
#include "support/impressoras_falsas.h"
#include "registro/banco.h"
#include "registro/registro.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int NOTAS = 100'000;
const np::Data HOJE{2026, 5, 10};

const fs::path& pasta() {
    static const fs::path caminho = [] {
        const char* base = std::getenv("NP_BENCH_PASTA");
        auto p =
            fs::absolute(base != nullptr && *base != '\0' ? fs::path(base) : fs::current_path()) /
            ("np-bench-registro-" + std::to_string(std::random_device{}()));
        fs::create_directories(p);
        return p;
    }();
    return caminho;
}

fs::path arquivo() {
    return pasta() / "notas.db";
}

// A logo and a watermark of typical sizes; what they hold doesn't matter to
// the register, only how many bytes it hashes.
np::ImagensDaNota imagens() {
    static const np::ImagensDaNota i = [] {
        std::mt19937 gerador(7);
        std::string logo(24 * 1024, '\0'), marca(180 * 1024, '\0');
        for (char& c : logo)
            c = static_cast<char>(gerador());
        for (char& c : marca)
            c = static_cast<char>(gerador());
        return np::ImagensDaNota{std::make_shared<const std::string>(std::move(logo)),
                                 std::make_shared<const std::string>(std::move(marca))};
    }();
    return i;
}

const char* const NOMES[] = {"João",   "Maria",    "José",     "Ana",    "Antônio",  "Francisca",
                             "Carlos", "Paulo",    "Lúcia",    "Márcio", "Fernanda", "Luís",
                             "Sérgio", "Patrícia", "Raimundo", "Cláudia"};
const char* const SOBRENOMES[] = {"da Silva",  "dos Santos", "Oliveira", "Souza",    "Rodrigues",
                                  "Ferreira",  "Alves",      "Pereira",  "Lima",     "Gomes",
                                  "Conceição", "Araújo",     "Ribeiro",  "Carvalho", "Almeida"};

np::Nota nota_aleatoria(std::mt19937& g, int i) {
    np::Nota n;
    n.numero = std::to_string(100000 + i);
    const np::Data vencimento = np::somar_dias({2024, 1, 1}, static_cast<int>(g() % 1400));
    n.vencimento = np::formatar_data(vencimento);
    const np::Centavos valor = 10000 + static_cast<np::Centavos>(g() % 5'000'000);
    n.valor = np::formatar_valor(valor);
    n.extenso = "valor por extenso";
    n.credor = "Comércio Exemplo Ltda";
    n.cpf_credor = "12.345.678/0001-95";
    n.cidade = "São Paulo";
    n.emissao = "01/01/2024";
    n.devedor = std::string(NOMES[g() % std::size(NOMES)]) + " " +
                SOBRENOMES[g() % std::size(SOBRENOMES)] + " " +
                SOBRENOMES[g() % std::size(SOBRENOMES)];
    char cpf[16];
    const auto ate = [&g](unsigned n) { return static_cast<unsigned>(g() % n); };
    std::snprintf(cpf, sizeof cpf, "%03u.%03u.%03u-%02u", ate(1000), ate(1000), ate(1000), ate(100));
    n.cpf_devedor = cpf;
    return n;
}

// The register with NOTAS notes, some paid, some partly paid, some cancelled.
void popular() {
    np::registro::RegistroNotas registro(arquivo());
    // Filling it is not what is measured; its changes needn't wait for the disk.
    registro.banco().executar("PRAGMA synchronous = OFF");
    std::mt19937 g(42);
    for (int i = 0; i < NOTAS; ++i) {
        const np::Nota n = nota_aleatoria(g, i);
        const auto id =
            registro.registrar(n, imagens(), {np::registro::TipoEnvio::Salva, "/x.pdf"});
        const int sorte = static_cast<int>(g() % 10);
        if (sorte < 3)
            registro.pagar(id, HOJE, *np::ler_valor(n.valor));
        else if (sorte == 3)
            registro.pagar(id, HOJE, 1000);
        else if (sorte == 4 && g() % 4 == 0)
            registro.cancelar(id, "renegociada");
    }
}

class DialogosMudos : public np::comum::Dialogos {
  public:
    void informacao(const QString&, const QString&) override {}
    void aviso(const QString&, const QString&) override {}
    void erro(const QString&, const QString& texto) override {
        std::fprintf(stderr, "%s\n", texto.toUtf8().constData());
    }
    bool perguntar(const QString&, const QString&) override { return false; }
    int escolher(const QString&, const QString&, const QStringList&, int padrao) override {
        return padrao;
    }
    QString salvar_arquivo(const QString&, const QString&, const QString&) override { return {}; }
    QString abrir_arquivo(const QString&, const QString&) override { return {}; }
};

class EntradasMudas : public np::EntradasRegistro {
  public:
    bool pedir_pagamento(const PadroesPagamento&, const RegistrarPagamento&) override {
        return false;
    }
    bool pedir_motivo(const std::function<bool(const QString&)>&) override { return false; }
};

class AcoesMudas : public np::AcoesJanelaRegistro {
  public:
    void abrir_no_formulario(const np::Nota&) override {}
    std::string impressora_escolhida() override { return {}; }
};

struct Ambiente {
    DialogosMudos dialogos;
    EntradasMudas entradas;
    AcoesMudas acoes;
    np::plataforma::ImpressorasFalsas impressoras;
    np::AcessoRegistro registro;

    Ambiente() {
        registro.arquivo = arquivo();
        registro.hoje = [] { return HOJE; };
    }

    np::JanelaRegistro* abrir() {
        auto* janela = new np::JanelaRegistro(nullptr, registro, acoes, entradas, dialogos,
                                              impressoras, std::cout);
        janela->mostrar();
        // Painted now, so that the first rows are read from the register.
        janela->tabela->viewport()->repaint();
        return janela;
    }
};

void BM_AbrirJanela(benchmark::State& estado) {
    Ambiente ambiente;
    for (auto _ : estado) {
        np::JanelaRegistro* janela = ambiente.abrir();
        estado.PauseTiming();
        benchmark::DoNotOptimize(janela->modelo->rowCount());
        delete janela;
        estado.ResumeTiming();
    }
}
BENCHMARK(BM_AbrirJanela)->Unit(benchmark::kMillisecond);

// What the search box holds after each keystroke, typed in turn.
const std::vector<std::vector<QString>> DIGITACOES = {
    {"s", "so", "sou", "souz", "souza"},                      // a common surname
    {"j", "jo", "joa", "joao", "joao ", "joao a", "joao al"}, // a name without its accent
    {"1", "12", "123", "1234", "12345"},                      // a number, or part of a CPF
    {"w", "wq", "wqz"},                                       // nothing found
};

void BM_TeclaNaBusca(benchmark::State& estado) {
    Ambiente ambiente;
    np::JanelaRegistro* janela = ambiente.abrir();
    const auto& digitacao = DIGITACOES.at(static_cast<std::size_t>(estado.range(0)));
    std::size_t i = 0;
    std::size_t linhas = 0;
    for (auto _ : estado) {
        if (i == digitacao.size()) {
            estado.PauseTiming();
            janela->busca->clear();
            i = 0;
            estado.ResumeTiming();
        }
        janela->busca->setText(digitacao[i++]);
        janela->tabela->viewport()->repaint();
        linhas = static_cast<std::size_t>(janela->modelo->rowCount());
    }
    estado.counters["linhas_ultima"] = static_cast<double>(linhas);
    delete janela;
}
BENCHMARK(BM_TeclaNaBusca)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The register's part of a keystroke: the ids and the sum of the notes a
// search shows, in order, without the window.
void BM_FiltrarNoRegistro(benchmark::State& estado) {
    const std::vector<std::string> buscas = {"", "1", "souza", "joao al", "wqz"};
    const std::string& busca = buscas.at(static_cast<std::size_t>(estado.range(0)));
    estado.SetLabel("\"" + busca + "\"");
    np::registro::RegistroNotas registro(arquivo());
    std::size_t linhas = 0;
    for (auto _ : estado)
        linhas = registro.filtrar({.busca = busca, .hoje = HOJE}).ids.size();
    estado.counters["linhas"] = static_cast<double>(linhas);
}
BENCHMARK(BM_FiltrarNoRegistro)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A save or a print records its note: the register opened, the note and its
// pictures (already stored) recorded, the register closed.
void BM_RegistrarNota(benchmark::State& estado) {
    std::mt19937 g(99);
    int i = NOTAS;
    for (auto _ : estado) {
        np::registro::RegistroNotas registro(arquivo());
        registro.registrar(nota_aleatoria(g, i++), imagens(),
                           {np::registro::TipoEnvio::Impressa, "Fila PDF"});
    }
}
BENCHMARK(BM_RegistrarNota)->Unit(benchmark::kMillisecond);

// The same with the register already open: the recording alone.
void BM_RegistrarNotaComRegistroAberto(benchmark::State& estado) {
    std::mt19937 g(98);
    int i = 2 * NOTAS;
    np::registro::RegistroNotas registro(arquivo());
    for (auto _ : estado)
        registro.registrar(nota_aleatoria(g, i++), imagens(),
                           {np::registro::TipoEnvio::Impressa, "Fila PDF"});
}
BENCHMARK(BM_RegistrarNotaComRegistroAberto)->Unit(benchmark::kMillisecond);

// A batch of the command line recorded as one set after its PDF stands
// (1 000, 10 000 and the 65 534 notes of the largest PDF), while another
// program keeps writing to the same file: how long the set takes, and the
// longest the other program waited for the write lock, which the set takes
// for NOTAS_POR_TRANSACAO notes at a time.
void BM_RegistrarLote(benchmark::State& estado) {
    const auto quantidade = static_cast<int>(estado.range(0));
    std::mt19937 g(97);
    std::vector<np::Nota> notas;
    for (int i = 0; i < quantidade; ++i)
        notas.push_back(nota_aleatoria(g, 3 * NOTAS + i));
    std::atomic<bool> parar = false;
    std::atomic<std::int64_t> espera_maxima_us = 0;
    std::thread outro([&] {
        np::registro::BancoDados banco(arquivo(), 600'000);
        while (!parar) {
            const auto antes = std::chrono::steady_clock::now();
            banco.executar("BEGIN IMMEDIATE");
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - antes)
                                .count();
            banco.executar("ROLLBACK");
            if (us > espera_maxima_us)
                espera_maxima_us = us;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (auto _ : estado) {
        np::registro::RegistroNotas registro(arquivo());
        benchmark::DoNotOptimize(
            registro
                .registrar_conjunto(np::registro::TipoConjunto::Lote, notas, imagens(),
                                    {np::registro::TipoEnvio::Salva, "/lote.pdf"})
                .size());
    }
    parar = true;
    outro.join();
    estado.counters["notas/s"] = benchmark::Counter(static_cast<double>(quantidade) *
                                                        static_cast<double>(estado.iterations()),
                                                    benchmark::Counter::kIsRate);
    estado.counters["espera_maxima_ms"] = static_cast<double>(espera_maxima_us) / 1000.0;
}
BENCHMARK(BM_RegistrarLote)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(65'534)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    popular();
    benchmark::AddCustomContext("registro", arquivo().string());
    benchmark::AddCustomContext("notas", std::to_string(NOTAS));
    benchmark::AddCustomContext("registro_bytes", std::to_string(fs::file_size(arquivo())));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignorado;
    fs::remove_all(pasta(), ignorado);
    return 0;
}
