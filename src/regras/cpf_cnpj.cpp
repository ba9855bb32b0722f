/*
 * Recognises CPF and CNPJ numbers in typed text and checks them by their two mod-11 check digits.
 * analisar_cadastro strips separators and upper-cases letters into a bare string, picks the kind
 * by length, and runs the digit check. formatar_cadastro, cadastro_na_forma and
 * rotulo_do_documento all build on its result, so changing what it accepts also changes how
 * numbers are shaped and labelled.
 */
#include "regras/cpf_cnpj.h"

#include "regras/texto.h"

#include <algorithm>
#include <array>

namespace np {

namespace {

bool eh_letra(char c) {
    return c >= 'A' && c <= 'Z';
}

// One check digit over `caracteres` with `pesos`: each character counts as its
// ASCII code minus 48, which gives a digit its value and "A" 17 ... "Z" 42.
template <std::size_t N>
char digito_verificador(std::string_view caracteres, const std::array<int, N>& pesos) {
    int soma = 0;
    for (std::size_t i = 0; i < N; ++i)
        soma += (caracteres[i] - '0') * pesos[i];
    // A remainder of 0 or 1 gives digit 0, and any other remainder r gives 11 - r. For 529982247
    // with weights 10..2 the sum is 295, and 295 % 11 = 9, so the digit is 2. The second pass over
    // 5299822472 sums to 347, remainder 6, digit 5, so 52998224725 holds.
    const int resto = soma % 11;
    return static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
}

bool cpf_valido(std::string_view c) {
    // Eleven equal digits pass the arithmetic but are no one's number.
    if (std::all_of(c.begin(), c.end(), [&](char x) { return x == c[0]; }))
        return false;
    constexpr std::array<int, 9> primeiro{10, 9, 8, 7, 6, 5, 4, 3, 2};
    constexpr std::array<int, 10> segundo{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return digito_verificador(c, primeiro) == c[9] && digito_verificador(c, segundo) == c[10];
}

bool cnpj_valido(std::string_view c) {
    if (std::all_of(c.begin(), c.end(), [&](char x) { return x == c[0]; }))
        return false;
    constexpr std::array<int, 12> primeiro{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    constexpr std::array<int, 13> segundo{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return digito_verificador(c, primeiro) == c[12] && digito_verificador(c, segundo) == c[13];
}

} // namespace

Cadastro analisar_cadastro(std::string_view texto) {
    std::string caracteres;
    for (char c : texto) {
        if (c == ' ' || c == '.' || c == '/' || c == '-')
            continue;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        // A single stray character, such as a comma, makes the text no CPF or CNPJ at all; it is
        // not skipped.
        if (!eh_digito(c) && !eh_letra(c))
            return {};
        caracteres += c;
        // Far too long to be either: stop before copying a pasted novel.
        if (caracteres.size() > 14)
            return {};
    }
    const bool so_digitos = std::all_of(caracteres.begin(), caracteres.end(), eh_digito);
    if (caracteres.size() == 11 && so_digitos)
        return {TipoCadastro::Cpf, caracteres, cpf_valido(caracteres)};
    // Only the last two characters must be digits, so letters in the first twelve make an
    // alphanumeric CNPJ. An 11-character text with a letter falls through to Nenhum.
    if (caracteres.size() == 14 && eh_digito(caracteres[12]) && eh_digito(caracteres[13]))
        return {TipoCadastro::Cnpj, caracteres, cnpj_valido(caracteres)};
    return {};
}

std::optional<std::string> formatar_cadastro(std::string_view texto) {
    const Cadastro cadastro = analisar_cadastro(texto);
    if (!cadastro.valido)
        return std::nullopt;
    const std::string& c = cadastro.caracteres;
    if (cadastro.tipo == TipoCadastro::Cpf)
        return c.substr(0, 3) + "." + c.substr(3, 3) + "." + c.substr(6, 3) + "-" + c.substr(9);
    return c.substr(0, 2) + "." + c.substr(2, 3) + "." + c.substr(5, 3) + "/" + c.substr(8, 4) +
           "-" + c.substr(12);
}

std::string cadastro_na_forma(std::string_view texto) {
    // Bare means only letters and digits. Text with any dot, hyphen or blank is returned
    // unchanged, even when correctly shaped, so "52998224725" becomes "529.982.247-25" but
    // "529.982.24725" stays as typed.
    const bool nua = !texto.empty() && std::all_of(texto.begin(), texto.end(), [](char c) {
        return eh_digito(c) || eh_letra(c) || (c >= 'a' && c <= 'z');
    });
    if (nua) {
        if (auto forma = formatar_cadastro(texto))
            return std::move(*forma);
    }
    return std::string(texto);
}

std::string_view rotulo_do_documento(std::string_view texto) {
    if (texto.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos ||
        analisar_cadastro(texto).tipo != TipoCadastro::Nenhum)
        return "CPF/CNPJ";
    return "Documento";
}

} // namespace np
