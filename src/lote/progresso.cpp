/*
 * Keeps a progress line on a terminal, rewritten in place with a carriage return. Nothing shows
 * during the first second, and after that the line is redrawn at most once per interval. avancar
 * and registrando share that timing through hora_de_mostrar and its state (mostrado_, ultima_).
 * gravando shows the final line, and concluir ends it with a newline.
 */
#include "lote/progresso.h"

#include <ostream>

namespace np::lote {

namespace {

using namespace std::chrono_literals;

constexpr auto ESPERA = 1s;
constexpr auto INTERVALO = 100ms;

} // namespace

std::string com_milhares(std::size_t numero) {
    const std::string digitos = std::to_string(numero);
    std::string texto;
    for (std::size_t i = 0; i < digitos.size(); ++i) {
        // A dot goes before each group of three digits counted from the right, so 1234567 becomes
        // "1.234.567".
        if (i > 0 && (digitos.size() - i) % 3 == 0)
            texto += '.';
        texto += digitos[i];
    }
    return texto;
}

Progresso::Progresso(std::ostream& saida, bool terminal, std::size_t total, Relogio relogio)
    : saida_(saida), terminal_(terminal), total_(total), relogio_(std::move(relogio)),
      inicio_(relogio_()) {}

bool Progresso::hora_de_mostrar() {
    if (!terminal_)
        return false;
    const auto agora = relogio_();
    // With a one-second wait and 100 ms interval, a call at 0.5 s is silent; one at 1.2 s shows;
    // one at 1.25 s is skipped.
    if (agora - inicio_ < ESPERA || (mostrado_ && agora - ultima_ < INTERVALO))
        return false;
    ultima_ = agora;
    return true;
}

void Progresso::mostrar(const std::string& linha) {
    // The new line is padded over whatever the longer previous one left.
    std::string texto = linha;
    if (texto.size() < largura_)
        texto.append(largura_ - texto.size(), ' ');
    // The unpadded length is kept, so the next line pads only over visible text.
    largura_ = linha.size();
    saida_ << '\r' << texto << std::flush;
    mostrado_ = true;
}

void Progresso::avancar(std::size_t feitas) {
    if (!hora_de_mostrar())
        return;
    // A zero total reads as 100% instead of dividing by zero.
    const std::size_t porcento = total_ == 0 ? 100 : feitas * 100 / total_;
    mostrar("Compondo as notas: " + com_milhares(feitas) + " de " + com_milhares(total_) + " (" +
            std::to_string(porcento) + "%)");
}

void Progresso::registrando(std::size_t feitas) {
    if (!hora_de_mostrar())
        return;
    const std::size_t porcento = total_ == 0 ? 100 : feitas * 100 / total_;
    mostrar("Registrando as notas: " + com_milhares(feitas) + " de " + com_milhares(total_) +
            " (" + std::to_string(porcento) + "%)");
}

void Progresso::gravando() {
    // Once a line is showing, the final one is drawn regardless of the interval, so the counter
    // never stays below 100%.
    if (mostrado_ || hora_de_mostrar())
        mostrar("Compondo as notas: " + com_milhares(total_) + " de " + com_milhares(total_) +
                " (100%); gravando o PDF...");
}

void Progresso::concluir() {
    if (mostrado_)
        saida_ << '\n' << std::flush;
    // Resetting lets a later use start from the first-second wait again.
    mostrado_ = false;
}

} // namespace np::lote
