#pragma once

// The command line's notes kept in the register of issued notes, as the
// window keeps its own.

#include "lote/console.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace np::lote {

// The whole path of the PDF given on the command line, in UTF-8: what the
// register keeps (it is read from other folders) and what the printer is given.
std::string caminho_completo(const std::string& pdf);

// The register in a file ("notas.db" in the working directory, as the window's),
// opened for each recording only: a batch that writes nothing leaves no file.
class RegistroEmArquivo : public RegistroDoLote {
  public:
    explicit RegistroEmArquivo(std::filesystem::path arquivo);

    void registrar_nota(const Nota& nota, const std::string& pdf,
                        const ImagensDaNota& imagens) override;
    void registrar_conjunto(const std::vector<Nota>& notas, const std::string& pdf,
                            const ImagensDaNota& imagens,
                            const std::function<bool(std::size_t)>& a_cada_transacao) override;
    void registrar_impressao(const std::string& impressora) override;

  private:
    std::filesystem::path arquivo_;
    // The notes recorded last, which a print that follows is recorded on.
    std::vector<std::int64_t> ids_;
};

} // namespace np::lote
