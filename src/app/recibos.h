#pragma once

// A payment's receipt and back annotation, built only from what the register
// keeps, so that issuing one again gives the same document as the first time.

#include "documento/recibo.h"
#include "registro/registro.h"

#include <cstdint>
#include <optional>

namespace np {

// The receipt of payment `pagamento` (its id) of the note. Throws
// registro::ErroRegistro for a payment the note doesn't have.
documento::Recibo recibo_do_pagamento(const registro::NotaRegistrada& nota, std::int64_t pagamento);

// The back annotation of a payment that left part of the note to pay, in
// its slot behind the note's half sheet (which may be past the last one,
// documento::ANOTACOES_NO_VERSO); nullopt for one that paid it.
std::optional<documento::Anotacao> anotacao_do_pagamento(const registro::NotaRegistrada& nota,
                                                         std::int64_t pagamento);

// When the payment was recorded (ISO 8601, UTC): its documents' date.
std::string registrado_em(const registro::NotaRegistrada& nota, std::int64_t pagamento);

} // namespace np
