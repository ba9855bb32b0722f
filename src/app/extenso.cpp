/*
 * Gives no words for any amount: every call returns nullopt.
 */
#include "app/extenso.h"

namespace np {
std::optional<std::string> valor_por_extenso(std::string_view) { return std::nullopt; }
} // namespace np
