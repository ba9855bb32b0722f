/*
 * Gives each call a fixed result: an empty object for loading, empty text for serializing and for
 * reading a member, and no write when saving.
 */
#include "storage/dados.h"

namespace np::armazenamento {

Registro carregar_dados(const std::filesystem::path&) noexcept { return Registro::object(); }
std::string serializar(const Registro&) { return {}; }
void salvar_dados(const std::filesystem::path&, const Registro&) {}
std::string texto_de(const Registro&, std::string_view) { return {}; }

} // namespace np::armazenamento
