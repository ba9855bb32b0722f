#pragma once

// The register's schema and the steps that bring an older file up to it. The
// version lives in PRAGMA user_version; each step takes a file from one version
// to the next, and a file is migrated through every step it lacks, in one
// transaction, so that it is never left between two versions.

#include <filesystem>

namespace np::registro {

class BancoDados;

inline constexpr int VERSAO_ESQUEMA = 8;

int versao_do_esquema(BancoDados& banco);

// Whether a database is this program's register, read without writing
// anything. Throws ErroRegistro for a file that is no database (its reason
// from SQLite) and for a register of a newer version than this program knows.
// False for a database that holds tables of another program; true for this
// program's register and for an empty database, which becomes one.
bool eh_registro(BancoDados& banco);

// Reads the file at `caminho` as it stands on the disk, without a lock and
// without looking at any journal beside it, and throws ErroRegistro when it
// is certainly no register this program may open: no database at all,
// another program's database (its tables are not the register's, whatever
// its version says), or a register of a newer version. Such a file is then
// opened no further, so that neither it nor a journal left beside it (a WAL,
// a hot rollback journal) is changed: opening it to write would recover
// them. A missing or empty file, and this program's register, pass.
void recusar_arquivo_alheio(const std::filesystem::path& caminho);

// Brings the database up to `ate` (the current version by default). Throws
// ErroRegistro for a file of a newer version than this program knows, which is
// then left as it was.
void migrar(BancoDados& banco, int ate = VERSAO_ESQUEMA);

} // namespace np::registro
