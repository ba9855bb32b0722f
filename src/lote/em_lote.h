#pragma once

// The command line's batch: a spreadsheet of notes, checked row by row, written
// as one PDF, kept in the register as one set and, if asked, printed.

#include "lote/console.h"
#include "lote/opcoes.h"
#include "regras/pix.h"

#include <optional>

namespace np::lote {

// Writes the notes of --lote to --pdf. Returns the exit status; every message
// goes to `ambiente`.
int escrever_lote(const Opcoes& opcoes, const std::optional<pix::Recebedor>& recebedor,
                  Ambiente& ambiente);

} // namespace np::lote
