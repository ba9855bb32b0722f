// Loading the saved-data file at start-up: the program's own twelve members,
// and a hostile file of nested brackets just under the 16 MiB size limit,
// which must be refused as quickly as it is read.
#include "armazenamento/dados.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Owns one temporary JSON file: the constructor writes it and the destructor removes it. The pid
// and a per-process counter keep the paths of different objects and processes apart.
class Arquivo {
  public:
    explicit Arquivo(const std::string& bytes)
        : caminho_(fs::temp_directory_path() / ("np-bench-dados-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(contador_++) + ".json")) {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // whole before anything reads it.
        std::ofstream(caminho_, std::ios::binary) << bytes;
    }
    ~Arquivo() { fs::remove(caminho_); }
    const fs::path& caminho() const { return caminho_; }

  private:
    static inline int contador_ = 0;
    fs::path caminho_;
};

// The file is written once, outside the timed loop, and each iteration reads and parses it again
// from disk. The byte rate is iterations times the file's size.
void carregar(benchmark::State& estado, const std::string& bytes) {
    const Arquivo arquivo(bytes);
    for (auto _ : estado)
        benchmark::DoNotOptimize(np::armazenamento::carregar_dados(arquivo.caminho()));
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) *
                             static_cast<int64_t>(bytes.size()));
}

void BM_carregar_arquivo_do_programa(benchmark::State& estado) {
    np::armazenamento::Dados registro = np::armazenamento::Dados::object();
    for (const char* chave :
         {"Número:", "Vencimento (DD/MM/AAAA):", "Valor (R$):", "Valor por Extenso:", "Credor:",
          "CPF/CNPJ Credor:", "Cidade:", "Data Emissão (DD/MM/AAAA):", "Devedor:",
          "CPF/CNPJ Devedor:", "logo_path", "watermark_path"})
        registro[chave] = "um texto de tamanho comum";
    carregar(estado, np::armazenamento::serializar(registro));
}
BENCHMARK(BM_carregar_arquivo_do_programa)->Unit(benchmark::kMicrosecond);

void BM_carregar_colchetes_aninhados_16MiB(benchmark::State& estado) {
    const std::string moldura = "{\"Cidade:\": \"Recife\", \"fundo\": }";
    // The frame here is 32 bytes: (16777216 − 32) / 2 = 8388592 brackets of each kind, so the file
    // comes to 16777216 bytes.
    const std::size_t niveis = (16u * 1024u * 1024u - moldura.size()) / 2;
    // This must stay the same text as moldura, or the size worked out above no longer holds.
    carregar(estado, "{\"Cidade:\": \"Recife\", \"fundo\": " + std::string(niveis, '[') +
                         std::string(niveis, ']') + "}");
}
BENCHMARK(BM_carregar_colchetes_aninhados_16MiB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
