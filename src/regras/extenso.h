#pragma once

#include "regras/dinheiro.h"

#include <optional>
#include <string>
#include <string_view>

namespace np {

// The amount in Brazilian Portuguese words, currency form, capitalised
// ("Mil duzentos e trinta e quatro reais e cinquenta e seis centavos").
// `digitos_centavos` is the amount as a string of ASCII digits counting
// centavos. nullopt when the amount can't be spelled (too large).
std::optional<std::string> valor_por_extenso(std::string_view digitos_centavos);

// Whether words a person wrote say what `por_extenso` says, as a careful
// reader compares them: letter case and blanks at the ends don't count.
bool mesmo_extenso(std::string_view escrito, std::string_view por_extenso);

// The amount, in centavos, that words a person wrote state, read as a careful
// reader reads them: "Um mil e quinhentos reais" and "Mil e quinhentos reais"
// are both 1.500,00; commas, and "e" between the parts of a number, are
// optional; accents and letter case don't count; "catorze" and "quatorze",
// "milhão" and "milhões" are the same words. nullopt for words that are no
// amount in reais and centavos (parts out of order, a word that is no number,
// no currency). An amount is what is compared, never the spelling.
std::optional<Centavos> ler_extenso(std::string_view escrito);

} // namespace np
