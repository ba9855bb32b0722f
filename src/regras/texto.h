#pragma once

// Small text helpers every library of the program shares.

#include <filesystem>
#include <string>
#include <string_view>

namespace np {

// Only ASCII digits count: other scripts' digits (full-width, Arabic-Indic)
// would turn into different amounts, dates or numbers than the user sees.
constexpr bool eh_digito(char c) {
    return c >= '0' && c <= '9';
}

// `texto` inside double quotes, as messages name a file or a value.
inline std::string entre_aspas(std::string_view texto) {
    return "\"" + std::string(texto) + "\"";
}

// A UTF-8 path, the program's one spelling of paths, as the file system's path.
inline std::filesystem::path caminho_utf8(std::string_view texto) {
    return std::filesystem::path(std::u8string(texto.begin(), texto.end()));
}

// The path as UTF-8 text: path::string() would go through the ANSI code page
// on Windows and lose characters.
inline std::string em_utf8(const std::filesystem::path& caminho) {
    const std::u8string bytes = caminho.u8string();
    return std::string(bytes.begin(), bytes.end());
}

} // namespace np
