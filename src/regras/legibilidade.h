#pragma once

// The dates and the amount of a note read as a note must hold them, the same
// for every way a note comes in (a typed form, a saved-data file, a row of a
// spreadsheet): a value that can't be read is an error, never a page that
// prints it as it was written and a register that keeps no amount.

#include "regras/nota.h"

#include <string>
#include <string_view>
#include <vector>

namespace np {

struct ValorIlegivel {
    // The field, as its label (a key of CAMPOS_NOTA: "Valor (R$):").
    std::string_view campo;
    // After the field's name: "valor inválido \"-1.500,00\" (use ...)".
    std::string motivo;
    bool operator==(const ValorIlegivel&) const = default;
};

// Reads the due date, the issue date and the amount of `nota` and writes each
// one that reads in its one shape ("05/03/2026", "1.500,00"). Returns those
// that hold text but can't be read, in that order: a date that does not exist,
// an amount that is not "1.234,56", "1234,56" or "1234" (a negative one, one
// in another country's notation, words, `true`), or one too large to be put
// in words. An empty value is none of them: the rules say whether it may be
// missing.
std::vector<ValorIlegivel> ler_datas_e_valor(Nota& nota);

// The labels of the values in `ilegiveis`, with the words beside an amount
// that can't be read: no finding about them means anything.
std::vector<std::string_view> campos_com_erro(const std::vector<ValorIlegivel>& ilegiveis);

} // namespace np
