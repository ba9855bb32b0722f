#include "plataforma/impressoras.h"

namespace np::plataforma {

std::string parametros_printto(const std::string& impressora) {
    if (impressora.find('"') != std::string::npos)
        throw std::invalid_argument("o nome da impressora contém aspas (\"): " + impressora);
    // By the rules of CommandLineToArgvW and the C runtime, 2n backslashes
    // before a quote stand for n and leave the quote closing the argument.
    // Backslashes anywhere else are taken literally, so only the trailing run
    // needs doubling.
    const std::size_t fim_do_nome = impressora.find_last_not_of('\\') + 1; // npos + 1 == 0
    const std::size_t barras_no_fim = impressora.size() - fim_do_nome;
    return "\"" + impressora + std::string(barras_no_fim, '\\') + "\"";
}

} // namespace np::plataforma
