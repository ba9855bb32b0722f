#pragma once

// The register's schema and the steps that bring an older file up to it. The
// version lives in PRAGMA user_version; each step takes a file from one version
// to the next, and a file is migrated through every step it lacks, in one
// transaction, so that it is never left between two versions.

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

// Brings the database up to `ate` (the current version by default). Throws
// ErroRegistro for a file of a newer version than this program knows, which is
// then left as it was.
void migrar(BancoDados& banco, int ate = VERSAO_ESQUEMA);

} // namespace np::registro
