#pragma once

// The command line's single note: the note of a saved-data file, checked as
// the window checks it, written as one PDF and kept in the register.

#include "lote/console.h"
#include "lote/opcoes.h"
#include "regras/pix.h"

#include <optional>

namespace np::lote {

// Writes the note of --dados (or of the working directory's saved data) to
// --pdf. Returns the exit status; every message goes to `ambiente`.
int escrever_uma_nota(const Opcoes& opcoes, const std::optional<pix::Recebedor>& recebedor,
                      Ambiente& ambiente);

} // namespace np::lote
