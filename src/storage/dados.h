#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace np::armazenamento {

// The saved-data file, resolved against the working directory at each use.
inline constexpr const char* CONFIG_FILE = "dados_salvos.json";

// The note's optional values (place of payment, addresses, guarantor), kept
// apart so that the saved-data file keeps exactly its twelve members.
inline constexpr const char* ARQUIVO_ADICIONAIS = "dados_adicionais.json";

inline constexpr const char* CHAVE_LOGO = "logo_path";
inline constexpr const char* CHAVE_MARCA = "watermark_path";

// A saved-data record: a JSON object whose members keep their insertion order.
using Registro = nlohmann::ordered_json;

// Never fails: a missing, unreadable or malformed file gives an empty object.
Registro carregar_dados(const std::filesystem::path& caminho) noexcept;

// A data file that holds no record: not JSON, or JSON whose top level is not
// an object.
struct ErroDadosInvalidos : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// For a caller that must not go on with an empty record where the file gives
// none (the command line, which has no form to show it): the record, or
// plataforma::ErroArquivo for a file that can't be read and ErroDadosInvalidos
// for one that holds no record. The texts say why, in Portuguese.
Registro carregar_dados_exigidos(const std::filesystem::path& caminho);

// The file's bytes for `registro`: UTF-8, one member per line indented by four
// blanks, non-ASCII characters as themselves.
std::string serializar(const Registro& registro);

// Replaces the file whole. Throws (plataforma::ErroArquivo) with a description.
void salvar_dados(const std::filesystem::path& caminho, const Registro& registro);

// The text a member holds: strings as they are, numbers and true/false as their
// JSON text, anything else (absent, null, array, object) as "".
std::string texto_de(const Registro& registro, std::string_view chave);

} // namespace np::armazenamento
