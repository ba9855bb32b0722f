// One live-preview refresh and each of its stages, for the sample note without
// images and with a transparent PNG logo and a photo JPEG watermark.
//
// The refreshes write "preview_cache.pdf" into a fresh folder under the
// working directory, as the program does: on a disk, the cost of writing the
// file (and of flushing it, for the durable writes) is part of what is
// measured, which a tmpfs folder would hide. NP_BENCH_PASTA names another
// parent folder; the context printed at start says where the file went and on
// which kind of file system.
#include "app/painel_preview.h"
#include "documento/nota_pdf.h"
#include "imagens_de_teste.h"
#include "preview/preview.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/vfs.h>

#include <cstdlib>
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
        const char* base = std::getenv("NP_BENCH_PASTA");
        auto p =
            fs::absolute(base != nullptr && *base != '\0' ? fs::path(base) : fs::current_path()) /
            ("np-bench-preview-" + std::to_string(std::random_device{}()));
        fs::create_directories(p);
        return p;
    }();
    return caminho;
}

std::string tipo_do_sistema_de_arquivos(const fs::path& caminho) {
    struct statfs info {};
    if (::statfs(caminho.c_str(), &info) != 0)
        return "desconhecido";
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x01021994UL:
        return "tmpfs (memória: a gravação parece mais rápida que num disco)";
    case 0x858458f6UL:
        return "ramfs (memória: a gravação parece mais rápida que num disco)";
    case 0xEF53UL:
        return "ext2/3/4 (disco)";
    case 0x58465342UL:
        return "xfs (disco)";
    case 0x9123683EUL:
        return "btrfs (disco)";
    case 0x794c7630UL:
        return "overlayfs";
    default: {
        char texto[40];
        std::snprintf(texto, sizeof texto, "f_type 0x%lx", static_cast<unsigned long>(info.f_type));
        return texto;
    }
    }
}

std::string arquivo_preview() {
    return (pasta() / "preview_cache.pdf").string();
}

struct Imagens {
    std::string logo;
    std::string marca;
};

const Imagens& imagens() {
    static const Imagens caminhos = [] {
        const np::bench::ImagensDeTeste gravadas = np::bench::gravar_imagens_de_teste(pasta());
        return Imagens{gravadas.logo.string(), gravadas.marca.string()};
    }();
    return caminhos;
}

// state.range(0): 0 the note without images, 1 with the logo and the watermark;
// 2 and 3 with only one of them, to tell their costs apart.
// The preview composes as the window does: its file is written without the
// flush to disk, its pictures keep the pixels the rendering covers, and the
// pictures decoded for one refresh are kept for the next (the window owns them).
np::documento::LeiturasRecentes leituras_da_janela;
const np::documento::OpcoesPdf OPCOES_PREVIEW{np::plataforma::Durabilidade::SemSincronizar,
                                              ZOOM_PREVIEW, &leituras_da_janela};
// A saved note: pictures up to 600 per inch (these ones whole), flushed to disk
// before the rename.
const np::documento::OpcoesPdf OPCOES_NOTA_SALVA{};

void compor(const benchmark::State& state,
            const np::documento::OpcoesPdf& opcoes = OPCOES_PREVIEW) {
    const auto qual = state.range(0);
    const std::string logo = qual == 1 || qual == 2 ? imagens().logo : "";
    const std::string marca = qual == 1 || qual == 3 ? imagens().marca : "";
    np::documento::construir_pdf(arquivo_preview(), nota_de_exemplo(), logo, marca, opcoes);
}

void rotular(benchmark::State& state) {
    static const char* const rotulos[] = {"sem imagens", "logo PNG + marca JPEG", "só o logo PNG",
                                          "só a marca JPEG"};
    state.SetLabel(rotulos[state.range(0)]);
}

// The page the later stages work on.
bool preparar_pdf(benchmark::State& state,
                  const np::documento::OpcoesPdf& opcoes = OPCOES_PREVIEW) {
    rotular(state);
    try {
        compor(state, opcoes);
        return true;
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("composer failed: ") + e.what()).c_str());
        return false;
    }
}

long faltas_de_pagina() {
    struct rusage uso {};
    ::getrusage(RUSAGE_SELF, &uso);
    return uso.ru_minflt + uso.ru_majflt;
}

// Page faults per iteration: in this kind of virtual machine a fault on a fresh
// page costs microseconds, so the fresh multi-megabyte buffers of a refresh
// show in its time.
class ContadorDeFaltas {
  public:
    explicit ContadorDeFaltas(benchmark::State& state)
        : state_(state), inicio_(faltas_de_pagina()) {}
    ~ContadorDeFaltas() {
        if (state_.iterations() > 0)
            state_.counters["faltas"] =
                double(faltas_de_pagina() - inicio_) / double(state_.iterations());
    }

  private:
    benchmark::State& state_;
    long inicio_;
};

void com_e_sem_imagens(benchmark::internal::Benchmark* b) {
    b->ArgName("imagens")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void cada_imagem(benchmark::internal::Benchmark* b) {
    com_e_sem_imagens(b);
    b->Arg(2)->Arg(3);
}

// Compose, write, render, shrink and convert to the Qt picture that the pane
// shows, as the preview pane does it.
void BM_RefreshCompleto(benchmark::State& state) {
    if (!preparar_pdf(state))
        return;
    Motor motor;
    ContadorDeFaltas faltas(state);
    for (auto _ : state) {
        compor(state);
        QImage imagem = motor.reduzir_para_qimage(
            motor.renderizar_primeira_pagina(arquivo_preview()), 800, 1000);
        QPixmap figura = QPixmap::fromImage(std::move(imagem));
        benchmark::DoNotOptimize(figura.cacheKey());
    }
}
BENCHMARK(BM_RefreshCompleto)->Apply(com_e_sem_imagens);

// Also replacing the label in a pane, as the window does it.
void BM_RefreshNoPainel(benchmark::State& state) {
    if (!preparar_pdf(state))
        return;
    np::PainelPreview painel;
    painel.resize(900, 1100);
    painel.show();
    ContadorDeFaltas faltas(state);
    for (auto _ : state) {
        compor(state);
        if (!painel.mostrar(arquivo_preview())) {
            state.SkipWithError("refresh failed");
            return;
        }
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RefreshNoPainel)->Apply(com_e_sem_imagens);

void BM_ComporEGravar(benchmark::State& state) {
    if (!preparar_pdf(state))
        return;
    ContadorDeFaltas faltas(state);
    for (auto _ : state)
        compor(state);
    state.counters["bytes_pdf"] = double(fs::file_size(arquivo_preview()));
}
BENCHMARK(BM_ComporEGravar)->Apply(cada_imagem);

// The same page written as a saved note is: pictures up to 600 per inch (these
// ones whole), flushed to the disk before the rename. The difference to the one above is what the
// preview saves.
void BM_ComporNotaSalva(benchmark::State& state) {
    if (!preparar_pdf(state))
        return;
    ContadorDeFaltas faltas(state);
    for (auto _ : state)
        compor(state, OPCOES_NOTA_SALVA);
    state.counters["bytes_pdf"] = double(fs::file_size(arquivo_preview()));
}
BENCHMARK(BM_ComporNotaSalva)->Apply(cada_imagem);

void renderizar(benchmark::State& state, const np::documento::OpcoesPdf& opcoes) {
    if (!preparar_pdf(state, opcoes))
        return;
    Motor motor;
    ContadorDeFaltas faltas(state);
    for (auto _ : state) {
        Raster r = motor.renderizar_primeira_pagina(arquivo_preview());
        benchmark::DoNotOptimize(r.amostras.data());
    }
}

void BM_Renderizar(benchmark::State& state) {
    renderizar(state, OPCOES_PREVIEW);
}
BENCHMARK(BM_Renderizar)->Apply(cada_imagem);

// Rendering the saved note's page, whose pictures are whole: what the preview
// would cost if it rendered the same file that is saved.
void BM_RenderizarNotaSalva(benchmark::State& state) {
    renderizar(state, OPCOES_NOTA_SALVA);
}
BENCHMARK(BM_RenderizarNotaSalva)->Apply(cada_imagem);

Raster pagina_renderizada(benchmark::State& state) {
    if (!preparar_pdf(state))
        return {};
    return renderizar_primeira_pagina(arquivo_preview());
}

// The shrink as the refresh does it: straight into the pane's picture format.
void BM_Reduzir(benchmark::State& state) {
    const Raster pagina = pagina_renderizada(state);
    if (pagina.largura == 0)
        return;
    Motor motor;
    ContadorDeFaltas faltas(state);
    for (auto _ : state) {
        QImage imagem = motor.reduzir_para_qimage(pagina, 800, 1000);
        benchmark::DoNotOptimize(imagem.constBits());
    }
}
BENCHMARK(BM_Reduzir)->Apply(com_e_sem_imagens);

// The shrink into a packed RGB raster and its copy into a QImage, the way the
// refresh did it before writing the pane's format directly.
void BM_ReduzirRasterEParaQImage(benchmark::State& state) {
    const Raster pagina = pagina_renderizada(state);
    if (pagina.largura == 0)
        return;
    Motor motor;
    ContadorDeFaltas faltas(state);
    for (auto _ : state) {
        QImage imagem = para_qimage(motor.reduzir_para_caber(pagina, 800, 1000));
        benchmark::DoNotOptimize(imagem.constBits());
    }
}
BENCHMARK(BM_ReduzirRasterEParaQImage)->Apply(com_e_sem_imagens);

// The shrunk picture into the Qt picture the label shows; the shrink writes the
// pixmap's own format, so this takes the image's memory as it is.
void BM_ParaQPixmap(benchmark::State& state) {
    const Raster pagina = pagina_renderizada(state);
    if (pagina.largura == 0)
        return;
    const QImage reduzida = reduzir_para_qimage(pagina, 800, 1000);
    ContadorDeFaltas faltas(state);
    for (auto _ : state) {
        state.PauseTiming();
        QImage imagem = reduzida.copy();
        state.ResumeTiming();
        QPixmap figura = QPixmap::fromImage(std::move(imagem));
        benchmark::DoNotOptimize(figura.cacheKey());
    }
}
BENCHMARK(BM_ParaQPixmap)->Apply(com_e_sem_imagens);

} // namespace

int main(int argc, char** argv) {
    // The pane benchmark needs widgets; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("pasta_preview", pasta().string());
    benchmark::AddCustomContext("sistema_de_arquivos", tipo_do_sistema_de_arquivos(pasta()));
    benchmark::AddCustomContext("logo_png_bytes", std::to_string(fs::file_size(imagens().logo)));
    benchmark::AddCustomContext("marca_jpeg_bytes", std::to_string(fs::file_size(imagens().marca)));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignorado;
    fs::remove_all(pasta(), ignorado);
    return 0;
}
