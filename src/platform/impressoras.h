#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace np::plataforma {

struct ErroImpressao : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The machine's printers. Names are UTF-8.
class Impressoras {
  public:
    virtual ~Impressoras();
    // Installed printers in the order the spooler gives them. May throw.
    virtual std::vector<std::string> listar() = 0;
    // The user's default printer; nullopt when none is set. May throw.
    virtual std::optional<std::string> padrao() = 0;
    // Hands the file to the printer without waiting for the page.
    // Throws ErroImpressao with a description when the system refuses.
    virtual void imprimir(const std::string& caminho_absoluto, const std::string& impressora) = 0;
};

// The backend of this operating system (Win32 spooler and shell, or CUPS).
std::unique_ptr<Impressoras> criar_impressoras_do_sistema();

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

// The parameters of the shell's "printto" verb: the printer name inside double
// quotes. A name holding a double quote could close the quoting and pass further
// arguments to the registered command, so it is refused with std::invalid_argument.
std::string parametros_printto(const std::string& impressora);

} // namespace np::plataforma
