#pragma once

// What a careful clerk checks before a note leaves: taxpayer numbers whose
// check digits fail, and words that disagree with the figures (in Brazilian law
// the words prevail). Never a refusal: each finding is a question to the user.

#include "regras/nota.h"

#include <string>
#include <vector>

namespace np {

enum class Emissao { Salvar, Imprimir };

// One question per CPF/CNPJ field (creditor, debtor, guarantor) that holds
// something shaped like a CPF or CNPJ whose check digits fail.
std::vector<std::string> avisos_de_cadastro(const Nota& nota, Emissao emissao);

// The question when the words differ from what the amount spells (case and
// blanks at the ends ignored); none when the amount holds no digit or can't be
// spelled.
std::vector<std::string> avisos_de_extenso(const Nota& nota, Emissao emissao);

// Both, in that order.
std::vector<std::string> avisos_antes_de_emitir(const Nota& nota, Emissao emissao);

} // namespace np
