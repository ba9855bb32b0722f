// A note whose watermark is a photo or a scan far larger than the note uses:
// an 8000 x 6000 JPEG (as it is, turned by EXIF, in CMYK) and a 7000 x 5000
// PNG, composed as the saved note is and as the preview is. Besides the time,
// each benchmark reports the process's peak memory while it ran ("pico_MiB",
// reset at its start; "base_MiB" is what the process held before it).
//
// The photos take a while to make: they are written into NP_BENCH_FOTOS and
// kept there when it is set (and reused the next time), otherwise into a fresh
// folder under the working directory, removed at exit.
#include "documento/nota_pdf.h"
#include "imagens_de_teste.h"
#include "preview/preview.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>

namespace fs = std::filesystem;

namespace {

bool pasta_guardada() {
    const char* base = std::getenv("NP_BENCH_FOTOS");
    return base != nullptr && *base != '\0';
}

const fs::path& pasta() {
    static const fs::path caminho = [] {
        auto p = pasta_guardada()
                     ? fs::absolute(std::getenv("NP_BENCH_FOTOS"))
                     : fs::absolute(fs::current_path()) /
                           ("np-bench-fotos-" + std::to_string(std::random_device{}()));
        fs::create_directories(p);
        return p;
    }();
    return caminho;
}

const np::bench::FotosGrandes& fotos() {
    static const np::bench::FotosGrandes gravadas = np::bench::gravar_fotos_grandes(pasta());
    return gravadas;
}

// A line of /proc/self/status, in MiB.
double status_mib(const std::string& campo) {
    std::ifstream status("/proc/self/status");
    for (std::string linha; std::getline(status, linha);)
        if (linha.rfind(campo + ":", 0) == 0)
            return std::stod(linha.substr(campo.size() + 1)) / 1024.0;
    return 0;
}

// Starts the peak ("VmHWM") again from what the process holds now.
void zerar_pico() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Descarte : std::streambuf {
    int overflow(int c) override { return c; }
};

enum class Foto { Jpeg, JpegGirada, JpegCmyk, Png };

void BM_MarcaDagua(benchmark::State& state, Foto qual, bool preview) {
    const auto& f = fotos();
    const fs::path& foto = qual == Foto::Jpeg         ? f.jpeg
                           : qual == Foto::JpegGirada ? f.jpeg_girada
                           : qual == Foto::JpegCmyk   ? f.jpeg_cmyk
                                                      : f.png;
    np::Nota nota;
    nota.numero = "017";
    nota.vencimento = "10/05/2026";
    nota.valor = "1.500,00";
    nota.extenso = "Mil e quinhentos reais";
    nota.credor = "Loja Modelo";
    nota.cidade = "Curitiba";
    nota.emissao = "15/01/2026";
    nota.devedor = "Cliente Exemplo";
    // The saved note's flush to disk is left out: what is measured is the
    // picture.
    np::documento::OpcoesPdf opcoes{np::plataforma::Durabilidade::SemSincronizar};
    // The preview keeps the pictures it decoded, as the window does; a saved
    // note reads its pictures anew.
    np::documento::LeiturasRecentes recentes;
    if (preview) {
        opcoes.pixels_por_ponto = np::preview::ZOOM_PREVIEW;
        opcoes.leituras_recentes = &recentes;
    }
    const fs::path destino = pasta() / "nota.pdf";
    Descarte descarte;
    std::ostream nada(&descarte);

    const double base = status_mib("VmRSS");
    zerar_pico();
    for (auto _ : state)
        np::documento::construir_pdf(destino.string(), nota, "", foto.string(), nada, opcoes);
    state.counters["pico_MiB"] = status_mib("VmHWM");
    state.counters["base_MiB"] = base;
    state.counters["pdf_MiB"] = static_cast<double>(fs::file_size(destino)) / (1 << 20);
    state.counters["foto_MiB"] = static_cast<double>(fs::file_size(foto)) / (1 << 20);
}

void registrar() {
    const std::pair<const char*, Foto> casos[] = {{"jpeg8000x6000", Foto::Jpeg},
                                                  {"jpegGirada8000x6000", Foto::JpegGirada},
                                                  {"jpegCmyk8000x6000", Foto::JpegCmyk},
                                                  {"png7000x5000", Foto::Png}};
    for (const auto& [nome, foto] : casos)
        for (const bool preview : {false, true})
            benchmark::RegisterBenchmark(
                (std::string("BM_MarcaDagua/") + nome + (preview ? "/preview" : "/notaSalva"))
                    .c_str(),
                BM_MarcaDagua, foto, preview)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
}

} // namespace

int main(int argc, char** argv) {
    // Decoding the pictures needs Qt's image plugins; no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registrar();
    benchmark::AddCustomContext("pasta", pasta().string());
    fotos();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignorado;
    if (pasta_guardada())
        fs::remove(pasta() / "nota.pdf", ignorado);
    else
        fs::remove_all(pasta(), ignorado);
    return 0;
}
