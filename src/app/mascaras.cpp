/*
 * Each function ignores its input and returns an empty string, nullopt or false.
 */
#include "app/mascaras.h"

namespace np {
std::string so_digitos(std::string_view) { return {}; }
std::string mascara_data(std::string_view) { return {}; }
std::optional<std::string> mascara_moeda(std::string_view) { return std::nullopt; }
bool data_valida(std::string_view) { return false; }
} // namespace np
