#pragma once

// The files the program keeps in the working directory, each named once here.
// A name is resolved against the working directory at each use, so a program
// started elsewhere finds that folder's files.

namespace np::armazenamento {

// The note's ten fields and the pictures' paths, as the form last saved them.
inline constexpr const char* CONFIG_FILE = "dados_salvos.json";

// The note's optional values (place of payment, addresses, guarantor), kept
// apart so that the saved-data file keeps exactly its twelve members.
inline constexpr const char* ARQUIVO_ADICIONAIS = "dados_adicionais.json";

// The Pix settings, read beside the saved data.
inline constexpr const char* ARQUIVO_PIX = "pix.json";

// The register of issued notes (SQLite, with its journals beside it).
inline constexpr const char* ARQUIVO_REGISTRO = "notas.db";

// Rewritten at any time: the window's preview page and the files it hands to
// the printer for a note and for an installment book.
inline constexpr const char* ARQUIVO_PREVIEW = "preview_cache.pdf";
inline constexpr const char* ARQUIVO_IMPRESSAO = "print_job.pdf";
inline constexpr const char* ARQUIVO_IMPRESSAO_CARNE = "carne_job.pdf";

} // namespace np::armazenamento
