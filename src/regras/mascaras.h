#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace np {

// The ASCII digits of `texto`, in order.
std::string so_digitos(std::string_view texto);

// Date mask: the first eight digits shaped as DD/MM/AAAA while typing.
std::string mascara_data(std::string_view texto);

// Amount mask: the digits read as centavos and written as "1.234,56"; exact at
// any length. nullopt when the text holds no digit (the field stays as it is).
std::optional<std::string> mascara_moeda(std::string_view texto);

// True for "D/M/AAAA" with a day and month of one or two digits, a four-digit
// year from 0001 to 9999 and a real Gregorian date; nothing before or after.
bool data_valida(std::string_view texto);

} // namespace np
