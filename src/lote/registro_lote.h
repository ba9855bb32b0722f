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

    // An absent register is no register to ask: the run creates it.
    std::optional<registro::Avaliacao> avaliar(const std::vector<Nota>& notas) override;
    registro::NotaRegistrada ler(std::int64_t id) override;
    std::vector<std::string> interrompidos() override;
    void registrar_nota(const Nota& nota, const std::string& pdf, const ImagensDaNota& imagens,
                        const registro::SaidaDaNota& saida = {}) override;
    void registrar_conjunto(const std::vector<Nota>& notas, const std::string& pdf,
                            const ImagensDaNota& imagens, int por_folha,
                            const std::function<bool(std::size_t)>& a_cada_transacao,
                            const std::vector<registro::SaidaDaNota>& saidas = {}) override;
    void registrar_impressao(const std::string& impressora) override;

  private:
    std::filesystem::path arquivo_;
    // The notes recorded last, which a print that follows is recorded on.
    std::vector<std::int64_t> ids_;
    // Whether those are copies; the copies among a batch's notes.
    bool copias_ = false;
    std::vector<std::int64_t> ids_copias_;
};

} // namespace np::lote
