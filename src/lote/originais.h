#pragma once

// One original per debt on the command line: a note whose debt already has an
// original in the register is refused unless the run says what it becomes
// (--copia, --substituir), and a copy shows that original as it was issued.

#include "documento/disposicao.h"
#include "lote/console.h"
#include "lote/opcoes.h"
#include "registro/divida.h"

#include <optional>
#include <vector>

namespace np::lote {

// What each of `notas` goes out as (empty: all new originals); nullopt once
// the refusal was told, the notes naming their earlier issue and the option
// that would let them out.
std::optional<std::vector<registro::SaidaDaNota>>
decidir_saidas(const std::vector<Nota>& notas, const Opcoes& opcoes, Ambiente& ambiente);

// Each set whose recording was interrupted, told once per run until it is
// completed.
void avisar_interrompidos(Ambiente& ambiente);

// After a batch completed an interrupted set: how many of its notes were
// registered before and how many now.
void avisar_completado(const std::vector<registro::SaidaDaNota>& saidas, Ambiente& ambiente);

// The notes that go out as copies take their originals' stored values;
// returns each note's paper, empty when all are originals. Throws when the
// register can't give back a note it named a moment ago.
std::vector<documento::Papel> preparar_copias(std::vector<Nota>& notas,
                                              const std::vector<registro::SaidaDaNota>& saidas,
                                              Ambiente& ambiente);

} // namespace np::lote
