#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace np::lote {

// Progress of a long batch on a terminal: nothing for a batch done within a
// second, and nothing at all where no person watches (a log, a pipe).
class Progresso {
  public:
    using Relogio = std::function<std::chrono::steady_clock::time_point()>;

    Progresso(std::ostream& saida, bool terminal, std::size_t total,
              Relogio relogio = &std::chrono::steady_clock::now);

    // `feitas` notes of the total are composed. Rewrites one line, at most
    // ten times a second.
    void avancar(std::size_t feitas);
    // The notes are all composed and the file is being written.
    void gravando();
    // `feitas` notes of the total are recorded in the register.
    void registrando(std::size_t feitas);
    // Ends the line, if one was shown.
    void concluir();

  private:
    std::ostream& saida_;
    bool terminal_;
    std::size_t total_;
    Relogio relogio_;
    std::chrono::steady_clock::time_point inicio_;
    std::chrono::steady_clock::time_point ultima_{};
    bool mostrado_ = false;
    std::size_t largura_ = 0;

    bool hora_de_mostrar();
    void mostrar(const std::string& linha);
};

// "10.000": whole numbers as Brazilians group them.
std::string com_milhares(std::size_t numero);

} // namespace np::lote
