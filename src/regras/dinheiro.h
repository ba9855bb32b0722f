#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace np {

// Amounts travel as whole centavos once parsed: exact sums and divisions,
// never a floating-point number.
using Centavos = std::int64_t;

// The largest amount the program takes: below 10^16 reais, far above any note
// and far below what a 64-bit count of centavos holds.
inline constexpr Centavos CENTAVOS_MAXIMO = 999'999'999'999'999'999;

// A Brazilian amount as people write it: "1.234,56", "1234,56", "1234,5",
// "1234" (whole reais), with an optional "R$" and blanks around it. Dots may
// only group thousands. nullopt for anything else, for a negative amount or for
// one above CENTAVOS_MAXIMO.
std::optional<Centavos> ler_valor(std::string_view texto);

// "1.234,56": the shape the amount field gives an amount.
std::string formatar_valor(Centavos valor);

// The amount as the ASCII digits of its centavos ("123456"), as the speller
// takes it.
std::string digitos_de(Centavos valor);

} // namespace np
