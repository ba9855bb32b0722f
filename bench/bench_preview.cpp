// One live-preview refresh of a note without images, and each of its stages.
#include "document/nota_pdf.h"
#include "preview/preview.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace np::preview;

namespace {

const np::ValoresCampos& nota_de_exemplo() {
    static const np::ValoresCampos valores = {
        {"Número:", "001/2024"},
        {"Vencimento (DD/MM/AAAA):", "15/08/2025"},
        {"Valor (R$):", "12.345,67"},
        {"Valor por Extenso:",
         "doze mil, trezentos e quarenta e cinco reais e sessenta e sete centavos"},
        {"Credor:", "Maria Aparecida da Conceição Souza"},
        {"CPF/CNPJ Credor:", "123.456.789-09"},
        {"Cidade:", "São José dos Campos"},
        {"Data Emissão (DD/MM/AAAA):", "15/07/2024"},
        {"Devedor:", "João Carlos de Oliveira Júnior"},
        {"CPF/CNPJ Devedor:", "12.345.678/0001-95"},
    };
    return valores;
}

// Where the refreshes write "preview_cache.pdf"; removed at exit.
const fs::path& pasta() {
    static const fs::path caminho = [] {
        auto p = fs::temp_directory_path() /
                 ("np-bench-preview-" + std::to_string(std::random_device{}()));
        fs::create_directories(p);
        return p;
    }();
    return caminho;
}

std::string arquivo_preview() {
    return (pasta() / "preview_cache.pdf").string();
}

void compor(const std::string& caminho) {
    np::documento::construir_pdf(caminho, nota_de_exemplo(), "", "");
}

// The page the render stages work on: the composed note when the composer is
// there, otherwise nothing to measure.
bool preparar_pdf(benchmark::State& state) {
    try {
        compor(arquivo_preview());
        return true;
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("composer failed: ") + e.what()).c_str());
        return false;
    }
}

void BM_RefreshCompleto(benchmark::State& state) {
    if (!preparar_pdf(state))
        return;
    for (auto _ : state) {
        compor(arquivo_preview());
        QImage imagem = para_qimage(
            reduzir_para_caber(renderizar_primeira_pagina(arquivo_preview()), 800, 1000));
        benchmark::DoNotOptimize(imagem.constBits());
    }
}
BENCHMARK(BM_RefreshCompleto)->Unit(benchmark::kMillisecond)->UseRealTime();

// Also replacing the label in a pane, as the window does it.
void BM_RefreshNoPainel(benchmark::State& state) {
    if (!preparar_pdf(state))
        return;
    QWidget painel;
    painel.resize(900, 1100);
    painel.show();
    for (auto _ : state) {
        compor(arquivo_preview());
        if (!mostrar_no_painel(&painel, arquivo_preview())) {
            state.SkipWithError("refresh failed");
            return;
        }
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RefreshNoPainel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Compor(benchmark::State& state) {
    if (!preparar_pdf(state))
        return;
    for (auto _ : state)
        compor(arquivo_preview());
}
BENCHMARK(BM_Compor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Renderizar(benchmark::State& state) {
    if (!preparar_pdf(state))
        return;
    for (auto _ : state) {
        Raster r = renderizar_primeira_pagina(arquivo_preview());
        benchmark::DoNotOptimize(r.amostras.data());
    }
}
BENCHMARK(BM_Renderizar)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shrink and the conversion work on a page-sized picture: the rendered note
// when the composer works, else noise of the same size (the resampler does the
// same arithmetic whatever the content).
Raster pagina_renderizada() {
    try {
        compor(arquivo_preview());
        return renderizar_primeira_pagina(arquivo_preview());
    } catch (const std::exception&) {
        Raster r{893, 1263, {}};
        r.amostras.resize(893u * 1263u * 3u);
        std::mt19937 gerador(1);
        for (auto& a : r.amostras)
            a = std::uint8_t(gerador());
        return r;
    }
}

void BM_Reduzir(benchmark::State& state) {
    const Raster pagina = pagina_renderizada();
    for (auto _ : state) {
        Raster r = reduzir_para_caber(pagina, 800, 1000);
        benchmark::DoNotOptimize(r.amostras.data());
    }
    state.SetLabel(std::to_string(pagina.largura) + "x" + std::to_string(pagina.altura) +
                   " -> 800x1000 box");
}
BENCHMARK(BM_Reduzir)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParaQImage(benchmark::State& state) {
    const Raster figura = reduzir_para_caber(pagina_renderizada(), 800, 1000);
    for (auto _ : state) {
        QImage imagem = para_qimage(figura);
        benchmark::DoNotOptimize(imagem.constBits());
    }
}
BENCHMARK(BM_ParaQImage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParaQPixmap(benchmark::State& state) {
    const QImage imagem = para_qimage(reduzir_para_caber(pagina_renderizada(), 800, 1000));
    for (auto _ : state) {
        QPixmap figura = QPixmap::fromImage(imagem);
        benchmark::DoNotOptimize(figura.cacheKey());
    }
}
BENCHMARK(BM_ParaQPixmap)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The pane benchmark needs widgets; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignorado;
    fs::remove_all(pasta(), ignorado);
    return 0;
}
