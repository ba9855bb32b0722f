#pragma once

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

} // namespace np
