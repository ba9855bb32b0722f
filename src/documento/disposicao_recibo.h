#pragma once

// Where everything on a receipt's page and on a note's back annotation
// stands, decided before anything is drawn, as for the note (disposicao.h).

#include "documento/disposicao.h"

namespace np::documento {

struct Anotacao;
struct Recibo;

// The receipt's page, laid out as a note's: its frame grows with what it
// says, the long names wrapped inside their columns. Throws ErroComposicao
// for one that can't fit a page.
DisposicaoNota dispor_recibo(const Recibo& recibo);

// The annotation in its slot on the back of the note's half sheet, without a
// frame: the sentence, the creditor's signature line and name. Throws
// ErroComposicao for one past the last slot or too long for its own.
DisposicaoNota dispor_anotacao(const Anotacao& anotacao);

} // namespace np::documento
