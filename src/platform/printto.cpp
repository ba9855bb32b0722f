/*
 * Wraps the printer name in double quotes for "printto", refusing any name that already contains a
 * double quote.
 */
#include "platform/impressoras.h"

namespace np::plataforma {

std::string parametros_printto(const std::string& impressora) {
    if (impressora.find('"') != std::string::npos)
        throw std::invalid_argument("o nome da impressora contém aspas (\"): " + impressora);
    return "\"" + impressora + "\"";
}

} // namespace np::plataforma
