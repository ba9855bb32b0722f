#pragma once

#include <filesystem>
#include <string>

namespace np::teste {

// A fresh empty directory, removed with everything in it when the object dies.
class PastaTemporaria {
  public:
    PastaTemporaria();
    ~PastaTemporaria();
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;
    const std::filesystem::path& caminho() const { return caminho_; }
    std::filesystem::path operator/(const std::string& nome) const { return caminho_ / nome; }

  private:
    std::filesystem::path caminho_;
};

// Makes a directory the working directory for its lifetime.
class DiretorioDeTrabalho {
  public:
    explicit DiretorioDeTrabalho(const std::filesystem::path& pasta);
    ~DiretorioDeTrabalho();

  private:
    std::filesystem::path anterior_;
};

std::string ler_arquivo(const std::filesystem::path& caminho);
void escrever_arquivo(const std::filesystem::path& caminho, const std::string& conteudo);

} // namespace np::teste
