// Typing into "Valor (R$):" in the main window, on Qt's offscreen platform:
// the time from a key to the new picture painted in the preview pane, with the
// mask, the words, the composing, the file, the render, the shrink and the
// painting of both panes, as a person's key costs them. bench_preview measures
// the same refresh without the window.
//
// The window lives in a fresh folder under the working directory (or under
// NP_BENCH_PASTA), where it writes "preview_cache.pdf" on a disk as the program
// does. The screen is 1920 x 1080, so that the maximised window has the panes
// of a common desktop.
#include "app/nota_promissoria_app.h"
#include "imagens_de_teste.h"
#include "comum/dialogos.h"
#include "support/impressoras_falsas.h"
#include "regras/campos.h"
#include "armazenamento/dados.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path& pasta() {
    static const fs::path caminho = [] {
        const char* base = std::getenv("NP_BENCH_PASTA");
        auto p =
            fs::absolute(base != nullptr && *base != '\0' ? fs::path(base) : fs::current_path()) /
            ("np-bench-janela-" + std::to_string(std::random_device{}()));
        fs::create_directories(p);
        return p;
    }();
    return caminho;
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

// Every box would stop the typing: one asked for is a failed run.
class DialogosMudos : public np::comum::Dialogos {
  public:
    int chamados = 0;
    void informacao(const QString&, const QString&) override { ++chamados; }
    void aviso(const QString&, const QString&) override { ++chamados; }
    void erro(const QString&, const QString&) override { ++chamados; }
    bool perguntar(const QString&, const QString&) override {
        ++chamados;
        return false;
    }
    int escolher(const QString&, const QString&, const QStringList&, int padrao) override {
        ++chamados;
        return padrao;
    }
    QString salvar_arquivo(const QString&, const QString&, const QString&) override {
        ++chamados;
        return {};
    }
    QString abrir_arquivo(const QString&, const QString&) override {
        ++chamados;
        return {};
    }
};

// Counts the paint events of the widgets it watches.
class ContadorDePinturas : public QObject {
  public:
    int pinturas = 0;
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::Paint)
            ++pinturas;
        return false;
    }
};

std::string json_texto(const std::string& texto) {
    std::string saida = "\"";
    for (char c : texto) {
        if (c == '"' || c == '\\')
            saida += '\\';
        saida += c;
    }
    return saida + '"';
}

// The sample note in the saved-data file, with or without the pictures.
void gravar_dados(const fs::path& pasta_janela, bool com_imagens) {
    const std::pair<const char*, const char*> campos[] = {
        {"Número:", "001/2024"},
        {"Vencimento (DD/MM/AAAA):", "15/08/2025"},
        {"Valor (R$):", "12.345,67"},
        {"Valor por Extenso:",
         "Doze mil trezentos e quarenta e cinco reais e sessenta e sete centavos"},
        {"Credor:", "Maria Aparecida da Conceição Souza"},
        {"CPF/CNPJ Credor:", "123.456.789-09"},
        {"Cidade:", "São José dos Campos"},
        {"Data Emissão (DD/MM/AAAA):", "15/07/2024"},
        {"Devedor:", "João Carlos de Oliveira Júnior"},
        {"CPF/CNPJ Devedor:", "12.345.678/0001-95"},
    };
    std::string json = "{";
    for (const auto& [chave, valor] : campos)
        json += json_texto(chave) + ":" + json_texto(valor) + ",";
    json += json_texto(np::armazenamento::CHAVE_LOGO) + ":" +
            json_texto(com_imagens ? imagens().logo : "") + ",";
    json += json_texto(np::armazenamento::CHAVE_MARCA) + ":" +
            json_texto(com_imagens ? imagens().marca : "") + "}";
    std::ofstream(pasta_janela / np::armazenamento::CONFIG_FILE) << json;
}

long faltas_de_pagina() {
    struct rusage uso {};
    ::getrusage(RUSAGE_SELF, &uso);
    return uso.ru_minflt + uso.ru_majflt;
}

// Resident memory of the process, in kilobytes.
long rss_kb() {
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha))
        if (linha.rfind("VmRSS:", 0) == 0)
            return std::atol(linha.c_str() + 6);
    return -1;
}

// The main window as the program opens it, in its own folder.
class Janela {
  public:
    explicit Janela(bool com_imagens)
        : pasta_(pasta() / (com_imagens ? "com-imagens" : "sem-imagens")) {
        fs::create_directories(pasta_);
        gravar_dados(pasta_, com_imagens);
        anterior_ = fs::current_path();
        fs::current_path(pasta_);
        app_ = std::make_unique<np::NotaPromissoriaApp>(&root_, impressoras_, dialogos_, std::cout);
        root_.show();
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        // The window's fields are known by their labels.
        campo_ = root_.findChild<QLineEdit*>(QString::fromUtf8(
            np::CHAVE_VALOR.data(), static_cast<qsizetype>(np::CHAVE_VALOR.size())));
        campo_->setFocus();
        campo_->setCursorPosition(int(campo_->text().size()));
        QApplication::processEvents();
    }
    ~Janela() {
        app_.reset();
        std::error_code ignorado;
        fs::current_path(anterior_, ignorado);
    }

    // One key into the amount field, press and release, then what the event
    // loop does with it until it is idle: the new picture painted. False when
    // the pane did not get a new picture or it was not painted.
    bool teclar(Qt::Key tecla, const QString& texto) {
        const QLabel* antes = rotulo();
        QKeyEvent pressionar(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(campo_, &pressionar);
        QKeyEvent soltar(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(campo_, &soltar);
        QLabel* depois = rotulo();
        if (depois == nullptr || depois == antes)
            return false;
        ContadorDePinturas pinturas;
        depois->installEventFilter(&pinturas);
        QApplication::processEvents();
        depois->removeEventFilter(&pinturas);
        return pinturas.pinturas > 0;
    }

    // Alternately a digit at the end and a backspace: the amount changes at
    // every key and stays the same size.
    bool teclar_vez(std::int64_t vez) {
        return vez % 2 == 0 ? teclar(Qt::Key_7, QStringLiteral("7"))
                            : teclar(Qt::Key_Backspace, QString(QChar(0x08)));
    }

    int caixas() const { return dialogos_.chamados; }

  private:
    QLabel* rotulo() const {
        const auto* painel = root_.findChild<QWidget*>(QStringLiteral("painel_preview"));
        const auto rotulos = painel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        return rotulos.isEmpty() ? nullptr : rotulos.front();
    }

    fs::path pasta_;
    fs::path anterior_;
    np::plataforma::ImpressorasFalsas impressoras_;
    DialogosMudos dialogos_;
    QMainWindow root_;
    std::unique_ptr<np::NotaPromissoriaApp> app_;
    QLineEdit* campo_ = nullptr;
};

void rotular(benchmark::State& state) {
    state.SetLabel(state.range(0) ? "logo PNG + marca JPEG" : "sem imagens");
}

// From the key to the new picture painted in the pane.
void BM_TeclaAteImagem(benchmark::State& state) {
    rotular(state);
    Janela janela(state.range(0) != 0);
    const long faltas = faltas_de_pagina();
    std::int64_t vez = 0;
    for (auto _ : state) {
        if (!janela.teclar_vez(vez++)) {
            state.SkipWithError("a tecla não trouxe uma imagem nova pintada no painel");
            return;
        }
    }
    if (janela.caixas() > 0)
        state.SkipWithError("a janela mostrou uma caixa de mensagem");
    state.counters["faltas"] = double(faltas_de_pagina() - faltas) / double(state.iterations());
}
BENCHMARK(BM_TeclaAteImagem)
    ->ArgName("imagens")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Resident memory after 10 keys and after 1 000: what the refreshes keep from
// one to the next must not grow with their number.
void BM_MemoriaApos1000Teclas(benchmark::State& state) {
    rotular(state);
    for (auto _ : state) {
        Janela janela(state.range(0) != 0);
        std::int64_t vez = 0;
        for (; vez < 10; ++vez)
            if (!janela.teclar_vez(vez)) {
                state.SkipWithError("a tecla não trouxe uma imagem nova");
                return;
            }
        const long depois_de_10 = rss_kb();
        for (; vez < 1000; ++vez)
            if (!janela.teclar_vez(vez)) {
                state.SkipWithError("a tecla não trouxe uma imagem nova");
                return;
            }
        const long depois_de_1000 = rss_kb();
        state.counters["rss_10_kB"] = double(depois_de_10);
        state.counters["rss_1000_kB"] = double(depois_de_1000);
        state.counters["crescimento_kB"] = double(depois_de_1000 - depois_de_10);
    }
}
BENCHMARK(BM_MemoriaApos1000Teclas)
    ->ArgName("imagens")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // A 1920 x 1080 screen on the offscreen platform, whatever display there is.
    const fs::path tela = pasta() / "tela.json";
    std::ofstream(tela) << R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,)"
                           R"("height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + tela.string()).c_str());
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("pasta_janela", pasta().string());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignorado;
    fs::remove_all(pasta(), ignorado);
    return 0;
}
