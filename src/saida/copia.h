#pragma once

// The paper of a copy made now from the register: what the window and the
// command line both put on a copy of a stored note.

#include "documento/disposicao.h"
#include "registro/divida.h"
#include "registro/registro.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace np::saida {

// The copy's mark and last line, and the word of a paid or cancelled note;
// `agora` is this moment (ISO 8601, UTC; the system clock when empty).
documento::Papel papel_de_copia(const registro::Linha& linha, const std::string& agora = {});

// The notes that go out as copies (`saidas`) take their originals' stored
// values, read by `ler`: a copy shows the original as it was issued, not what
// the form or the spreadsheet holds now. Returns each note's paper, empty
// when all are originals.
std::vector<documento::Papel>
preparar_copias(std::vector<Nota>& notas, const std::vector<registro::SaidaDaNota>& saidas,
                const std::function<registro::NotaRegistrada(std::int64_t)>& ler);

} // namespace np::saida
