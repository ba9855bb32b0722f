#pragma once

// The note's text: the body sentence, how it wraps, and the bytes the standard
// PDF fonts print.

#include "document/erro.h"
#include "regras/nota.h"

#include <string>
#include <string_view>
#include <vector>

namespace np::documento {

// The body sentence with its values inserted.
std::string montar_corpo(const Nota& nota);

// Wraps the body sentence into lines of the text block; every line ends with one
// blank (UTF-8 in, UTF-8 out).
std::vector<std::string> quebrar_linhas(std::string_view frase);

// UTF-8 to the Windows-1252 bytes that the standard fonts print; a character
// outside that set becomes "?".
std::string para_win1252(std::string_view utf8);

} // namespace np::documento
