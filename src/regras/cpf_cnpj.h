#pragma once

// Brazilian taxpayer numbers: the CPF of a person and the CNPJ of a company,
// including the alphanumeric CNPJ issued from July 2026.

#include <optional>
#include <string>
#include <string_view>

namespace np {

enum class TipoCadastro { Nenhum, Cpf, Cnpj };

struct Cadastro {
    TipoCadastro tipo = TipoCadastro::Nenhum;
    // The significant characters, letters in upper case ("52998224725").
    std::string caracteres;
    bool valido = false;
};

// Reads a text as a CPF (11 digits) or a CNPJ (12 digits or upper-case letters,
// then two digits), shaped or not: blanks, dots, slashes and hyphens may stand
// anywhere and lower-case letters count as upper case. Any other character, or
// another count, makes it TipoCadastro::Nenhum (a foreign document number is
// legitimate and is not checked). `valido` tells whether the check digits hold.
Cadastro analisar_cadastro(std::string_view texto);

// The standard shape of a valid number: "000.000.000-00" or
// "00.000.000/0000-00". nullopt when the text is not a valid CPF or CNPJ.
std::optional<std::string> formatar_cadastro(std::string_view texto);

// How a typed number is kept: a valid CPF or CNPJ typed as bare digits and
// letters takes its standard shape; any other text (shaped already, another
// document's number, a typo) stays exactly as typed.
std::string cadastro_na_forma(std::string_view texto);

// The label an identification prints after on a note: "CPF/CNPJ" for a CPF
// or a CNPJ (check digits right or not) and for an empty one, which keeps the
// page's usual label; "Documento" for any other document's number (an RG, a
// foreign one), which that label would misname.
std::string_view rotulo_do_documento(std::string_view texto);

} // namespace np
