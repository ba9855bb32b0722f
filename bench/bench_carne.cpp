// An installment book of 120 notes composed and written as the save writes it
// (pictures whole, flushed to the disk before the rename), with and without the
// 800 x 400 PNG logo and the 1920 x 1080 JPEG photo watermark, two or one to a
// sheet; and the dialog's table of 120 rows, rebuilt at every key.
//
// The file goes into a fresh folder under the working directory (or
// NP_BENCH_PASTA), on a disk as a saved set is, removed at exit.
#include "imagens_de_teste.h"
#include "saida/carne.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path& pasta() {
    static const fs::path caminho = [] {
        const char* base = std::getenv("NP_BENCH_PASTA");
        auto p =
            fs::absolute(base != nullptr && *base != '\0' ? fs::path(base) : fs::current_path()) /
            ("np-bench-carne-" + std::to_string(std::random_device{}()));
        fs::create_directories(p);
        return p;
    }();
    return caminho;
}

const np::bench::ImagensDeTeste& imagens() {
    static const np::bench::ImagensDeTeste gravadas = np::bench::gravar_imagens_de_teste(pasta());
    return gravadas;
}

np::parcelas::Plano plano_120() {
    np::parcelas::Plano plano;
    plano.numero = "2026/017";
    plano.primeiro_vencimento = "31/01/2026";
    plano.quantidade = 120;
    plano.valor = "123.456,78";
    return plano;
}

np::saida::Carne carne_120(bool com_imagens, int por_folha) {
    np::saida::Carne carne;
    carne.base.credor = "Maria Aparecida da Conceição Souza";
    carne.base.cpf_credor = "123.456.789-09";
    carne.base.cidade = "São José dos Campos";
    carne.base.emissao = "15/01/2026";
    carne.base.devedor = "João Carlos de Oliveira Júnior";
    carne.base.cpf_devedor = "12.345.678/0001-95";
    carne.tabela = np::parcelas::montar_tabela(plano_120());
    carne.por_folha = por_folha;
    if (com_imagens) {
        carne.logo_path = imagens().logo.string();
        carne.watermark_path = imagens().marca.string();
    }
    return carne;
}

// The logo's diagnostic line has nowhere to go here.
struct SemSaida : std::streambuf {
    int overflow(int c) override { return c; }
};

// state.range(0): 1 with the logo and the watermark, 0 without;
// state.range(1): notes to a sheet.
void BM_Carne120ComporEGravar(benchmark::State& state) {
    const bool com_imagens = state.range(0) == 1;
    const np::saida::Carne carne = carne_120(com_imagens, static_cast<int>(state.range(1)));
    const std::string destino = (pasta() / "carne.pdf").string();
    SemSaida nada;
    std::ostream saida(&nada);
    state.SetLabel(com_imagens ? "logo PNG + marca JPEG" : "sem imagens");
    for (auto _ : state)
        np::saida::construir_carne(destino, carne, saida);
    state.counters["bytes_pdf"] = double(fs::file_size(destino));
    state.counters["paginas"] = double(120 / state.range(1));
}
BENCHMARK(BM_Carne120ComporEGravar)
    ->ArgNames({"imagens", "por_folha"})
    ->Args({1, 2})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What the dialog does at every key in its inputs.
void BM_TabelaDe120Parcelas(benchmark::State& state) {
    const np::parcelas::Plano plano = plano_120();
    for (auto _ : state) {
        auto tabela = np::parcelas::montar_tabela(plano);
        benchmark::DoNotOptimize(tabela.parcelas.data());
    }
}
BENCHMARK(BM_TabelaDe120Parcelas)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Decoding the pictures needs Qt's image plugins; no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacao(argc, argv);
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
