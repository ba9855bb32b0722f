#pragma once

#include "regras/nota.h"
#include "armazenamento/arquivos.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace np::armazenamento {

inline constexpr const char* CHAVE_LOGO = "logo_path";
inline constexpr const char* CHAVE_MARCA = "watermark_path";

// A saved-data record: a JSON object whose members keep their insertion order.
using Dados = nlohmann::ordered_json;

// Never fails: a missing, unreadable or malformed file gives an empty object.
Dados carregar_dados(const std::filesystem::path& caminho) noexcept;

// A data file that holds no record: not JSON, or JSON whose top level is not
// an object.
struct ErroDadosInvalidos : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file is JSON, but its top level is not an object.
struct ErroSemObjeto : ErroDadosInvalidos {
    using ErroDadosInvalidos::ErroDadosInvalidos;
};

// For a caller that must not go on with an empty record where the file gives
// none (the command line, which has no form to show it): the record, or
// plataforma::ErroArquivo for a file that can't be read and ErroDadosInvalidos
// for one that holds no record. The texts say why, in Portuguese.
// A file that is not JSON is told with the line and column where the reading
// stopped; one nested deeper than a saved-data file can be, or larger than
// one can be, with the limit.
Dados carregar_dados_exigidos(const std::filesystem::path& caminho);

// An optional file (the additional data, the Pix settings): none when there
// is no file at all; otherwise as carregar_dados_exigidos, so that a damaged
// file is told, never taken for an absent one.
std::optional<Dados> carregar_dados_opcionais(const std::filesystem::path& caminho);

// Why the optional file at `caminho` can't be read, in the words of
// carregar_dados_exigidos; nullopt when it is fine or absent. For the window,
// which tells it at start and leaves the file as it is. Never fails.
std::optional<std::string> defeito_dos_dados(const std::filesystem::path& caminho) noexcept;

// The note of a saved-data record: the ten fields under their labels, and the
// optional values of the additional-data file beside `caminho_dados` (the
// working directory's for the working directory's record). That file is read
// as carregar_dados reads: missing or broken, the note has no optional values.
Nota nota_dos_dados(const Dados& dados, const std::filesystem::path& caminho_dados);

// The same for the command line: a damaged additional-data file beside the
// data is an error (carregar_dados_opcionais), not a note that prints without
// its guarantor.
Nota nota_dos_dados_exigidos(const Dados& dados, const std::filesystem::path& caminho_dados);

// The file's bytes for `dados`: UTF-8, one member per line indented by four
// blanks, non-ASCII characters as themselves.
std::string serializar(const Dados& dados);

// Replaces the file whole. Throws (plataforma::ErroArquivo) with a description.
void salvar_dados(const std::filesystem::path& caminho, const Dados& dados);

// The text a member holds: strings as they are, numbers and true/false as their
// JSON text, anything else (absent, null, array, object) as "".
std::string texto_de(const Dados& dados, std::string_view chave);

} // namespace np::armazenamento
