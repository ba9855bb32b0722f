#pragma once

// The machine's printers as a test or a benchmark wants them: no spooler, no
// paper, every print recorded.

#include "plataforma/impressoras.h"

#include <optional>
#include <string>
#include <vector>

namespace np::plataforma {

// Test double: answers from its members and records each print.
class ImpressorasFalsas : public Impressoras {
  public:
    std::vector<std::string> nomes;
    std::optional<std::string> nome_padrao;
    bool falhar_listagem = false;
    bool falhar_padrao = false;
    std::optional<std::string> falha_impressao; // set: imprimir throws with this text
    struct Chamada {
        std::string caminho;
        std::string impressora;
    };
    std::vector<Chamada> impressos;

    std::vector<std::string> listar() override;
    std::optional<std::string> padrao() override;
    void imprimir(const std::string& caminho_absoluto, const std::string& impressora) override;
};

} // namespace np::plataforma
