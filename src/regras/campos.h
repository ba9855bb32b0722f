#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace np {

// The ten field keys, in form order. Each is at once the label the form shows,
// the key of the field's value everywhere and the key in the saved-data file.
// clang-format off
inline constexpr std::array<std::string_view, 10> CHAVES_CAMPOS = {
    "Número:",
    "Vencimento (DD/MM/AAAA):",
    "Valor (R$):",
    "Valor por Extenso:",
    "Credor:",
    "CPF/CNPJ Credor:",
    "Cidade:",
    "Data Emissão (DD/MM/AAAA):",
    "Devedor:",
    "CPF/CNPJ Devedor:",
};
// clang-format on

inline constexpr std::string_view CHAVE_NUMERO = CHAVES_CAMPOS[0];
inline constexpr std::string_view CHAVE_VENCIMENTO = CHAVES_CAMPOS[1];
inline constexpr std::string_view CHAVE_VALOR = CHAVES_CAMPOS[2];
inline constexpr std::string_view CHAVE_EXTENSO = CHAVES_CAMPOS[3];
inline constexpr std::string_view CHAVE_CREDOR = CHAVES_CAMPOS[4];
inline constexpr std::string_view CHAVE_CPF_CREDOR = CHAVES_CAMPOS[5];
inline constexpr std::string_view CHAVE_CIDADE = CHAVES_CAMPOS[6];
inline constexpr std::string_view CHAVE_EMISSAO = CHAVES_CAMPOS[7];
inline constexpr std::string_view CHAVE_DEVEDOR = CHAVES_CAMPOS[8];
inline constexpr std::string_view CHAVE_CPF_DEVEDOR = CHAVES_CAMPOS[9];

// The optional values of a note, in the order the form shows them and the
// additional-data file keeps them. A note without them is the plain note.
// clang-format off
inline constexpr std::array<std::string_view, 5> CHAVES_ADICIONAIS = {
    "Local de Pagamento:",
    "Endereço do Devedor:",
    "Avalista:",
    "CPF/CNPJ Avalista:",
    "Endereço do Avalista:",
};
// clang-format on

// Field values snapshot: field key -> the field's text, untrimmed (UTF-8).
// A key that is absent counts as an empty text.
using ValoresCampos = std::map<std::string, std::string, std::less<>>;

} // namespace np
