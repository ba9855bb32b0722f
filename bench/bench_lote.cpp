// A spreadsheet of notes read, composed two to a page with the 800 x 400 PNG
// logo and the 1920 x 1080 photo JPEG watermark of the preview benchmark, and
// written whole, as `nota-promissoria --lote` does it; and the reading alone.
//
//   bench_lote [benchmark options]
//   bench_lote --gerar PASTA [N]   writes notas.csv (N notes, 10 000 by
//                                  default), logo.png and marca.jpg into PASTA
//
// comparar_reportlab.sh uses the second form to give the program and a plain
// script of another stack the same input, and measures both from outside.
#include "documento/nota_pdf.h"
#include "imagens_de_teste.h"
#include "lote/planilha.h"
#include "regras/data.h"
#include "regras/dinheiro.h"
#include "regras/extenso.h"
#include "regras/pix.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each note its own number, due date, amount and words; names and numbers of
// a real length.
std::string planilha(int notas) {
    std::string texto = "Número;Vencimento;Valor;Valor por Extenso;Credor;CPF/CNPJ Credor;Cidade;"
                        "Data Emissão;Devedor;CPF/CNPJ Devedor\n";
    const np::Data primeiro{2025, 8, 31};
    for (int k = 1; k <= notas; ++k) {
        const np::Centavos valor = 100 + (static_cast<np::Centavos>(k) * 7919) % 2'500'000;
        texto += std::to_string(k) + "/2025;" +
                 np::formatar_data(np::somar_meses(primeiro, k % 24)) + ";" +
                 np::formatar_valor(valor) + ";" + *np::valor_por_extenso(np::digitos_de(valor)) +
                 ";Loja Modelo Comércio de Roupas Ltda;12.345.678/0001-95;São José dos Campos;"
                 "15/07/2025;Cliente " +
                 std::to_string(k) + " da Conceição Souza;529.982.247-25\n";
    }
    return texto;
}

const fs::path& pasta() {
    static const fs::path caminho = [] {
        const char* base = std::getenv("NP_BENCH_PASTA");
        auto p =
            fs::absolute(base != nullptr && *base != '\0' ? fs::path(base) : fs::current_path()) /
            ("np-bench-lote-" + std::to_string(std::random_device{}()));
        fs::create_directories(p);
        return p;
    }();
    return caminho;
}

const np::bench::ImagensDeTeste& imagens() {
    static const np::bench::ImagensDeTeste gravadas = np::bench::gravar_imagens_de_teste(pasta());
    return gravadas;
}

double pico_de_memoria_mib() {
    struct rusage uso {};
    ::getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_maxrss) / 1024.0;
}

void BM_LerPlanilha(benchmark::State& state) {
    const std::string bytes = planilha(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const np::lote::Planilha lida = np::lote::ler_planilha(bytes);
        if (!lida.erros.empty()) {
            state.SkipWithError(np::lote::descrever(lida.erros.front()).c_str());
            return;
        }
        benchmark::DoNotOptimize(lida.notas.data());
    }
    state.counters["notas/s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LerPlanilha)->ArgName("notas")->Arg(10'000)->Unit(benchmark::kMillisecond);

// A file of one endless line, 100 MB of a single header cell, as a
// mistaken export or a hostile file may be: refused with the line's limit.
// The peak ("pico_MiB", the process's since it started, so measured first
// when run alone with --benchmark_filter) stays near the file's own bytes.
void BM_PlanilhaDeUmaLinha(benchmark::State& state) {
    const std::string bytes =
        "Número;" + std::string(static_cast<std::size_t>(state.range(0)) << 20, 'x');
    for (auto _ : state) {
        const np::lote::Planilha lida = np::lote::ler_planilha(bytes);
        if (lida.erros.size() != 1) {
            state.SkipWithError("a linha longa demais não foi recusada");
            return;
        }
        benchmark::DoNotOptimize(lida.erros.data());
    }
    state.counters["pico_MiB"] = pico_de_memoria_mib();
}
BENCHMARK(BM_PlanilhaDeUmaLinha)->ArgName("MB")->Arg(100)->Unit(benchmark::kMillisecond);

// Read, composed and written durably, as the command line does; with a
// receiver, each note also gets its Pix payload and its QR code drawn.
void medir_lote(benchmark::State& state, const char* arquivo,
                const std::optional<np::pix::Recebedor>& recebedor) {
    const auto notas = state.range(0);
    const std::string bytes = planilha(static_cast<int>(notas));
    const std::string saida = (pasta() / arquivo).string();
    const auto fonte_logo = np::documento::FonteImagem::arquivo(imagens().logo.string());
    const auto fonte_marca = np::documento::FonteImagem::arquivo(imagens().marca.string());
    for (auto _ : state) {
        np::lote::Planilha lida = np::lote::ler_planilha(bytes);
        if (recebedor)
            for (np::Nota& nota : lida.notas)
                nota.pix = np::pix::payload_da_nota(*recebedor, nota);
        np::documento::DocumentoNotas documento;
        documento.carregar_imagens(fonte_logo, fonte_marca, std::cerr);
        np::documento::desenhar_notas(documento, lida.notas, 2);
        documento.gravar(saida);
    }
    state.counters["bytes_pdf"] = static_cast<double>(fs::file_size(saida));
    state.counters["notas/s"] =
        benchmark::Counter(static_cast<double>(notas), benchmark::Counter::kIsRate);
    state.counters["pico_MiB"] = pico_de_memoria_mib();
}

void BM_Lote(benchmark::State& state) {
    medir_lote(state, "lote.pdf", std::nullopt);
}
BENCHMARK(BM_Lote)
    ->ArgName("notas")
    ->Arg(120)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LoteComPix(benchmark::State& state) {
    medir_lote(state, "lote-pix.pdf", np::pix::Recebedor{"+5541999998888", "Loja Modelo", "Curitiba"});
}
BENCHMARK(BM_LoteComPix)
    ->ArgName("notas")
    ->Arg(1'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int gerar(const fs::path& destino, int notas) {
    fs::create_directories(destino);
    std::ofstream(destino / "notas.csv", std::ios::binary) << planilha(notas);
    np::bench::gravar_imagens_de_teste(destino);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The logo's lettering needs fonts; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacao(argc, argv);
    if (argc >= 3 && std::string(argv[1]) == "--gerar")
        return gerar(argv[2], argc >= 4 ? std::atoi(argv[3]) : 10'000);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("pasta", pasta().string());
    benchmark::AddCustomContext("logo_png_bytes", std::to_string(fs::file_size(imagens().logo)));
    benchmark::AddCustomContext("marca_jpeg_bytes", std::to_string(fs::file_size(imagens().marca)));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignorado;
    fs::remove_all(pasta(), ignorado);
    return 0;
}
